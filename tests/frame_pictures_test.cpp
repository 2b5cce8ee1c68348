/*
 * Tests decoding of the frame pictures into QImages, both the ones carried in resources under
 * :/frames and copies in a temporary directory. PictureDirectory copies every carried file when
 * constructed. replace, or a plain remove, then spoils one file. decodingError runs
 * FramePictureDecoding on that directory and turns the std::runtime_error it throws into the
 * message text, which each spoiled case must show naming the damaged file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <optional>
#include <ostream>

namespace {

// An unreadable resource yields an empty byte array rather than a failure.
QByteArray carriedPicture(int number)
{
    QFile file(QStringLiteral(":/frames/Image%1.jpg").arg(number));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of the carried pictures in a directory of its own, which a test can spoil.
class PictureDirectory : public ::testing::Test
{
protected:
    PictureDirectory()
    {
        // Numbers start at 1, matching the Image1.jpg to ImageN.jpg names of the resources.
        for (int number = 1; number <= FramePictureCount; ++number)
            QFile::copy(QStringLiteral(":/frames/Image%1.jpg").arg(number), path(number));
    }

    QString path(int number) const { return directory.filePath(QStringLiteral("Image%1.jpg").arg(number)); }

    void replace(int number, const QByteArray &content)
    {
        // Removing first means the write creates a fresh file rather than reopening the copy and
        // its permissions taken from the resource.
        QFile::remove(path(number));
        QFile file(path(number));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The decoding's error message, empty when all pictures decode.
    std::string decodingError() const
    {
        try {
            // Only std::runtime_error is caught, and an empty string is returned only when
            // result() comes back without throwing.
            FramePictureDecoding(directory.path()).result();
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return {};
    }

    QTemporaryDir directory;
};

TEST(FramePictures, CarriedPicturesDecodeToEighteenDistinctFramesReadyToDraw)
{
    const FramePictures pictures = FramePictureDecoding().result();
    // Pixel buffer addresses go into a set, so 18 entries means no two pictures share storage.
    QSet<const uchar *> storage;
    for (const QImage &picture : pictures) {
        EXPECT_EQ(picture.size(), QSize(1000, 600));
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        storage.insert(picture.constBits());
    }
    EXPECT_EQ(storage.size(), 18);
    // Frames 1 and 10 are compared by content, so the pictures are not all one image.
    EXPECT_NE(pictures[0], pictures[9]);
}

TEST_F(PictureDirectory, DecodesLikeTheCarriedOnes)
{
    // Index 6, the Image7 picture, must come out pixel for pixel the same from the copy as from
    // the resources.
    EXPECT_EQ(FramePictureDecoding(directory.path()).result()[6], FramePictureDecoding().result()[6]);
}

// What takes the place of a good picture; nothing at all for a missing file.
struct SpoiledPicture
{
    const char *name;
    // Returns the bytes to write over the picture, or nullopt for the case where the file is
    // deleted instead.
    std::optional<QByteArray> (*content)();
};

void PrintTo(const SpoiledPicture &spoiled, std::ostream *out)
{
    *out << spoiled.name;
}

class RefusedPicture : public PictureDirectory, public ::testing::WithParamInterface<SpoiledPicture>
{
};

TEST_P(RefusedPicture, NamesThePictureItCannotUse)
{
    // Away from the first and the last, so that a decoder that stops early or starts late is seen.
    constexpr int Spoiled = 7;
    const std::optional<QByteArray> content = GetParam().content();
    // With no content the file is removed, which covers a missing picture.
    if (content)
        replace(Spoiled, *content);
    else
        QFile::remove(path(Spoiled));
    // Picture 7 sits in the middle of the 18, and its name must appear in the error message.
    EXPECT_THAT(decodingError(), ::testing::HasSubstr("Image7"));
}

INSTANTIATE_TEST_SUITE_P(
    BrokenMissingOrWrongSize, RefusedPicture,
    ::testing::Values(SpoiledPicture{"Truncated",
                                     []() -> std::optional<QByteArray> {
                                         const QByteArray jpeg = carriedPicture(7);
                                         // Half of the real JPEG keeps its start but cuts off the
                                         // rest of the data.
                                         return jpeg.left(jpeg.size() / 2);
                                     }},
                      SpoiledPicture{"NotAJpeg", []() -> std::optional<QByteArray> { return "GIF89a, not a JPEG"; }},
                      SpoiledPicture{"Empty", []() -> std::optional<QByteArray> { return QByteArray(); }},
                      SpoiledPicture{"Missing", []() -> std::optional<QByteArray> { return std::nullopt; }},
                      SpoiledPicture{"OfAnotherSize",
                                     []() -> std::optional<QByteArray> {
                                         // A well-formed JPEG, but 100 by 60 instead of the 1000
                                         // by 600 of the carried frames.
                                         QImage small(100, 60, QImage::Format_RGB32);
                                         small.fill(Qt::white);
                                         // A QBuffer opened without a given byte array writes into
                                         // its own, which data() returns.
                                         QBuffer buffer;
                                         buffer.open(QIODevice::WriteOnly);
                                         small.save(&buffer, "JPEG");
                                         return buffer.data();
                                     }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
