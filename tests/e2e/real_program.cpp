#include "real_program.h"

#include "virtual_display.h"
#include "x_tools.h"

#include <QProcessEnvironment>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <signal.h>
#include <sys/prctl.h>

using namespace std::chrono_literals;

namespace {

// Every eighth pixel across and down: enough to tell apart pictures that differ in a few parts,
// cheap enough to recognise a view many times within one tick, also unoptimised.
constexpr int SampleSpacing = 8;

// The same pictures the program carries, decoded the same way.
const FrameRecognizer &recognizer()
{
    static const FrameRecognizer recognizer(FramePictureDecoding().result());
    return recognizer;
}

// The frame picture's place on the screen, read in place.
QImage viewAt(QPoint origin)
{
    const QImage screen = VirtualDisplay::screen();
    if (!screen.rect().contains(QRect(origin, QSize(FramePictureWidth, FramePictureHeight))))
        return {};
    return QImage(screen.constScanLine(origin.y()) + origin.x() * sizeof(QRgb), FramePictureWidth, FramePictureHeight,
                  screen.bytesPerLine(), QImage::Format_RGB32);
}

QString xdotool(const QStringList &arguments)
{
    return runXTool(QStringLiteral("xdotool"), arguments);
}

} // namespace

FrameRecognizer::FrameRecognizer(const FramePictures &pictures)
{
    for (std::size_t index = 0; index < frames.size(); ++index)
        frames[index] = samplesOf(pictures[index]);
}

FrameRecognizer::Samples FrameRecognizer::samplesOf(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Samples samples;
    for (int y = 0; y < FramePictureHeight; y += SampleSpacing) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < FramePictureWidth; x += SampleSpacing)
            samples.push_back(line[x]);
    }
    return samples;
}

namespace {

// The picture is drawn unscaled on a 24-bit screen, so the right frame matches all but exactly,
// while a view caught halfway between two frames lies about as near to both.
constexpr double MostMeanDifference = 2.0;

double meanDifference(const std::vector<QRgb> &shown, const std::vector<QRgb> &frame)
{
    long sum = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        sum += std::abs(qRed(shown[i]) - qRed(frame[i])) + std::abs(qGreen(shown[i]) - qGreen(frame[i]))
            + std::abs(qBlue(shown[i]) - qBlue(frame[i]));
    }
    return double(sum) / double(3 * shown.size());
}

bool isWhole(const QImage &view)
{
    return view.width() >= FramePictureWidth && view.height() >= FramePictureHeight;
}

} // namespace

std::optional<int> FrameRecognizer::recognize(const QImage &view) const
{
    if (!isWhole(view))
        return std::nullopt;
    const Samples shown = samplesOf(view);
    std::array<double, FramePictureCount> distance{};
    for (std::size_t index = 0; index < frames.size(); ++index)
        distance[index] = meanDifference(shown, frames[index]);
    const auto nearest = std::min_element(distance.begin(), distance.end());
    double secondNearest = std::numeric_limits<double>::max();
    for (auto other = distance.begin(); other != distance.end(); ++other) {
        if (other != nearest)
            secondNearest = std::min(secondNearest, *other);
    }
    if (*nearest > MostMeanDifference || *nearest * 4 >= secondNearest)
        return std::nullopt;
    return int(nearest - distance.begin());
}

bool FrameRecognizer::shows(const QImage &view, int frame) const
{
    return isWhole(view) && meanDifference(samplesOf(view), frames.at(std::size_t(frame))) <= MostMeanDifference;
}

std::vector<FrameChange> changesIn(const std::vector<Sighting> &sightings)
{
    std::vector<FrameChange> changes;
    const Sighting *last = nullptr;
    for (const Sighting &sighting : sightings) {
        if (!sighting.frame)
            continue;
        if (last && *sighting.frame != *last->frame) {
            int frames = (*sighting.frame - *last->frame + FramePictureCount) % FramePictureCount;
            if (frames > FramePictureCount / 2)
                frames -= FramePictureCount;
            changes.push_back({*last->frame, *sighting.frame, frames, sighting.at - last->at});
        }
        last = &sighting;
    }
    return changes;
}

double framesPerSecond(const std::vector<Sighting> &sightings)
{
    if (sightings.size() < 2)
        return 0;
    int frames = 0;
    for (const FrameChange &change : changesIn(sightings))
        frames += change.frames;
    const std::chrono::duration<double> span = sightings.back().at - sightings.front().at;
    return frames / span.count();
}

void RealProgram::SetUp()
{
    recognizer();
    // Away from where the window opens, so that no movement reaches it before a test makes one.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    ASSERT_NO_FATAL_FAILURE(start());
}

void RealProgram::TearDown()
{
    if (!endsItself) {
        EXPECT_TRUE(isRunning()) << "the program ended on its own";
    }
    end();
}

void RealProgram::start()
{
    // The program as a user on a plain X display starts it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setChildProcessModifier([] {
        // The program must not outlive the test, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    program.start(QStringLiteral(QUENLIX_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10'000)) << program.errorString().toStdString();

    // Watched from the start where a centred window shows its drawing area (the half pixel of
    // an odd difference may go either way): the first frame can be on screen for only a few
    // milliseconds, too short to find the window first. Most looks ask only whether the first
    // frame is there, which is cheap, so that when it arrived is known closely; every eighth
    // looks for any frame, so that a program that opens on another one is caught too.
    const QSize leftOver = ScreenSize - ClientArea;
    const std::vector<QPoint> centred{QPoint(leftOver.width() / 2, leftOver.height() / 2),
                                      QPoint((leftOver.width() + 1) / 2, (leftOver.height() + 1) / 2)};
    const Clock::time_point deadline = Clock::now() + 10s;
    Clock::time_point notShownYet = Clock::now();
    QPoint drawingArea;
    firstSighting = {};
    for (int looks = 0; !firstSighting.frame && Clock::now() < deadline; ++looks) {
        ASSERT_TRUE(isRunning()) << "the program ended before showing a frame";
        const Clock::time_point at = Clock::now();
        for (const QPoint corner : centred) {
            const QImage view = viewAt(corner);
            const std::optional<int> frame = recognizer().shows(view, 0) ? 0
                : looks % 8 == 0                                         ? recognizer().recognize(view)
                                                                         : std::nullopt;
            if (frame) {
                firstSighting = {at, frame};
                drawingArea = corner;
                break;
            }
        }
        if (!firstSighting.frame)
            notShownYet = at;
    }
    // And on, with cheap looks again, until the first frame gives way to another.
    nextSighting = {};
    firstFrameAtMost = {};
    if (firstSighting.frame) {
        const Clock::time_point until = firstSighting.at + 2s;
        while (Clock::now() < until && recognizer().shows(viewAt(drawingArea), *firstSighting.frame)) { }
        firstFrameAtMost = Clock::now() - notShownYet;
        while (!nextSighting.frame && Clock::now() < until)
            nextSighting = {Clock::now(), recognizer().recognize(viewAt(drawingArea))};
    }

    const QString window = findWindow(QStringLiteral("Quenlix Vesk"));
    ASSERT_FALSE(window.isEmpty()) << "no window appeared";
    windowGeometry = clientGeometry(window);
    caption = xdotool({QStringLiteral("getwindowname"), window});
    caption.chop(1);
    ASSERT_TRUE(firstSighting.frame)
        << "no frame appeared where a centred window shows its drawing area; the window is at " << windowGeometry.x()
        << ", " << windowGeometry.y();
}

bool RealProgram::isRunning()
{
    // The process's state follows its end only once asked to wait for it.
    program.waitForFinished(0);
    return program.state() == QProcess::Running;
}

void RealProgram::end()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(10'000);
    }
}

void RealProgram::type(const char *keyName)
{
    xdotool({QStringLiteral("key"), QString::fromLatin1(keyName)});
}

void RealProgram::movePointerTo(QPoint inClientArea)
{
    const QPoint onScreen = windowGeometry.topLeft() + inClientArea;
    xdotool({QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y())});
    pointer = inClientArea;
}

void RealProgram::clickPrimary()
{
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void RealProgram::doubleClickPrimary()
{
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("60"), QStringLiteral("1")});
}

Sighting RealProgram::look() const
{
    return {Clock::now(), recognizer().recognize(viewAt(windowGeometry.topLeft()))};
}

std::vector<Sighting> RealProgram::watch(std::chrono::milliseconds span) const
{
    std::vector<Sighting> sightings;
    const Clock::time_point end = Clock::now() + span;
    while (Clock::now() < end)
        sightings.push_back(look());
    return sightings;
}

std::vector<Sighting> RealProgram::watchAround(const std::function<void()> &act, std::chrono::milliseconds span) const
{
    std::vector<Sighting> sightings{look()};
    const Clock::time_point deadline = Clock::now() + 1s;
    while (!sightings.front().frame && Clock::now() < deadline)
        sightings.front() = look();
    act();
    const std::vector<Sighting> after = watch(span);
    sightings.insert(sightings.end(), after.begin(), after.end());
    return sightings;
}

std::optional<int> RealProgram::waitForFrame(const std::function<bool(int)> &wanted,
                                             std::chrono::milliseconds timeout) const
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        const Sighting sighting = look();
        if (sighting.frame && wanted(*sighting.frame))
            return sighting.frame;
    }
    return std::nullopt;
}

std::optional<int> RealProgram::waitUntilStill(std::chrono::milliseconds still, std::chrono::milliseconds timeout) const
{
    const Clock::time_point deadline = Clock::now() + timeout;
    std::optional<Sighting> since;
    while (Clock::now() < deadline) {
        const Sighting sighting = look();
        if (!sighting.frame)
            continue;
        if (!since || *since->frame != *sighting.frame)
            since = sighting;
        else if (sighting.at - since->at >= still)
            return sighting.frame;
    }
    return std::nullopt;
}

bool RealProgram::staysAt(int frame, std::chrono::milliseconds span) const
{
    const std::vector<Sighting> sightings = watch(span);
    return std::all_of(sightings.begin(), sightings.end(),
                       [frame](const Sighting &sighting) { return !sighting.frame || *sighting.frame == frame; });
}
