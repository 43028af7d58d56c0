#pragma once
// Reading ISO 8601 / RFC 3339 date and date-time texts into their pieces; the
// caller decides what a zone (or its absence) makes of them.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

struct IsoTimeParts
{
    enum class Zone { none, utc, offset };

    QDate date;
    QTime time; // midnight when the text holds only a date
    Zone zone = Zone::none;
    int offsetSign = 1; // with Zone::offset: +1 or -1
    int offsetHours = 0;
    int offsetMinutes = 0;

    int offsetSeconds() const { return offsetSign * (offsetHours * 3600 + offsetMinutes * 60); }
};

enum class IsoSyntax {
    // "2024-05-01", "2024-05-01T10:20[:30[.123]]" (or a blank for "T"), then
    // any run of blanks and an optional "Z" or "+03[[:]30]".
    extended,
    // As extended, but the separators of the date and the time may be left
    // out ("20240501T1020"), the minutes too ("2024-05-01T10"), and at most
    // one blank may stand before the zone.
    extendedOrBasic,
};

// The pieces of `text` (taken as it is, not trimmed), or none when it is not
// such a text or names a date or time of day that does not exist. The numbers
// of an offset are not checked.
std::optional<IsoTimeParts> readIsoTimeParts(const QString& text, IsoSyntax syntax);

// The local date-time of a wall-clock date and time. One that the clocks
// skipped (inside a daylight-saving gap) is read with the offset in force
// before the gap, so it lands as far after the gap as it stood inside it
// (00:30 in a gap from 00:00 to 01:00 gives 01:30). Never an invalid
// date-time: none when the date cannot be represented at all.
std::optional<QDateTime> localDateTime(const QDate& date, const QTime& time);

// The instant of the parts: a zone-less text is local time (see
// localDateTime), a "Z" is UTC, an offset is applied. None when an offset's
// hours or minutes are out of range or the instant cannot be represented.
std::optional<QDateTime> dateTimeOfParts(const IsoTimeParts& parts);
