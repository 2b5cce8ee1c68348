/*
 * Finds, reads and decodes the frame pictures and sorts their pixels into colour classes.
 * framePath and readBytes give a file's bytes, and decodeJpeg turns them into a Picture through
 * libjpeg. A fatal libjpeg error longjmps back into decodeInto, which then reports failure instead
 * of the process exiting. readRenderedPicture wraps a PPM render in the same Picture, and each
 * colour predicate tests one Rgb against fixed channel ranges.
 */
#include "frame_files.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

#include "ppm_image.h"

namespace frames {

std::filesystem::path framePath(int frameIndex)
{
    // Index 0 maps to Image1.jpg and index 17 to Image18.jpg.
    return std::filesystem::path(FRAME_PICTURE_DIR) / ("Image" + std::to_string(frameIndex + 1) + ".jpg");
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Rgb Picture::at(int x, int y) const
{
    // Samples are interleaved R G B by row, so with width 1000 the pixel (2, 1) starts at (1000 +
    // 2) * 3 = 3006; x and y must lie inside the picture.
    const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 3;
    return {samples[offset], samples[offset + 1], samples[offset + 2]};
}

namespace {

struct JumpingErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jumpBack;
};

// The cast holds because info->err points at errors.base, the first member of JumpingErrorManager.
[[noreturn]] void jumpBackOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JumpingErrorManager *>(info->err)->jumpBack, 1);
}

// Drops every warning and trace message so that only fatal errors, through error_exit, stop a
// decode.
void ignoreWarning(j_common_ptr, int)
{
}

} // namespace

namespace {

// Kept apart from the caller's objects: after a jump back from libjpeg only
// `picture` is touched again, and it belongs to the caller.
bool decodeInto(const std::vector<std::uint8_t> &bytes, Picture &picture)
{
    jpeg_decompress_struct info{};
    JumpingErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBackOnError;
    errors.base.emit_message = ignoreWarning;
    // setjmp returns nonzero only after jumpBackOnError; the decompressor is then released and
    // `picture` may be left partly filled.
    if (setjmp(errors.jumpBack) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // RGB output gives three samples per pixel, which rowStride and Picture::at assume.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    const std::size_t rowStride = static_cast<std::size_t>(picture.width) * 3;
    picture.samples.resize(rowStride * picture.height);
    while (info.output_scanline < info.output_height) {
        // Each call writes one decoded row straight into its place in `samples`.
        JSAMPROW row = picture.samples.data() + info.output_scanline * rowStride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<Picture> decodeJpeg(const std::vector<std::uint8_t> &bytes)
{
    Picture picture;
    if (!decodeInto(bytes, picture))
        return std::nullopt;
    return picture;
}

Picture readRenderedPicture(const std::filesystem::path &path)
{
    PpmImage image = readPpm(path.string());
    return {image.width, image.height, std::move(image.samples)};
}

bool isBackground(Rgb pixel)
{
    return pixel.red >= 245 && pixel.green >= 245 && pixel.blue >= 245;
}

bool isBridgeGreen(Rgb pixel)
{
    return pixel.green >= 150 && pixel.red <= 60 && pixel.blue <= 60;
}

bool isOrange(Rgb pixel)
{
    return pixel.red >= 150 && pixel.green >= 70 && pixel.green <= 145 && pixel.blue <= 40;
}

bool isPistonCyan(Rgb pixel)
{
    return pixel.red <= 60 && pixel.green >= 150 && pixel.blue >= 150;
}

bool isCrankGrey(Rgb pixel)
{
    // Grey means the channels lie within 8 levels of each other, at a mid brightness of 90 to 175.
    const int spread = std::max({pixel.red, pixel.green, pixel.blue}) - std::min({pixel.red, pixel.green, pixel.blue});
    return spread <= 8 && pixel.red >= 90 && pixel.red <= 175;
}

bool isLinerCopper(Rgb pixel)
{
    const int redOverGreen = pixel.red - pixel.green;
    const int greenOverBlue = pixel.green - pixel.blue;
    return pixel.red >= 90 && pixel.red <= 200 && redOverGreen >= 40 && greenOverBlue >= 5 && greenOverBlue <= 45
        && pixel.blue >= 30 && pixel.blue <= 110;
}

bool isEndRingYellow(Rgb pixel)
{
    return pixel.red >= 120 && pixel.green >= 120 && pixel.blue <= 100 && std::abs(pixel.red - pixel.green) <= 40;
}

} // namespace frames
