/*
 * Drives EngineWindow::OnActivate through the scripted platform, whose hooks are keyed by the
 * running count of processings. A test can then tick, type or click in the middle of activation
 * and see what the window shows and holds before, during and after the seventeen processings.
 */
#include <gtest/gtest.h>

#include "scripted_platform.h"

namespace {

TEST_F(EngineWindowTest, ActivationShowsEntryZeroFirstProcessesSeventeenTimesAndRunsLast)
{
    std::vector<int> filledWhenProcessing;
    for (int k = 1; k <= 17; ++k) {
        platform.duringProcessing[k] = [&] {
            filledWhenProcessing.push_back(int(platform.shown.size()));
            EXPECT_EQ(window.n, 0) << "n is set only after the filling";
        };
    }
    window.OnActivate();

    EXPECT_EQ(platform.shown, std::vector<int>{0});
    EXPECT_EQ(platform.processings, 17);
    EXPECT_EQ(filledWhenProcessing, std::vector<int>(17, 1)) << "entry 0 is shown before any processing";
    EXPECT_EQ(window.n, 1);
    EXPECT_EQ(window.l, 0);
    EXPECT_EQ(window.m, 0);
    EXPECT_EQ(window.mm, 0);
}

TEST_F(EngineWindowTest, FrameTableHoldsEachHoldersOwnPictureAndTheInitialRunLoopsThroughItFromEntryOne)
{
    // Eighteen ticks show 1 to 17 and then 0, since 18 % 18 is 0: the run wraps after entry 17.
    window.OnActivate();
    // frameOf identifies pictures by their pixel storage, so a copy would not be recognised.
    for (int frame = 1; frame <= 18; ++frame)
        EXPECT_EQ(tick(), frame % 18);
}

TEST_F(EngineWindowTest, TicksDuringFillingShowEntryZeroAndEntryOneFollows)
{
    for (int k = 1; k <= 17; ++k)
        platform.duringProcessing[k] = [&] { window.OnTimerTick(); };
    window.OnActivate();
    // One picture from activation itself and one per tick inside the seventeen processings makes
    // 18 showings, every one of them entry 0.
    EXPECT_EQ(platform.shown, std::vector<int>(18, 0));
    EXPECT_EQ(tick(), 1);
}

TEST_F(EngineWindowTest, RunForwardTypedBeforeFirstProcessingShowsNoPictureUntilAFilledEntry)
{
    platform.duringProcessing[1] = [&] {
        type(u'+');
        window.OnTimerTick();
    };
    platform.duringProcessing[2] = [&] { window.OnTimerTick(); };
    platform.duringProcessing[4] = [&] { window.OnTimerTick(); };
    window.OnActivate();
    // Entry k is stored just before the k-th processing: the ticks reach positions 2 and 3 ahead
    // of the filling, and position 4 just after it.
    EXPECT_EQ(platform.shown, (std::vector<int>{0, ScriptedPlatform::None, ScriptedPlatform::None, 4}));
    EXPECT_EQ(window.mm, 1);
    // After the double move the run goes on one frame per tick, from 4 to 5.
    EXPECT_EQ(tick(), 5);
}

TEST_F(EngineWindowTest, CommandTypedDuringFillingWithoutTickIsLost)
{
    platform.duringProcessing[9] = [&] { type(u'/'); };
    window.OnActivate();
    // n is 1, as after an undisturbed activation, and the next tick moves on to 1: nothing of the
    // '/' remains.
    EXPECT_EQ(window.n, 1);
    EXPECT_EQ(tick(), 1);
}

TEST_F(EngineWindowTest, ClickDuringFillingSavesTheEmptyRunStateAndLeavingStopsTheAnimation)
{
    platform.duringProcessing[3] = [&] { window.OnPictureClick(); };
    window.OnActivate();
    EXPECT_EQ(window.nm, 1);
    EXPECT_EQ(tick(), 1) << "activation's run goes on until a scrub movement";
    // This click brings back what the first one saved, so n returns to 0 and position 1 is shown
    // on every later tick.
    window.OnPictureClick();
    EXPECT_EQ(window.n, 0);
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(tick(), 1);
}

TEST_F(EngineWindowTest, SecondActivationShowsEntryZeroAndRunsOnFromTheStoppedPosition)
{
    window.OnActivate();
    for (int i = 0; i < 4; ++i)
        tick();
    type(u'.');
    ASSERT_EQ(tick(), 5);
    platform.shown.clear();
    // The count of processings goes on across activations, so the second activation's hooks are
    // keyed 18 to 34.
    for (int k = 18; k <= 34; ++k)
        platform.duringProcessing[k] = [&] { window.OnTimerTick(); };

    window.OnActivate();

    EXPECT_EQ(platform.shown.front(), 0);
    // The ticks inside the filling repeat position 5, where the '.' left the animation standing.
    EXPECT_EQ(std::vector<int>(platform.shown.begin() + 1, platform.shown.end()), std::vector<int>(17, 5));
    EXPECT_EQ(tick(), 6);
}

TEST_F(EngineWindowTest, FailingToShowTheFirstFrameEndsActivationBeforeTheFilling)
{
    struct RefusingPlatform : ScriptedPlatform
    {
        void setPicture(const QImage &) override { throw std::runtime_error("refused"); }
    } refusing;
    EngineWindow refused(refusing);
    EXPECT_THROW(refused.OnActivate(), std::runtime_error);
    EXPECT_EQ(refusing.processings, 0);
    EXPECT_EQ(refused.n, 0);
}

} // namespace
