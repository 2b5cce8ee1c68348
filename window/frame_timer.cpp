#include "frame_timer.h"

#include <algorithm>

using namespace std::chrono;

FrameTimer::FrameTimer(int startInterval, nanoseconds shortestPeriod, QObject *parent)
    : QObject(parent)
    , shortestPeriod(shortestPeriod)
    , intervalMs(startInterval)
{
    countdown.setSingleShot(true);
    countdown.setTimerType(Qt::PreciseTimer);
    connect(&countdown, &QTimer::timeout, this, &FrameTimer::fire);
    restart();
}

void FrameTimer::setInterval(int milliseconds)
{
    intervalMs = milliseconds;
    const Clock::time_point deadline = lastTick + period();
    if (deadline != nextTick)
        armFor(deadline);
}

void FrameTimer::restart()
{
    lastTick = Clock::now();
    armFor(lastTick + period());
}

FrameTimer::Clock::duration FrameTimer::period() const
{
    return std::max<Clock::duration>(milliseconds(intervalMs), shortestPeriod);
}

void FrameTimer::armFor(Clock::time_point deadline)
{
    nextTick = deadline;
    // Whole milliseconds rounded up: a precise timer may fire late by a fraction, never early.
    const auto wait = ceil<milliseconds>(std::max(deadline - Clock::now(), Clock::duration::zero()));
    countdown.start(wait);
}

void FrameTimer::fire()
{
    const Clock::time_point now = Clock::now();
    // Counting from the planned time keeps the pace from drifting by each tick's lateness; after a
    // stall longer than a period the count starts again from now instead of catching up in a burst.
    lastTick = now - nextTick < period() ? nextTick : now;
    armFor(lastTick + period());
    emit Timer();
}
