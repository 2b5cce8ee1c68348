#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// A periodic timer whose Interval can change while it runs without ever pushing the next tick
// back: the next tick comes one (new) period after the last tick, not after the change, so a
// stream of changes (a moving mouse sets one on every movement) cannot hold the ticks off.
// Periods shorter than shortestPeriod (one refresh of the screen), zero and negative ones run at
// shortestPeriod, so every tick can reach the screen. It runs from construction, at startInterval
// milliseconds until the first setting, and never stops.
class FrameTimer : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    FrameTimer(int startInterval, std::chrono::nanoseconds shortestPeriod, QObject *parent = nullptr);

    int interval() const { return intervalMs; }
    void setInterval(int milliseconds);
    // Counts the period afresh from now: the next tick comes one whole period later.
    void restart();

signals:
    void Timer();

private:
    Clock::duration period() const;
    void armFor(Clock::time_point deadline);
    void fire();

    const std::chrono::nanoseconds shortestPeriod;
    int intervalMs;
    Clock::time_point lastTick;
    Clock::time_point nextTick;
    QTimer countdown;
};
