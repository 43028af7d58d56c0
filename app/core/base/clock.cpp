/*
 * Computes the time as a base plus a shared offset; the base comes from the replacement source if
 * one is set, else from the system.
 */
#include "clock.h"
#include "clock_timer.h"

namespace {
qint64 g_offsetMs = 0;
std::function<qint64()> g_source;
}

qint64 Clock::nowMs()
{
    const qint64 base = g_source ? g_source() : QDateTime::currentMSecsSinceEpoch();
    return base + g_offsetMs;
}

QDateTime Clock::now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs());
}

void Clock::advanceForTest(qint64 ms)
{
    // Shifts add up, and must precede fireDue so that timers see the new time.
    g_offsetMs += ms;
    ClockTimer::fireDue();
}
void Clock::setForTest(std::function<qint64()> source) { g_source = std::move(source); }
void Clock::resetForTest()
{
    g_offsetMs = 0;
    g_source = nullptr;
}
