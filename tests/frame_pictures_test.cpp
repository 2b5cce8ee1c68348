#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame_pictures.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

// A copy of the carried pictures in a directory, with one of them replaced.
class PictureDirectory : public ::testing::Test
{
protected:
    PictureDirectory()
    {
        for (int number = 1; number <= FramePictureCount; ++number)
            QFile::copy(QStringLiteral(":/frames/Image%1.jpg").arg(number), path(number));
    }

    QString path(int number) const { return directory.filePath(QStringLiteral("Image%1.jpg").arg(number)); }

    void replace(int number, const QByteArray &content)
    {
        QFile::remove(path(number));
        QFile file(path(number));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The decoding's error message, empty when all pictures decode.
    std::string decodingError() const
    {
        try {
            decodeFramePictures(directory.path());
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return {};
    }

    QTemporaryDir directory;
};

TEST(FramePictures, CarriedPicturesDecodeToEighteenDistinctFramesReadyToDraw)
{
    const FramePictures pictures = decodeFramePictures();
    QSet<const uchar *> storage;
    for (const QImage &picture : pictures) {
        EXPECT_EQ(picture.size(), QSize(1000, 600));
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        storage.insert(picture.constBits());
    }
    EXPECT_EQ(storage.size(), 18);
    EXPECT_NE(pictures[0], pictures[9]);
}

TEST_F(PictureDirectory, DecodesLikeTheCarriedOnes)
{
    EXPECT_EQ(decodeFramePictures(directory.path())[6], decodeFramePictures()[6]);
}

TEST_F(PictureDirectory, NamesThePictureThatIsBrokenOrMissing)
{
    QFile image1(path(1));
    ASSERT_TRUE(image1.open(QIODevice::ReadOnly));
    const QByteArray jpeg = image1.readAll();
    replace(7, jpeg.left(jpeg.size() / 2));
    EXPECT_THAT(decodingError(), ::testing::HasSubstr("Image7"));
    replace(7, "GIF89a, not a JPEG at all");
    EXPECT_THAT(decodingError(), ::testing::HasSubstr("Image7"));
    replace(7, "");
    EXPECT_THAT(decodingError(), ::testing::HasSubstr("Image7"));
    replace(7, jpeg);
    QFile::remove(path(12));
    EXPECT_THAT(decodingError(), ::testing::HasSubstr("Image12"));
}

TEST_F(PictureDirectory, RejectsAPictureOfAnotherSize)
{
    QImage small(100, 60, QImage::Format_RGB32);
    small.fill(Qt::white);
    QFile::remove(path(3));
    ASSERT_TRUE(small.save(path(3), "JPEG"));
    EXPECT_THAT(decodingError(), ::testing::HasSubstr("Image3"));
}
TEST_F(PictureDirectory, ProgramEndsWithFailureNamingThePictureItCannotDecode)
{
    replace(5, QByteArray("broken"));
    EXPECT_EXIT(FramePictureDecoding(directory.path()).result(), ::testing::ExitedWithCode(EXIT_FAILURE), "Image5");
}

} // namespace
