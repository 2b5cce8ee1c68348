/*
 * Checks how single ticks move the shown position and rewrite n, m and mm. A table of start states
 * covers single ticks, then typed commands are followed over several ticks, and FrameTable's
 * bounds are probed.
 */
#include <gtest/gtest.h>

#include "scripted_platform.h"

namespace {

// The three fields of the window that a tick both reads and rewrites, set before the tick and
// compared after it.
struct RunState
{
    qint16 n, m, mm;
};

// One case: a start state and position, and the position and state the single tick must leave;
// name becomes the test's suffix.
struct TickCase
{
    const char *name;
    RunState before;
    qint16 from;
    qint16 to;
    RunState after;
};

class OneTick : public EngineWindowTest, public ::testing::WithParamInterface<TickCase>
{
};

TEST_P(OneTick, AppliesTheCommandMovesAndShowsThePosition)
{
    const TickCase &c = GetParam();
    window.OnActivate();
    window.l = window.lt = c.from;
    window.n = c.before.n;
    window.m = c.before.m;
    window.mm = c.before.mm;

    EXPECT_EQ(tick(), c.to);
    EXPECT_EQ(window.l, c.to);
    EXPECT_EQ(window.lt, c.to);
    EXPECT_EQ(window.n, c.after.n);
    EXPECT_EQ(window.m, c.after.m);
    EXPECT_EQ(window.mm, c.after.mm);
}

// Positions wrap modulo 18, so two back from 0 is 16 and two on from 17 is 1. An n of -1 or 3
// moves two and leaves n at 1, with m or mm marking the direction. An n of ±2 steps one only when
// neither m nor mm is set, and otherwise stops in place.
INSTANTIATE_TEST_SUITE_P(EveryRunState, OneTick,
                         ::testing::Values(TickCase{"NotStartedStays", {0, 0, 0}, 0, 0, {0, 0, 0}},
                                           TickCase{"StoppedStays", {0, 0, 0}, 7, 7, {0, 0, 0}},
                                           TickCase{"InitialRunMovesOn", {1, 0, 0}, 5, 6, {1, 0, 0}},
                                           TickCase{"ForwardRunMovesOn", {1, 0, 1}, 5, 6, {1, 0, 1}},
                                           TickCase{"ForwardRunWrapsToZero", {1, 0, 1}, 17, 0, {1, 0, 1}},
                                           TickCase{"BackwardRunMovesBack", {1, 1, 0}, 5, 4, {1, 1, 0}},
                                           TickCase{"BackwardRunWrapsToSeventeen", {1, 1, 0}, 0, 17, {1, 1, 0}},
                                           TickCase{"RunBackwardMovesTwoBack", {-1, 0, 1}, 5, 3, {1, 1, 0}},
                                           TickCase{"RunBackwardFromOneLandsOnSeventeen", {-1, 0, 0}, 1, 17, {1, 1, 0}},
                                           TickCase{"RunBackwardFromZeroLandsOnSixteen", {-1, 0, 0}, 0, 16, {1, 1, 0}},
                                           TickCase{"RunForwardMovesTwoOn", {3, 1, 0}, 5, 7, {1, 0, 1}},
                                           TickCase{"RunForwardFromSixteenLandsOnZero", {3, 0, 0}, 16, 0, {1, 0, 1}},
                                           TickCase{"RunForwardFromSeventeenLandsOnOne", {3, 0, 0}, 17, 1, {1, 0, 1}},
                                           TickCase{"StepBackWhenStanding", {-2, 0, 0}, 5, 4, {0, 0, 0}},
                                           TickCase{"StepBackFromZeroGivesSeventeen", {-2, 0, 0}, 0, 17, {0, 0, 0}},
                                           TickCase{"StepBackStopsAForwardRunInPlace", {-2, 0, 1}, 5, 5, {0, 0, 0}},
                                           TickCase{"StepBackStopsABackwardRunInPlace", {-2, 1, 0}, 5, 5, {0, 0, 0}},
                                           TickCase{"StepForwardWhenStanding", {2, 0, 0}, 5, 6, {0, 0, 0}},
                                           TickCase{"StepForwardFromSeventeenGivesZero", {2, 0, 0}, 17, 0, {0, 0, 0}},
                                           TickCase{"StepForwardStopsAForwardRunInPlace", {2, 0, 1}, 5, 5, {0, 0, 0}},
                                           TickCase{"StepForwardStopsABackwardRunInPlace", {2, 1, 0}, 5, 5, {0, 0, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EngineWindowTest, RunCommandMovesTwoFramesThenOnePerTick)
{
    window.OnActivate();
    // ',' moves two on at its first tick, 0 to 2, then one per tick; '-' then moves two back, 3 to
    // 1, and carries on through 0 to 17.
    type(u',');
    EXPECT_EQ(tick(), 2);
    EXPECT_EQ(tick(), 3);
    type(u'-');
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(tick(), 17);
}

struct StopCase
{
    const char *name;
    char16_t command;
    int landing; // from position 5
};

class InitialRunStop : public EngineWindowTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(InitialRunStop, StepsBecauseActivationSetsNoRunFlag)
{
    const StopCase &c = GetParam();
    window.OnActivate();
    for (int i = 0; i < 5; ++i)
        tick();
    // After activation neither m nor mm is set, so '/' and '.' step one from 5, to 4 or 6, instead
    // of stopping in place, and the next tick stays there.
    type(c.command);
    EXPECT_EQ(tick(), c.landing);
    EXPECT_EQ(tick(), c.landing);
    EXPECT_EQ(window.n, 0);
}

INSTANTIATE_TEST_SUITE_P(StopCommands, InitialRunStop,
                         ::testing::Values(StopCase{"Slash", u'/', 4}, StopCase{"Period", u'.', 6}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EngineWindowTest, SameRunCommandAgainGivesOneMoreDoubleMove)
{
    window.OnActivate();
    type(u',');
    for (int i = 0; i < 4; ++i)
        tick();
    ASSERT_EQ(window.l, 5);
    // Position 5 is reached by 2, 3, 4, 5 after ','; '+' on a forward run gives another double
    // move, 5 to 7.
    type(u'+');
    EXPECT_EQ(tick(), 7);
    EXPECT_EQ(tick(), 8);
}

TEST_F(EngineWindowTest, StoppedAnimationShowsItsFrameAgainOnEveryTick)
{
    window.OnActivate();
    type(u'.');
    // The '.' steps from 0 to 1 and stops, and each later tick shows 1 again.
    tick();
    platform.shown.clear();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(platform.shown, (std::vector<int>{1, 1, 1}));
}

TEST(FrameTable, RefusesEveryIndexOutsideZeroToSeventeen)
{
    FrameTable frames;
    // Both ends of the 16-bit range and the nearest values outside 0 to 17.
    for (int index : {-32768, -1, 18, 32767})
        EXPECT_THROW(frames.at(index), std::out_of_range) << index;
    EXPECT_NO_THROW(frames.at(0));
    EXPECT_NO_THROW(frames.at(17));
}

} // namespace
