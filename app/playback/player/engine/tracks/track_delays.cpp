/*
 * Limits a delay and formats it, once for libmpv and once for the panels.
 */
#include "playback/player/engine/tracks/track_delays.h"

#include "core/base/digits.h"

#include <algorithm>
#include <cmath>

qint64 trackDelayMs(double seconds)
{
    // std::clamp would pass NaN through, and llround has no defined result for it.
    if (std::isnan(seconds))
        seconds = 0;
    return qint64(std::llround(std::clamp(seconds, kMinTrackDelay, kMaxTrackDelay) * 1000));
}

QString delayPropertyText(qint64 ms)
{
    // The sign is written separately because whole loses it below one second: -50 gives 0 and 50,
    // so "-0.050".
    const qint64 whole = std::llabs(ms) / 1000;
    const qint64 part = std::llabs(ms) % 1000;
    return QStringLiteral("%1%2.%3")
        .arg(ms < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(part, 3, 10, QLatin1Char('0'));
}

QString delayText(double seconds)
{
    QString number = QString::number(seconds, 'f', 2);
    // A value such as -0.004 rounds to "-0.00".
    if (number == QLatin1String("-0.00"))
        number = QStringLiteral("0.00");
    return QChar(0x2066) + formatPersianDigits(number) + QChar(0x2069) + QStringLiteral(" ثانیه");
}
