// Access to the committed frame pictures for the picture tests: their bytes,
// their decoded pixels and the colour classes of the parts they show.
#pragma once

#include "frame_picture_format.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace frames {

// The file of frame index `frameIndex` (Image1.jpg holds frame 0).
std::filesystem::path framePath(int frameIndex);
std::vector<std::uint8_t> readBytes(const std::filesystem::path &path);

struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> samples; // rows top to bottom, R G B per pixel

    Rgb at(int x, int y) const;
};

// Decodes a JPEG file held in memory; empty when libjpeg refuses it.
std::optional<Picture> decodeJpeg(const std::vector<std::uint8_t> &bytes);

// Reads a picture as POV-Ray writes it, a binary PPM; throws when it cannot.
Picture readRenderedPicture(const std::filesystem::path &path);

// Colour classes.  The background is pure white, but the encoder may leave
// it a few levels below 255 next to the mechanism.
bool isBackground(Rgb pixel);
bool isBridgeGreen(Rgb pixel);
bool isOrange(Rgb pixel); // yoke, end disc, crosshead rods and crossheads
bool isPistonCyan(Rgb pixel);
bool isCrankGrey(Rgb pixel);
bool isLinerCopper(Rgb pixel);
bool isEndRingYellow(Rgb pixel); // any tone of the yellow, the darkest included

} // namespace frames
