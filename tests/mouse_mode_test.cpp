/*
 * Checks that clicks on the picture toggle nm between pace and scrub mode. Entering copies n, mm
 * and m into n1, mm1 and m1, and leaving copies them back. Neither click touches l, XYold or the
 * timer interval. Two tick traces show how a run continues after scrubbing.
 */
#include <gtest/gtest.h>

#include "scripted_platform.h"

namespace {

struct RunState
{
    qint16 n, mm, m;
    // The defaulted comparison lets a whole run state be checked in one expectation.
    bool operator==(const RunState &) const = default;
};

RunState runStateOf(const EngineWindow &window)
{
    return {window.n, window.mm, window.m};
}

void setRunState(EngineWindow &window, RunState state)
{
    window.n = state.n;
    window.mm = state.mm;
    window.m = state.m;
}

class MouseModeToggle : public EngineWindowTest, public ::testing::WithParamInterface<RunState>
{
};

TEST_P(MouseModeToggle, EnteringSavesAndLeavingRestoresTheRunState)
{
    const RunState saved = GetParam();
    // Distinct values, so the leaving click can be seen to keep them.
    window.l = 4;
    window.XYold = 2.5f;
    setRunState(window, saved);

    window.OnPictureClick();
    EXPECT_EQ(window.nm, 1);
    EXPECT_EQ(runStateOf(window), saved) << "entering changes nothing in the run state";
    EXPECT_EQ((RunState{window.n1, window.mm1, window.m1}), saved);

    setRunState(window, {2, 0, 0}); // what scrubbing or keys did meanwhile
    window.OnPictureClick();
    EXPECT_EQ(window.nm, 0);
    EXPECT_EQ(runStateOf(window), saved);
    EXPECT_EQ(window.l, 4);
    EXPECT_EQ(window.XYold, 2.5f);
    EXPECT_TRUE(platform.intervals.empty());

    window.OnPictureClick();
    window.OnPictureClick();
    EXPECT_EQ(runStateOf(window), saved) << "two clicks with nothing between them change nothing";
}

// n spans -2 to 3 in combination with mm and m, with mm and m never both 1.
INSTANTIATE_TEST_SUITE_P(RunStates, MouseModeToggle,
                         ::testing::Values(RunState{0, 0, 0}, RunState{1, 0, 0}, RunState{1, 1, 0}, RunState{1, 0, 1},
                                           RunState{3, 1, 0}, RunState{-1, 0, 0}, RunState{-2, 1, 0},
                                           RunState{2, 0, 1}));

TEST_F(EngineWindowTest, RunResumesInItsDirectionFromTheFrameScrubbingReached)
{
    window.OnActivate();
    type(u'-');
    ASSERT_EQ(tick(), 16);
    window.OnPictureClick();
    window.OnPictureMouseMove(0, 0, 1, 1);
    EXPECT_EQ(tick(), 16);
    window.OnPictureMouseMove(0, 0, 2, 1);
    // Scrubbing forward reaches frame 17. After the leaving click, the restored backward run goes
    // on from there, to 16 and then 15.
    EXPECT_EQ(tick(), 17);
    window.OnPictureClick();
    EXPECT_EQ(tick(), 16);
    EXPECT_EQ(tick(), 15);
}

TEST_F(EngineWindowTest, CommandPendingAtTheEnteringClickIsAppliedAgainAfterTheLeavingClick)
{
    window.OnActivate();
    tick();
    type(u',');
    window.OnPictureClick();
    EXPECT_EQ(tick(), 3) << "the pending command still applies in scrub mode";
    // The '/' typed in scrub mode does not move the frame here. The leaving click overwrites n
    // with the saved 3, and the next tick moves two frames, from 3 to 5.
    type(u'/');
    EXPECT_EQ(tick(), 3);
    window.OnPictureClick();
    EXPECT_EQ(tick(), 5) << "the saved run-forward command gives its double move once more";
}

} // namespace
