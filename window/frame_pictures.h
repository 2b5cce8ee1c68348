#pragma once

#include "frame_picture_format.h"

#include <QImage>
#include <QString>

#include <array>
#include <memory>

using FramePictures = std::array<QImage, FramePictureCount>;

inline const QString EmbeddedFramePictures = QStringLiteral(":/frames");

// Decodes Image1.jpg ... Image18.jpg of a directory (by default the pictures carried in the
// program) into RGB32 images ready to draw. The decoding starts at construction, on threads of
// its own and on every core, so that it overlaps whatever the caller does meanwhile: in the
// program, the platform's own start-up. A thread that cannot start is thrown as
// std::system_error.
class FramePictureDecoding
{
public:
    explicit FramePictureDecoding(const QString &directory = EmbeddedFramePictures);
    ~FramePictureDecoding();

    // The pictures, once decoded. Throws std::runtime_error naming the picture that is missing,
    // cannot be decoded or has not the frame size.
    FramePictures result();

private:
    struct Decoding;
    std::unique_ptr<Decoding> decoding;
};
