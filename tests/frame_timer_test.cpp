#include <gtest/gtest.h>

#include "frame_timer.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Runs the event loop for a while, calling `meanwhile` every few milliseconds; returns the ticks.
int ticksWithin(FrameTimer &timer, std::chrono::milliseconds span, const std::function<void()> &meanwhile = {})
{
    int ticks = 0;
    QObject::connect(&timer, &FrameTimer::Timer, [&] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < span.count()) {
        QTest::qWait(3);
        if (meanwhile)
            meanwhile();
    }
    return ticks;
}

TEST(FrameTimer, TicksAtItsInterval)
{
    FrameTimer timer(50, 1ms);
    timer.setInterval(20);
    const int ticks = ticksWithin(timer, 400ms);
    EXPECT_GE(ticks, 15);
    EXPECT_LE(ticks, 21);
}

TEST(FrameTimer, AStreamOfSettingsDoesNotHoldTheTicksOff)
{
    FrameTimer timer(50, 1ms);
    const int ticks = ticksWithin(timer, 400ms, [&] { timer.setInterval(20); });
    EXPECT_GE(ticks, 15) << "each setting restarted the count";
}

TEST(FrameTimer, ShorterIntervalTakesEffectFromTheLastTick)
{
    FrameTimer timer(50, 1ms);
    timer.setInterval(10'000);
    int ticks = 0;
    QObject::connect(&timer, &FrameTimer::Timer, [&] { ++ticks; });
    QTest::qWait(50);
    timer.setInterval(100);
    QTest::qWait(150);
    EXPECT_EQ(ticks, 1) << "the shorter period, counted from the start, was already over";
}

TEST(FrameTimer, PeriodsBelowTheShortestRunAtTheShortestAndReadBackAsSet)
{
    for (const int interval : {2, 0, -1, -32768}) {
        FrameTimer timer(50, 25ms);
        timer.setInterval(interval);
        EXPECT_EQ(timer.interval(), interval);
        const int ticks = ticksWithin(timer, 300ms);
        EXPECT_GE(ticks, 8) << interval;
        EXPECT_LE(ticks, 13) << interval;
    }
}

} // namespace
