#pragma once
#include <QDateTime>
#include <functional>

// The one source of "now" for the client. Tests move it forward instead of
// sleeping; everything that measures ages or lifetimes reads it.
class Clock
{
public:
    static QDateTime now();            // local date-time
    static qint64 nowMs();             // milliseconds since the Unix epoch

    // Test hooks: shift the clock or replace it entirely.
    static void advanceForTest(qint64 ms);
    static void setForTest(std::function<qint64()> msSinceEpoch);
    static void resetForTest();
};
