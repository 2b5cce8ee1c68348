// Encodes one binary PPM (P6, 8 bits per sample) as a baseline JFIF file:
// JFIF 1.01 at 100 x 100 dots per inch, 4:2:0, all-ones quantisation tables
// and the standard Huffman tables, with nothing else in the file.
//
// usage: encode_jpeg INPUT.ppm OUTPUT.jpg

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

#include "ppm_image.h"

namespace {

void writeJpeg(const PpmImage &image, const std::string &path)
{
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!out)
        throw std::runtime_error("cannot create " + path);

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors); // reports and exits on any library error
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out.get());

    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Defaults give YCbCr with ids 1, 2, 3, Y sampled 2 x 2 and the chroma
    // 1 x 1, the standard Huffman tables and a JFIF 1.01 segment.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE); // every quantisation step 1
    cinfo.optimize_coding = FALSE;       // keep the standard Huffman tables
    cinfo.dct_method = JDCT_ISLOW;       // exact integer DCT: same bytes on every machine
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 100;
    cinfo.Y_density = 100;
    cinfo.write_Adobe_marker = FALSE;

    jpeg_start_compress(&cinfo, TRUE);
    const auto rowStride = static_cast<std::size_t>(image.width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        auto *row = const_cast<JSAMPLE *>(image.samples.data() + cinfo.next_scanline * rowStride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fflush(out.get()) != 0)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: encode_jpeg INPUT.ppm OUTPUT.jpg\n";
        return EXIT_FAILURE;
    }
    try {
        writeJpeg(readPpm(argv[1]), argv[2]);
    } catch (const std::exception &error) {
        std::cerr << "encode_jpeg: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
