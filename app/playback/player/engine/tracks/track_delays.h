#pragma once
// The subtitle and audio delays: their range, the text libmpv is sent and
// the text the panels show.
#include <QString>

constexpr double kMinTrackDelay = -10.0;
constexpr double kMaxTrackDelay = 10.0;

// Clamped to -10 .. 10 s, then rounded to whole milliseconds.
qint64 trackDelayMs(double seconds);
// "sub-delay" / "audio-delay" text: the milliseconds / 1000 with exactly three decimals.
QString delayPropertyText(qint64 ms);
// LRI + the value with two decimals in Persian digits + PDI + " ثانیه".
QString delayText(double seconds);
