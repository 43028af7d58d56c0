/*
 * Reads date texts in two steps: a regular expression splits the text into checked date and time
 * fields plus a raw zone, and dateTimeOfParts then turns those fields into an instant. Texts
 * without a zone go through localDateTime, which also settles times skipped by a clock change; the
 * others are computed in UTC.
 */
#include "core/base/iso_time.h"

#include <QRegularExpression>

namespace {
// Both grammars capture the same groups: 1-3 the date, 4-7 hour, minute,
// second and fraction, 8 the whole zone, 9-11 the sign, hours and minutes of
// an offset.
const QRegularExpression& grammarOf(IsoSyntax syntax)
{
    static const QRegularExpression extended(QStringLiteral(
        "^([+-]?\\d{4,6})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?"
        "\\s*(Z|z|([+-])(\\d{2})(?::?(\\d{2}))?)?)?\\z"));
    // With the separators left out, backtracking settles the year's length: in "20240501" the
    // month and day need the last four digits, so the year gets 2024.
    static const QRegularExpression extendedOrBasic(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
        "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?\\z"));
    return syntax == IsoSyntax::extended ? extended : extendedOrBasic;
}
} // namespace

std::optional<IsoTimeParts> readIsoTimeParts(const QString& text, IsoSyntax syntax)
{
    const auto m = grammarOf(syntax).match(text);
    if (!m.hasMatch())
        return std::nullopt;
    IsoTimeParts parts;
    parts.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // QDate refuses days such as 30 February, and also the year 0.
    if (!parts.date.isValid())
        return std::nullopt;
    int h = 0, mi = 0, s = 0, ms = 0;
    if (m.capturedLength(4) > 0) {
        h = m.captured(4).toInt();
        mi = m.capturedLength(5) > 0 ? m.captured(5).toInt() : 0;
        s = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
        // The fraction is cut to milliseconds, not rounded: "5" gives 500 and "1239" gives 123.
        if (m.capturedLength(7) > 0)
            ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    }
    // 24:00 and a leap second's :60 are refused here as well.
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    parts.time = QTime(h, mi, s, ms);
    if (m.capturedLength(8) == 0)
        return parts;
    // A zone without a sign can only be "Z"; group 8 may also hold a blank, so its text is not
    // compared.
    if (m.capturedLength(9) == 0) {
        parts.zone = IsoTimeParts::Zone::utc;
        return parts;
    }
    parts.zone = IsoTimeParts::Zone::offset;
    parts.offsetSign = m.captured(9) == QLatin1String("-") ? -1 : 1;
    parts.offsetHours = m.captured(10).toInt();
    parts.offsetMinutes = m.capturedLength(11) > 0 ? m.captured(11).toInt() : 0;
    return parts;
}

std::optional<QDateTime> localDateTime(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    const QDateTime asUtc(date, time, Qt::UTC);
    if (!asUtc.isValid())
        return std::nullopt;
    // The offset a day earlier is the one in force before the gap.
    const int before = asUtc.addSecs(-86400).toLocalTime().offsetFromUtc();
    // With +01:00 before a gap from 00:00 to 01:00, 00:30 becomes 23:30 UTC, which the new offset
    // of +02:00 shows as 01:30.
    const QDateTime shifted = asUtc.addSecs(-before).toLocalTime();
    if (!shifted.isValid())
        return std::nullopt;
    return shifted;
}

std::optional<QDateTime> dateTimeOfParts(const IsoTimeParts& parts)
{
    if (parts.zone == IsoTimeParts::Zone::none)
        return localDateTime(parts.date, parts.time);
    QDateTime utc(parts.date, parts.time, Qt::UTC);
    if (parts.zone == IsoTimeParts::Zone::offset) {
        // readIsoTimeParts passes offset numbers on as written, so their range is checked here.
        if (parts.offsetHours > 23 || parts.offsetMinutes > 59)
            return std::nullopt;
        // Local time runs ahead of UTC by the offset, so it is subtracted: 10:20 at +03:30 is
        // 06:50 UTC.
        utc = utc.addSecs(-parts.offsetSeconds());
    }
    if (!utc.isValid())
        return std::nullopt;
    return utc;
}
