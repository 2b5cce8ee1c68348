// Encodes one binary PPM (P6, 8 bits per sample) as a baseline JFIF file:
// JFIF 1.01 at 100 x 100 dots per inch, 4:2:0, all-ones quantisation tables
// and the standard Huffman tables, with nothing else in the file.
//
// usage: encode_jpeg INPUT.ppm OUTPUT.jpg

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> samples; // rows top to bottom, R G B per pixel
};

// Reads the next header token of a PPM file, skipping white space and
// comments (the renderer puts its name and the render date in comments).
std::string nextHeaderToken(std::istream &in)
{
    std::string token;
    for (int c = in.get(); c != EOF; c = in.get()) {
        if (c == '#' && token.empty()) {
            std::string comment;
            std::getline(in, comment);
        } else if (std::isspace(c)) {
            if (!token.empty())
                return token;
        } else {
            token.push_back(static_cast<char>(c));
        }
    }
    return token;
}

int headerNumber(std::istream &in)
{
    const std::string token = nextHeaderToken(in);
    try {
        return std::stoi(token);
    } catch (const std::exception &) {
        throw std::runtime_error("bad number in PPM header: '" + token + "'");
    }
}

RgbImage readPpm(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    if (nextHeaderToken(in) != "P6")
        throw std::runtime_error(path + " is not a binary PPM");
    RgbImage image;
    image.width = headerNumber(in);
    image.height = headerNumber(in);
    const int maxValue = headerNumber(in); // its single trailing blank is consumed
    if (image.width <= 0 || image.height <= 0)
        throw std::runtime_error(path + " has no pixels");
    if (maxValue != 255)
        throw std::runtime_error(path + " is not 8 bits per sample");
    image.samples.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char *>(image.samples.data()), static_cast<std::streamsize>(image.samples.size()));
    if (in.gcount() != static_cast<std::streamsize>(image.samples.size()))
        throw std::runtime_error(path + " is truncated");
    return image;
}

void writeJpeg(const RgbImage &image, const std::string &path)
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
