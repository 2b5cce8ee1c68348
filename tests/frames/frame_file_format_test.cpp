// Walks the segments of every frame picture and checks them against the one
// layout the program carries: baseline JFIF 1.01 at 100 dpi without
// thumbnail, all-ones quantisation, the standard Huffman tables, 4:2:0, one
// scan and nothing else.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frame_files.h"

namespace frames {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t StartOfImage = 0xD8;
constexpr std::uint8_t EndOfImage = 0xD9;
constexpr std::uint8_t StartOfScan = 0xDA;
constexpr std::uint8_t JfifSegment = 0xE0;
constexpr std::uint8_t QuantisationTable = 0xDB;
constexpr std::uint8_t BaselineFrame = 0xC0;
constexpr std::uint8_t HuffmanTable = 0xC4;

struct Segment
{
    std::uint8_t marker = 0;
    Bytes payload; // without the length field

    bool operator==(const Segment &) const = default;
};

struct ParsedFile
{
    std::vector<Segment> headerSegments; // from the one after SOI up to and including SOS
    Bytes entropyCodedData;              // between SOS and the final EOI
    bool startsWithStartOfImage = false;
    bool endsWithEndOfImage = false;
};

// Splits a file into its header segments and the scan data.  Stops at the
// first start-of-scan; anything malformed leaves the parse incomplete, which
// the comparisons below then report.
ParsedFile parse(const Bytes &file)
{
    ParsedFile parsed;
    parsed.startsWithStartOfImage = file.size() >= 2 && file[0] == 0xFF && file[1] == StartOfImage;
    std::size_t position = 2;
    while (position + 4 <= file.size() && file[position] == 0xFF) {
        const std::uint8_t marker = file[position + 1];
        const std::size_t length = (std::size_t{file[position + 2]} << 8) | file[position + 3];
        if (length < 2 || position + 2 + length > file.size())
            break;
        parsed.headerSegments.push_back(
            {marker, Bytes(file.begin() + position + 4, file.begin() + position + 2 + length)});
        position += 2 + length;
        if (marker == StartOfScan)
            break;
    }
    parsed.endsWithEndOfImage = file.size() >= 2 && file[file.size() - 2] == 0xFF && file.back() == EndOfImage;
    if (parsed.endsWithEndOfImage && position <= file.size() - 2)
        parsed.entropyCodedData.assign(file.begin() + position, file.end() - 2);
    return parsed;
}

Bytes concatenated(std::initializer_list<Bytes> parts)
{
    Bytes whole;
    for (const Bytes &part : parts)
        whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

Segment allOnesQuantisationTable(std::uint8_t tableId)
{
    return {QuantisationTable, concatenated({{tableId}, Bytes(64, 1)})};
}

// The typical Huffman tables of the JPEG standard (ITU-T T.81, Annex K.3):
// code counts per length 1..16, then the symbols.
Segment standardHuffmanTable(std::uint8_t classAndId, const Bytes &countsPerLength, const Bytes &symbols)
{
    return {HuffmanTable, concatenated({{classAndId}, countsPerLength, symbols})};
}

const Bytes DcSymbols = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

const Segment LuminanceDc = standardHuffmanTable(0x00, {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, DcSymbols);

const Segment ChrominanceDc = standardHuffmanTable(0x01, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, DcSymbols);

const Segment LuminanceAc = standardHuffmanTable(
    0x10, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
     0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
     0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
     0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
     0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
     0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
     0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
     0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa});

const Segment ChrominanceAc = standardHuffmanTable(
    0x11, {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
     0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
     0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
     0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
     0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
     0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
     0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
     0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa});

// Every segment ahead of the scan data, in the order the file must hold them.
const std::vector<Segment> ExpectedHeader = {
    // "JFIF\0", version 1.01, density in dots per inch, 100 x 100, no thumbnail.
    {JfifSegment, {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 100, 0, 100, 0, 0}},
    allOnesQuantisationTable(0),
    allOnesQuantisationTable(1),
    // 8 bits; 600 rows, 1000 columns; Y (id 1) 2x2 with table 0, Cb and Cr
    // (ids 2, 3) 1x1 with table 1.
    {BaselineFrame, {8, 0x02, 0x58, 0x03, 0xE8, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}},
    LuminanceDc,
    LuminanceAc,
    ChrominanceDc,
    ChrominanceAc,
    // All three components in one scan: Y with Huffman tables 0, Cb and Cr
    // with tables 1; spectral selection 0..63, no successive approximation.
    {StartOfScan, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}},
};

std::string markerName(std::uint8_t marker)
{
    char name[8];
    std::snprintf(name, sizeof name, "FF%02X", marker);
    return name;
}

// Inside entropy-coded data a 0xFF byte is always followed by a stuffed 0x00;
// anything else would be a restart or another marker.
bool holdsOnlyStuffedFfBytes(const Bytes &data)
{
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == 0xFF && (i + 1 == data.size() || data[i + 1] != 0x00))
            return false;
    }
    return true;
}

TEST(FrameFileFormat, EveryFileHoldsExactlyTheBaselineJfifLayout)
{
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        SCOPED_TRACE(framePath(frameIndex).filename().string());
        const ParsedFile parsed = parse(readBytes(framePath(frameIndex)));

        EXPECT_TRUE(parsed.startsWithStartOfImage);
        ASSERT_EQ(parsed.headerSegments.size(), ExpectedHeader.size());
        for (std::size_t i = 0; i < ExpectedHeader.size(); ++i) {
            SCOPED_TRACE("segment " + std::to_string(i) + " " + markerName(parsed.headerSegments[i].marker));
            EXPECT_EQ(parsed.headerSegments[i], ExpectedHeader[i]);
        }
        EXPECT_TRUE(parsed.endsWithEndOfImage);
        EXPECT_FALSE(parsed.entropyCodedData.empty());
        EXPECT_TRUE(holdsOnlyStuffedFfBytes(parsed.entropyCodedData))
            << "a marker, restart or second image inside the scan data";
    }
}

} // namespace
} // namespace frames
