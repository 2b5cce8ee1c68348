#pragma once

#include <QFile>
#include <QImage>
#include <QString>

#include <array>
#include <future>
#include <memory>
#include <string>

inline constexpr int FramePictureCount = 18;
inline constexpr int FramePictureWidth = 1000;
inline constexpr int FramePictureHeight = 600;

using FramePictures = std::array<QImage, FramePictureCount>;

inline const QString EmbeddedFramePictures = QStringLiteral(":/frames");

// Decodes Image1.jpg ... Image18.jpg of a directory (by default the pictures carried in the
// program), all at once on every core, into RGB32 images ready to draw. Throws
// std::runtime_error naming the picture that is missing, cannot be decoded or has not the frame size.
FramePictures decodeFramePictures(const QString &directory = EmbeddedFramePictures);

// The same decoding, started at construction on its own threads so that it overlaps whatever
// the program does meanwhile (the platform's own start-up).
class FramePictureDecoding
{
public:
    explicit FramePictureDecoding(const QString &directory = EmbeddedFramePictures);

    // The pictures, once decoded; throws as decodeFramePictures does.
    FramePictures take();

    // The pictures, once decoded. On failure it writes which picture failed to standard error and
    // ends the program with a non-zero status: the animation never runs with blank frames.
    FramePictures result();

    struct CompressedPicture
    {
        const uchar *data = nullptr;
        std::size_t size = 0;
        std::string unreadable; // why there is no data
    };
    using CompressedPictures = std::array<CompressedPicture, FramePictureCount>;

private:
    std::array<std::unique_ptr<QFile>, FramePictureCount> files; // outlive the decoding of their bytes
    std::future<FramePictures> decoding;
};
