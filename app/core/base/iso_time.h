#pragma once
// Reading ISO 8601 / RFC 3339 date and date-time texts into their pieces; the
// caller decides what a zone (or its absence) makes of them.
#include <QDate>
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
