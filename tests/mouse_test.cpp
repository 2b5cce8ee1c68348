/*
 * Checks the mouse-move handler in its two modes. With nm at 0, each movement sets the timer
 * interval from the product of x and y, stores x + y in XYold and leaves n alone. After a click,
 * movements instead compare x + y with XYold, write 2 or -2 into n and leave the interval alone.
 * Tick traces then show how those commands step or stop the animation.
 */
#include <gtest/gtest.h>

#include "form_description.h"
#include "picture_box.h"
#include "scripted_platform.h"

namespace {

struct PaceCase
{
    const char *name;
    float x, y;
    int interval;
};

class PaceMode : public EngineWindowTest, public ::testing::WithParamInterface<PaceCase>
{
};

TEST_P(PaceMode, SetsTheIntervalFromTheProductRoundingHalvesToEven)
{
    const PaceCase &c = GetParam();
    window.n = 3;
    window.OnPictureMouseMove(0, 0, c.x, c.y);
    EXPECT_EQ(platform.intervals, std::vector<int>{c.interval});
    EXPECT_EQ(window.n, 3) << "pace mode leaves the pending command alone";
    EXPECT_EQ(window.XYold, c.x + c.y);
}

// The table fits x·y/500 + 1 rounded half to even. For example, 10·25 gives 1.5, which becomes 2,
// and -10·25 gives 0.5, which becomes 0.
INSTANTIATE_TEST_SUITE_P(PaceTable, PaceMode,
                         ::testing::Values(PaceCase{"TopLeftCorner", 0, 0, 1},
                                           PaceCase{"BottomRightOfTheVisibleArea", 14.868f, 25.66f, 2},
                                           PaceCase{"ProductJustBelow250", 10, 24.99f, 1},
                                           PaceCase{"ProductExactly250RoundsHalfToEvenTwo", 10, 25, 2},
                                           PaceCase{"ProductExactly750RoundsHalfToEvenTwo", 30, 25, 2},
                                           PaceCase{"ProductJustAbove750", 30, 25.01f, 3},
                                           PaceCase{"FarBeyondTheRightEdge", 100, 20, 5},
                                           PaceCase{"ProductJustAboveMinus250", -10, 24.99f, 1},
                                           PaceCase{"ProductExactlyMinus250RoundsHalfToEvenZero", -10, 25, 0},
                                           PaceCase{"ProductExactlyMinus750RoundsHalfToEvenZero", -30, 25, 0},
                                           PaceCase{"ProductBelowMinus750", -30, 25.01f, -1},
                                           PaceCase{"LeftAndAboveGivesAPositiveProduct", -20, -25, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EngineWindowTest, PaceIsSetOnEveryMovementEvenWhenUnchanged)
{
    window.OnPictureMouseMove(0, 0, 1, 1);
    window.OnPictureMouseMove(0, 0, 1, 1);
    EXPECT_EQ(platform.intervals, (std::vector<int>{1, 1}));
}

struct ScrubCase
{
    const char *name;
    int right, down;
    qint16 n;
};

class ScrubMode : public EngineWindowTest, public ::testing::WithParamInterface<ScrubCase>
{
};

TEST_P(ScrubMode, CommandFollowsTheSignOfTheChangeInXPlusY)
{
    const ScrubCase &c = GetParam();
    const float x = 7, y = 12;
    window.OnPictureClick();
    window.OnPictureMouseMove(0, 0, x, y);
    // One pixel in scale units, taken from PictureBox's scale size over the drawing area's pixel
    // size, so that each case moves by whole pixels.
    const float unitsPerPixelAcross = PictureBox::ScaleWidth / float(DrawingAreaGeometry.width());
    const float unitsPerPixelDown = PictureBox::ScaleHeight / float(DrawingAreaGeometry.height());
    window.OnPictureMouseMove(0, 0, x + float(c.right) * unitsPerPixelAcross, y + float(c.down) * unitsPerPixelDown);
    EXPECT_EQ(window.n, c.n);
    EXPECT_TRUE(platform.intervals.empty()) << "scrub mode leaves the pace alone";
}

// A pixel is about 0.0148 units across and 0.0426 down. So two right and one up lower x + y by
// about 0.013, while three right and one up raise it by about 0.002; no change at all counts as
// forward.
INSTANTIATE_TEST_SUITE_P(PixelMovements, ScrubMode,
                         ::testing::Values(ScrubCase{"Right", 1, 0, 2}, ScrubCase{"Down", 0, 1, 2},
                                           ScrubCase{"Left", -1, 0, -2}, ScrubCase{"Up", 0, -1, -2},
                                           ScrubCase{"TwoRightOneUpStepsBack", 2, -1, -2},
                                           ScrubCase{"ThreeRightOneUpStepsForward", 3, -1, 2},
                                           ScrubCase{"SamePositionIsForward", 0, 0, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EngineWindowTest, FirstScrubMovementComparesWithTheLastMovementBeforeTheClick)
{
    // This pace-mode movement leaves XYold at 10, so the sum of 9 after the click is a decrease.
    window.OnPictureMouseMove(0, 0, 5, 5);
    window.OnPictureClick();
    window.OnPictureMouseMove(0, 0, 4, 5);
    EXPECT_EQ(window.n, -2);
}

TEST_F(EngineWindowTest, ScrubMovementsStepAStoppedAnimationOneFramePerTickInTheLastDirection)
{
    window.OnActivate();
    type(u'.');
    ASSERT_EQ(tick(), 1);
    window.OnPictureClick();
    window.OnPictureMouseMove(0, 0, 3, 3);
    EXPECT_EQ(tick(), 2);
    // Over these movements x + y goes from 6 to 7, then 8, then back to 7; only the last change, a
    // decrease, sets the step.
    window.OnPictureMouseMove(0, 0, 3, 4);
    window.OnPictureMouseMove(0, 0, 3, 5);
    window.OnPictureMouseMove(0, 0, 2, 5);
    EXPECT_EQ(tick(), 1) << "several movements between ticks give one step, the last one's";
    // The step is taken once, so the next tick shows the same frame.
    EXPECT_EQ(tick(), 1);
}

TEST_F(EngineWindowTest, ScrubMovementStopsARunCommandsRunInPlace)
{
    window.OnActivate();
    type(u',');
    ASSERT_EQ(tick(), 2);
    window.OnPictureClick();
    EXPECT_EQ(tick(), 3) << "entering scrub mode does not stop the run";
    // The first movement keeps frame 3 shown, and the drop of x + y to 1 then steps back one
    // frame.
    window.OnPictureMouseMove(0, 0, 1, 1);
    EXPECT_EQ(tick(), 3);
    window.OnPictureMouseMove(0, 0, 1, 0);
    EXPECT_EQ(tick(), 2);
}

} // namespace
