#pragma once

#include <gtest/gtest.h>

#include "frame_pictures.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

using Clock = std::chrono::steady_clock;

inline constexpr QSize ClientArea(1004, 603);

// The pace the animation starts with, and the fastest: one tick per refresh of the virtual
// screen, which runs at 60 Hz.
inline constexpr std::chrono::milliseconds StartPeriod{50};
inline constexpr std::chrono::microseconds RefreshPeriod{16'667};

// Tells which of the eighteen frame pictures a view of the drawing area shows.
class FrameRecognizer
{
public:
    explicit FrameRecognizer(const FramePictures &pictures);

    // The frame whose picture the view shows, or nothing when it is not clearly one of them: no
    // window yet, a picture half drawn, anything else.
    std::optional<int> recognize(const QImage &view) const;
    // Whether the view clearly shows that frame: a look at one picture only, many times cheaper.
    bool shows(const QImage &view, int frame) const;

private:
    using Samples = std::vector<QRgb>;
    static Samples samplesOf(const QImage &picture);

    std::array<Samples, FramePictureCount> frames;
};

// One look at the screen: when, and which frame the drawing area clearly showed then, if any.
struct Sighting
{
    Clock::time_point at;
    std::optional<int> frame;
};

// A change of the frame shown between two sightings, counted the shorter way round the loop of
// eighteen (positive forward, -8 to 9), with the time between the two sightings.
struct FrameChange
{
    int from;
    int to;
    int frames;
    Clock::duration within;
};

// The changes between consecutive sightings that recognised a frame.
std::vector<FrameChange> changesIn(const std::vector<Sighting> &sightings);

// The frames moved forward per second over the sightings, from the first to the last.
double framesPerSecond(const std::vector<Sighting> &sightings);

// The real program on the private virtual display, started afresh for each test with the pointer
// away from where its window opens, and ended after the test if it is still running.
class RealProgram : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program and watches where its window opens until the first frame shows there,
    // and on until it gives way to the next.
    void start();
    bool isRunning();
    void end();

    // Real X input through the XTEST extension, as a user's devices would give it.
    void type(const char *keyName);
    void movePointerTo(QPoint inClientArea);
    void clickPrimary();
    void doubleClickPrimary();

    Sighting look() const;
    std::vector<Sighting> watch(std::chrono::milliseconds span) const;
    // What the drawing area shows from the frame just before `act` until `span` after it.
    std::vector<Sighting> watchAround(const std::function<void()> &act, std::chrono::milliseconds span) const;
    // The first frame recognised that `wanted` accepts, or nothing by the deadline.
    std::optional<int> waitForFrame(const std::function<bool(int)> &wanted, std::chrono::milliseconds timeout) const;
    // The frame once it has stayed the same for `still`, or nothing by the deadline.
    std::optional<int> waitUntilStill(std::chrono::milliseconds still, std::chrono::milliseconds timeout) const;
    // Whether every frame recognised during `span` is `frame`.
    bool staysAt(int frame, std::chrono::milliseconds span) const;

    QProcess program;
    // The first look that recognised a frame, from the moment the program started, and the first
    // look after it that recognised another frame, if one came within two seconds.
    Sighting firstSighting;
    Sighting nextSighting;
    // How long the first frame was on the screen at most: from the last look that did not see it
    // yet to the first look that saw it gone.
    Clock::duration firstFrameAtMost;
    QString caption;
    QRect windowGeometry;
    // Where movePointerTo put the pointer last, in the client area.
    QPoint pointer;
    // Set by a test that ends the program itself.
    bool endsItself = false;
};
