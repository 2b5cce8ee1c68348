#include <gtest/gtest.h>

#include "frame_timer.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

// These tests look at when each tick arrives on the clock the timer counts by. A busy machine
// makes ticks late, never early, so the lower bounds (no tick sooner than its period) hold however
// busy it is. The upper bounds tell a count restarted at a setting, whose tick cannot come sooner
// than a period after it, from the real timer's, which comes right after the setting or a period
// after the last tick. They leave a margin of 20 ms to 200 ms: only the whole process stalling
// that long, at just that moment, breaks one. The time limit is generous: only a timer that stops
// ticking runs into it.

using namespace std::chrono;
using namespace std::chrono_literals;
using Clock = FrameTimer::Clock;

namespace {

constexpr milliseconds GiveUpAfter = 5s;

// Milliseconds from one time to another, as a failure message shows them.
double msBetween(Clock::time_point from, Clock::time_point to)
{
    return duration<double, std::milli>(to - from).count();
}

// When each of a timer's ticks arrived.
class TickTimes
{
public:
    explicit TickTimes(FrameTimer &timer)
    {
        QObject::connect(&timer, &FrameTimer::Timer, &timer, [this] { arrivals.push_back(Clock::now()); });
    }

    // Runs the event loop, calling `meanwhile` every few milliseconds, until `count` ticks have
    // arrived; false when they have not within GiveUpAfter.
    bool waitFor(std::size_t count, const std::function<void()> &meanwhile = {})
    {
        const Clock::time_point limit = Clock::now() + GiveUpAfter;
        while (arrivals.size() < count && Clock::now() < limit) {
            if (meanwhile)
                meanwhile();
            QTest::qWait(3);
        }
        return arrivals.size() >= count;
    }

    std::vector<Clock::time_point> arrivals;
};

struct PeriodCase
{
    const char *name;
    int interval;
    milliseconds shortestPeriod;
    int period; // milliseconds
};

class FrameTimerPeriod : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(FrameTimerPeriod, NoTickComesSoonerThanItsPeriodAndTheIntervalReadsBackAsSet)
{
    const PeriodCase &c = GetParam();
    const Clock::time_point start = Clock::now();
    FrameTimer timer(10'000, c.shortestPeriod);
    timer.setInterval(c.interval);
    EXPECT_EQ(timer.interval(), c.interval);

    TickTimes ticks(timer);
    ASSERT_TRUE(ticks.waitFor(5)) << "only " << ticks.arrivals.size() << " ticks";
    // A late tick may be followed by one less than a period later, as the count keeps to the
    // planned times; but the k-th tick can never come before k periods have passed.
    for (int k = 1; k <= int(ticks.arrivals.size()); ++k)
        EXPECT_GE(msBetween(start, ticks.arrivals[std::size_t(k - 1)]), k * c.period) << "tick " << k;
}

INSTANTIATE_TEST_SUITE_P(Intervals, FrameTimerPeriod,
                         ::testing::Values(PeriodCase{"AboveTheShortest", 20, 1ms, 20},
                                           PeriodCase{"BelowTheShortest", 2, 25ms, 25}, PeriodCase{"Zero", 0, 25ms, 25},
                                           PeriodCase{"Negative", -1, 25ms, 25},
                                           PeriodCase{"MostNegative", -32768, 25ms, 25}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FrameTimer, CountsItsStartIntervalFromConstruction)
{
    const Clock::time_point start = Clock::now();
    FrameTimer timer(40, 1ms);
    EXPECT_EQ(timer.interval(), 40);
    TickTimes ticks(timer);
    ASSERT_TRUE(ticks.waitFor(2));
    EXPECT_GE(msBetween(start, ticks.arrivals[0]), 40);
    EXPECT_GE(msBetween(start, ticks.arrivals[1]), 80);
}

struct StreamCase
{
    const char *name;
    std::vector<int> intervals; // set in turn, one every few milliseconds
    milliseconds shortestPeriod;
    int period; // milliseconds, the shortest period among them
};

class FrameTimerSettings : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P(FrameTimerSettings, AStreamOfSettingsDoesNotHoldTheTicksOff)
{
    const StreamCase &c = GetParam();
    FrameTimer timer(c.intervals.front(), c.shortestPeriod);
    TickTimes ticks(timer);
    std::vector<Clock::time_point> settings;
    const bool ticked = ticks.waitFor(5, [&] {
        settings.push_back(Clock::now());
        timer.setInterval(c.intervals[settings.size() % c.intervals.size()]);
    });
    ASSERT_TRUE(ticked) << "only " << ticks.arrivals.size() << " ticks in " << settings.size() << " settings";

    // A timer that restarted its count at a setting could tick no sooner than a period after
    // it. Here the ticks come right after the setting before them; only a stall of the whole
    // process between the two can make one wait a period.
    int soonAfterASetting = 0;
    for (const Clock::time_point tick : ticks.arrivals) {
        const auto latest = std::upper_bound(settings.begin(), settings.end(), tick);
        if (latest != settings.begin() && msBetween(*std::prev(latest), tick) < c.period)
            ++soonAfterASetting;
    }
    EXPECT_GT(soonAfterASetting, int(ticks.arrivals.size()) / 2);
}

INSTANTIATE_TEST_SUITE_P(Streams, FrameTimerSettings,
                         ::testing::Values(StreamCase{"SameInterval", {20}, 1ms, 20},
                                           StreamCase{"ChangingIntervals", {20, 30}, 1ms, 20},
                                           // The mouse moving over the picture: the values change, the period does not.
                                           StreamCase{"ChangingIntervalsBelowTheShortest", {1, 2}, 20ms, 20}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ShorterCase
{
    const char *name;
    int settingAfter; // milliseconds from the start
    int shorterInterval;
};

class FrameTimerShorterInterval : public ::testing::TestWithParam<ShorterCase>
{
};

TEST_P(FrameTimerShorterInterval, TakesEffectFromTheLastTickNotFromTheSetting)
{
    const ShorterCase &c = GetParam();
    const Clock::time_point start = Clock::now();
    FrameTimer timer(10'000, 1ms);
    TickTimes ticks(timer);
    QTest::qWait(c.settingAfter);
    const Clock::time_point setting = Clock::now();
    timer.setInterval(c.shorterInterval);

    ASSERT_TRUE(ticks.waitFor(1));
    EXPECT_GE(msBetween(start, ticks.arrivals[0]), c.shorterInterval);
    EXPECT_LT(msBetween(setting, ticks.arrivals[0]), c.shorterInterval) << "the count started again at the setting";
}

INSTANTIATE_TEST_SUITE_P(Settings, FrameTimerShorterInterval,
                         ::testing::Values(ShorterCase{"PeriodAlreadyOverTicksAtOnce", 250, 200},
                                           ShorterCase{"PeriodNotYetOverTicksWhenItIs", 200, 400}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FrameTimer, RestartCountsAWholePeriodFromNow)
{
    FrameTimer timer(200, 1ms);
    TickTimes ticks(timer);
    QTest::qWait(140);
    const Clock::time_point restart = Clock::now();
    timer.restart();
    ASSERT_TRUE(ticks.waitFor(1));
    EXPECT_GE(msBetween(restart, ticks.arrivals[0]), 200) << "the tick came when the period from the start ran out";
}

TEST(FrameTimer, AfterAStallTheCountStartsAgainInsteadOfCatchingUp)
{
    FrameTimer timer(20, 1ms);
    TickTimes ticks(timer);
    ASSERT_TRUE(ticks.waitFor(1));
    // Five periods in which the event loop does not run.
    std::this_thread::sleep_for(100ms);
    const Clock::time_point stallEnd = Clock::now();
    ASSERT_TRUE(ticks.waitFor(3));
    EXPECT_GE(msBetween(stallEnd, ticks.arrivals[2]), 20) << "the ticks missed in the stall came in a burst";
}

} // namespace
