#include "real_program.h"
#include "virtual_display.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST_F(RealProgram, OpensCentredWithItsCaptionAndFixedClientArea)
{
    EXPECT_EQ(caption.toStdString(),
              "        Quenlix Vesk     Bore:80   Stroke:64(intake)+128(exhaust)=192   Engine Height:640   "
              "Height to Stroke Ratio:3.33   Vibration Free           Use: mouse , . /        ESC to Quit");
    EXPECT_EQ(windowGeometry.size(), QSize(1004, 603));
    // Twice the distance from the screen's centre: an odd leftover may put it half a pixel off.
    EXPECT_LE(std::abs(2 * windowGeometry.x() + windowGeometry.width() - ScreenSize.width()), 1) << windowGeometry.x();
    EXPECT_LE(std::abs(2 * windowGeometry.y() + windowGeometry.height() - ScreenSize.height()), 1)
        << windowGeometry.y();
}

TEST_F(RealProgram, ShowsTheFirstFrameFirstForAWholeTick)
{
    // Activation shows the first frame, and the tick that moves the animation on comes a whole
    // period after it: also where a window manager activates the window long after the timer
    // started counting.
    ASSERT_EQ(firstSighting.frame, 0);
    ASSERT_TRUE(nextSighting.frame) << "the animation did not move on";
    EXPECT_EQ(nextSighting.frame, 1);
    EXPECT_GE(firstFrameAtMost, StartPeriod)
        << "the first frame was on the screen for at most "
        << std::chrono::duration_cast<std::chrono::microseconds>(firstFrameAtMost).count() << " us";
}

TEST_F(RealProgram, AdvancesOneFramePerTickAndWrapsFromTheLastToTheFirst)
{
    // Past the first frame, whose time on screen depends on how long the start took.
    ASSERT_TRUE(waitForFrame([](int frame) { return frame != 0; }, 1s)) << "the run did not start";
    const std::vector<Sighting> sightings = watch(1500ms);
    const std::vector<FrameChange> changes = changesIn(sightings);

    for (const FrameChange &change : changes) {
        EXPECT_GE(change.frames, 1) << "went back from " << change.from << " to " << change.to;
        // A tick that came late may be followed closely by the next one, so two changes can fall
        // between sightings close together, but never more than the ticks in between allow.
        EXPECT_LE(change.frames, change.within / StartPeriod + 2)
            << change.from << " to " << change.to << " within "
            << std::chrono::duration_cast<std::chrono::milliseconds>(change.within).count() << " ms";
    }
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(), [](const FrameChange &change) {
        return change.to < change.from;
    })) << "never passed from the last frame to the first";
    const double perSecond = framesPerSecond(sightings);
    EXPECT_LE(perSecond, 1s / StartPeriod * 1.1);
    EXPECT_GE(perSecond, 1s / StartPeriod * 0.7) << "the run lags far behind its pace";
}

} // namespace
