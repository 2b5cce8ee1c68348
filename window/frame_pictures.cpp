#include "frame_pictures.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <jpeglib.h>

// The pictures are decoded with libjpeg on plain threads, not with QImageReader: the decoding
// runs while the application object is still being built, and Qt must not be touched before it
// exists (the first thread that uses Qt becomes its main thread). Decoding all eighteen on every
// core in that time is what lets the first frame reach the screen as soon as the window can.

namespace {

struct CompressedPicture
{
    const uchar *data = nullptr;
    std::size_t size = 0;
    std::string unreadable; // why there is no data
};
using CompressedPictures = std::array<CompressedPicture, FramePictureCount>;

constexpr qsizetype BytesPerLine = FramePictureWidth * 4;
constexpr std::size_t PictureBytes = std::size_t(BytesPerLine) * FramePictureHeight;

// One block for all the pixels, released when the last image that uses it goes. Large pages
// keep the first touch of 43 MB of fresh memory from costing ten thousand page faults.
class PixelBlock
{
public:
    static PixelBlock *create(std::size_t size)
    {
        void *base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            throw std::bad_alloc();
        madvise(base, size, MADV_HUGEPAGE);
        return new PixelBlock(static_cast<uchar *>(base), size);
    }

    uchar *picture(int index) const { return base + PictureBytes * std::size_t(index); }

    void retain() { ++users; }
    static void release(void *block)
    {
        auto *self = static_cast<PixelBlock *>(block);
        if (--self->users == 0)
            delete self;
    }

private:
    PixelBlock(uchar *base, std::size_t size)
        : base(base)
        , size(size)
    {
    }
    ~PixelBlock() { munmap(base, size); }

    uchar *const base;
    const std::size_t size;
    std::atomic<int> users = 1;
};

struct ErrorExit
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// A corrupt-data warning (a truncated file, a bad marker) would leave grey rows in a frame: it
// counts as an error, like libjpeg's own fatal ones.
void refuseCorruptData(j_common_ptr info, int level)
{
    if (level < 0)
        (*info->err->error_exit)(info);
}

void leaveDecoding(j_common_ptr info)
{
    auto *error = reinterpret_cast<ErrorExit *>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Decodes one JPEG straight into a 1000 x 600 RGB32 picture. Plain C data only between setjmp
// and any longjmp, so nothing is left unreleased when libjpeg gives up.
bool decodeInto(const uchar *jpeg, std::size_t size, uchar *pixels, char *message)
{
    jpeg_decompress_struct info;
    ErrorExit error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leaveDecoding;
    error.manager.emit_message = refuseCorruptData;
    if (setjmp(error.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width != FramePictureWidth || info.image_height != FramePictureHeight || info.num_components != 3) {
        std::snprintf(message, JMSG_LENGTH_MAX, "it is %u x %u with %d components, not 1000 x 600 in colour",
                      info.image_width, info.image_height, info.num_components);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGRX; // the byte order of QImage::Format_RGB32 in memory
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + BytesPerLine * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Once decoded, the compressed picture is never read again: give its whole pages back, so that
// the 2.8 MB of pictures carried in the executable do not stay resident beside their pixels.
void releasePages(const uchar *data, std::size_t size)
{
    const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (std::uintptr_t(data) + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = (std::uintptr_t(data) + size) / pageSize * pageSize;
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED);
}

std::string holderName(int index)
{
    return "Image" + std::to_string(index + 1);
}

// A thread with a small stack. Decoding needs a few kilobytes of it; the default of 8 MiB each,
// reserved while Qt starts, left Qt too little address space under a limit to start its own
// threads (ulimit -v).
class DecodingThread
{
public:
    static constexpr std::size_t StackSize = 256 * 1024;

    explicit DecodingThread(std::function<void()> work)
        : work(std::move(work))
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, StackSize);
        const int error = pthread_create(&thread, &attributes, &DecodingThread::run, this);
        pthread_attr_destroy(&attributes);
        if (error != 0)
            throw std::system_error(error, std::generic_category(), "cannot start a decoding thread");
    }
    ~DecodingThread() { pthread_join(thread, nullptr); }
    DecodingThread(const DecodingThread &) = delete;
    DecodingThread &operator=(const DecodingThread &) = delete;

private:
    static void *run(void *self)
    {
        static_cast<DecodingThread *>(self)->work();
        return nullptr;
    }

    std::function<void()> work;
    pthread_t thread;
};

} // namespace

struct FramePictureDecoding::Decoding
{
    std::array<std::unique_ptr<QFile>, FramePictureCount> files;
    CompressedPictures compressed;
    std::unique_ptr<PixelBlock, void (*)(void *)> block{PixelBlock::create(PictureBytes * FramePictureCount),
                                                        PixelBlock::release};
    std::array<std::string, FramePictureCount> failures;
    std::atomic<int> nextPicture = 0;
    // Last, so destroyed first: each thread is waited for before what it reads and writes goes.
    std::vector<std::unique_ptr<DecodingThread>> threads;

    // Runs on threads of its own, so it touches no Qt object: only bytes in, pixels out.
    void decodeRemaining()
    {
        for (int index; (index = nextPicture++) < FramePictureCount;) {
            const CompressedPicture &picture = compressed[std::size_t(index)];
            char message[JMSG_LENGTH_MAX] = "";
            if (!picture.data)
                failures[std::size_t(index)] = picture.unreadable;
            else if (decodeInto(picture.data, picture.size, block->picture(index), message))
                releasePages(picture.data, picture.size);
            else
                failures[std::size_t(index)] = message;
        }
    }
};

FramePictureDecoding::FramePictureDecoding(const QString &directory)
    : decoding(std::make_unique<Decoding>())
{
    // Qt makes the first thread that uses it its main thread: the files are opened here, on the
    // caller's thread, and the decoding threads only ever see their bytes.
    for (int index = 0; index < FramePictureCount; ++index) {
        auto &file = decoding->files[std::size_t(index)];
        file = std::make_unique<QFile>(directory
                                       + QStringLiteral("/%1.jpg").arg(QString::fromStdString(holderName(index))));
        CompressedPicture &picture = decoding->compressed[std::size_t(index)];
        // Mapped, not read: a picture carried in the program is decoded where it lies.
        if (file->open(QIODevice::ReadOnly) && file->size() > 0)
            picture.data = file->map(0, file->size());
        picture.size = std::size_t(file->size());
        if (!picture.data)
            picture.unreadable = file->size() == 0 ? "the file is empty" : file->errorString().toStdString();
    }
    const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(FramePictureCount));
    for (unsigned i = 0; i < threadCount; ++i)
        decoding->threads.push_back(
            std::make_unique<DecodingThread>([state = decoding.get()] { state->decodeRemaining(); }));
}

FramePictureDecoding::~FramePictureDecoding() = default;

FramePictures FramePictureDecoding::result()
{
    decoding->threads.clear();
    for (int index = 0; index < FramePictureCount; ++index) {
        if (!decoding->failures[std::size_t(index)].empty())
            throw std::runtime_error("cannot decode frame picture " + holderName(index) + ": "
                                     + decoding->failures[std::size_t(index)]);
    }
    PixelBlock *block = decoding->block.get();
    FramePictures pictures;
    for (int index = 0; index < FramePictureCount; ++index) {
        block->retain();
        pictures[std::size_t(index)] = QImage(block->picture(index), FramePictureWidth, FramePictureHeight,
                                              BytesPerLine, QImage::Format_RGB32, PixelBlock::release, block);
    }
    return pictures;
}
