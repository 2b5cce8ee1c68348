#include "real_program.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int Forward = 1;
constexpr int Backward = -1;

// Where the pointer enters the drawing area: well inside it, away from the edges.
constexpr QPoint InsideTheDrawingArea(500, 300);

int wrapped(int frame)
{
    return (frame + FramePictureCount) % FramePictureCount;
}

class Quitting;

struct QuitGesture
{
    const char *name;
    void (*perform)(Quitting &test);
};

void PrintTo(const QuitGesture &gesture, std::ostream *out)
{
    *out << gesture.name;
}

class Quitting : public RealProgram, public ::testing::WithParamInterface<QuitGesture>
{
public:
    void pressEscape() { type("Escape"); }
    void doubleClick()
    {
        movePointerTo(InsideTheDrawingArea);
        doubleClickPrimary();
    }
};

TEST_P(Quitting, EndsTheProcessWithinASecondWithSuccess)
{
    endsItself = true;
    GetParam().perform(*this);
    ASSERT_TRUE(program.waitForFinished(1000)) << "still running a second later";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(EscapeOrDoubleClick, Quitting,
                         ::testing::Values(QuitGesture{"Escape", [](Quitting &test) { test.pressEscape(); }},
                                           QuitGesture{"DoubleClick", [](Quitting &test) { test.doubleClick(); }}),
                         [](const auto &info) { return std::string(info.param.name); });

struct KeyDirection
{
    const char *key;
    int direction;
};

void PrintTo(const KeyDirection &key, std::ostream *out)
{
    *out << key.key;
}

class StopKey : public RealProgram, public ::testing::WithParamInterface<KeyDirection>
{
};

TEST_P(StopKey, StepsExactlyOneFramePerPressOnAStoppedAnimationAcrossTheWrap)
{
    const auto [key, direction] = GetParam();
    // Stopped a few frames short of the wrap, so that a few presses cross it.
    const int nearTheWrap = direction == Forward ? 14 : 3;
    ASSERT_TRUE(waitForFrame([&](int frame) { return std::abs(frame - nearTheWrap) <= 1; }, 2s));
    // On the run the program starts with, a stop key steps once and stops.
    type(key);
    std::optional<int> frame = waitUntilStill(200ms, 2s);
    ASSERT_TRUE(frame) << "the animation did not stop";

    const int pressesToCrossTheWrap = direction == Forward ? FramePictureCount - *frame : *frame + 1;
    for (int press = 0; press <= pressesToCrossTheWrap; ++press) {
        const int from = *frame;
        type(key);
        frame = waitForFrame([&](int shown) { return shown != from; }, 1s);
        ASSERT_TRUE(frame) << "no step from " << from;
        ASSERT_EQ(*frame, wrapped(from + direction)) << "from " << from;
        ASSERT_TRUE(staysAt(*frame, 150ms)) << "the animation moved on from " << *frame;
    }
}

INSTANTIATE_TEST_SUITE_P(PeriodAndSlash, StopKey,
                         ::testing::Values(KeyDirection{"period", Forward}, KeyDirection{"slash", Backward}),
                         [](const auto &info) { return std::string(info.param.key); });

class RunKey : public RealProgram, public ::testing::WithParamInterface<KeyDirection>
{
};

TEST_P(RunKey, RunsAStoppedAnimationInItsDirectionTwoFramesOnAtOnce)
{
    const auto [key, direction] = GetParam();
    type("period");
    const std::optional<int> stoppedAt = waitUntilStill(200ms, 2s);
    ASSERT_TRUE(stoppedAt) << "the animation did not stop";

    const std::vector<FrameChange> changes = changesIn(watchAround([&] { type(key); }, 600ms));
    ASSERT_GE(changes.size(), 5u) << "the animation did not run";
    EXPECT_EQ(changes.front().from, *stoppedAt);
    // The command's own tick moves two frames at once: never one.
    EXPECT_GE(changes.front().frames * direction, 2);
    for (const FrameChange &change : changes) {
        EXPECT_GE(change.frames * direction, 1) << change.from << " to " << change.to;
        EXPECT_LE(change.frames * direction, change.within / StartPeriod + 2) << change.from << " to " << change.to;
    }
}

INSTANTIATE_TEST_SUITE_P(CommaAndMinus, RunKey,
                         ::testing::Values(KeyDirection{"comma", Forward}, KeyDirection{"minus", Backward}),
                         [](const auto &info) { return std::string(info.param.key); });

struct Movement
{
    QPoint by;
    int step;
};

TEST_F(RealProgram, AfterAClickMovementsStepTheWayXPlusYChangesAndASecondClickResumesTheRun)
{
    movePointerTo(InsideTheDrawingArea);
    clickPrimary();
    // The first movement stops the run the program started, one frame on.
    movePointerTo(pointer + QPoint(40, 0));
    std::optional<int> frame = waitUntilStill(200ms, 2s);
    ASSERT_TRUE(frame) << "the movement did not stop the animation";

    // A pixel down weighs about 2.9 pixels across in X + Y: 2 right and 1 up goes back, 3
    // right and 1 up goes forward.
    for (const Movement movement :
         {Movement{{40, 0}, Forward}, Movement{{0, 15}, Forward}, Movement{{-40, 0}, Backward},
          Movement{{0, -15}, Backward}, Movement{{2, -1}, Backward}, Movement{{3, -1}, Forward}}) {
        const int from = *frame;
        movePointerTo(pointer + movement.by);
        frame = waitForFrame([&](int shown) { return shown != from; }, 1s);
        ASSERT_TRUE(frame) << "no step from " << from;
        ASSERT_EQ(*frame, wrapped(from + movement.step))
            << "moving by " << movement.by.x() << ", " << movement.by.y() << " from " << from;
        ASSERT_TRUE(staysAt(*frame, 100ms)) << "the animation moved on from " << *frame;
    }

    const std::vector<FrameChange> changes = changesIn(watchAround([&] { clickPrimary(); }, 400ms));
    ASSERT_GE(changes.size(), 5u) << "the run did not resume";
    EXPECT_EQ(changes.front().from, *frame);
    // At the fast pace a few ticks may pass before the first look, but no more than the time allows:
    // the run goes on from the frame that scrubbing reached.
    for (const FrameChange &change : changes) {
        EXPECT_GE(change.frames, 1) << change.from << " to " << change.to;
        EXPECT_LE(change.frames, change.within / RefreshPeriod + 2) << change.from << " to " << change.to;
    }
}

TEST_F(RealProgram, MovingThePointerInPaceModeSpeedsTheAnimationUp)
{
    const double atStart = framesPerSecond(watch(800ms));
    movePointerTo(InsideTheDrawingArea);
    const double afterMoving = framesPerSecond(watch(800ms));
    // From one frame every 50 ms to one every refresh of the screen, and no faster: a pace of a
    // millisecond or two would show frames that never reach the screen.
    EXPECT_GE(afterMoving, atStart * 1.5) << "at start " << atStart << " frames a second";
    EXPECT_LE(afterMoving, std::chrono::duration<double>(1s) / RefreshPeriod * 1.1);
}

} // namespace
