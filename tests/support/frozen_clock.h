#pragma once
// Stops the client's clock for as long as it lives: timers on it
// (ClockTimer) fire only when the test moves it forward, however long the
// machine takes meanwhile.
#include "core/base/clock.h"

struct FrozenClock
{
    FrozenClock()
    {
        const qint64 now = Clock::nowMs();
        Clock::setForTest([now] { return now; });
    }
    ~FrozenClock() { Clock::resetForTest(); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;

    // Moves the clock forward and fires every timer then due.
    void advance(qint64 ms) { Clock::advanceForTest(ms); }
};
