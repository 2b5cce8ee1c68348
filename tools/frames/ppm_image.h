// Reading of the binary PPM files (P6, 8 bits per sample) that POV-Ray
// writes: shared by the JPEG encoder and the tests of the scene.
#pragma once

#include <cctype>
#include <cstdio>
#include <fstream>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

struct PpmImage
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> samples; // rows top to bottom, R G B per pixel
};

// Reads the next header token of a PPM file, skipping white space and
// comments (the renderer puts its name and the render date in comments).
inline std::string nextPpmHeaderToken(std::istream &in)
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

inline int ppmHeaderNumber(std::istream &in)
{
    const std::string token = nextPpmHeaderToken(in);
    try {
        return std::stoi(token);
    } catch (const std::exception &) {
        throw std::runtime_error("bad number in PPM header: '" + token + "'");
    }
}

inline PpmImage readPpm(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    if (nextPpmHeaderToken(in) != "P6")
        throw std::runtime_error(path + " is not a binary PPM");
    PpmImage image;
    image.width = ppmHeaderNumber(in);
    image.height = ppmHeaderNumber(in);
    const int maxValue = ppmHeaderNumber(in); // its single trailing blank is consumed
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
