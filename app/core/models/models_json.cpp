/*
 * Reads loosely typed JSON values and writes date-times as text. Lookups go through memberOf,
 * which answers a missing member with a shared null, so its result can go straight into a reader
 * whose kind check turns null into the default. Numbers narrow in steps, from real to 64 bits to
 * int, and saturate at each step. Both date writers share one formatter, which leaves the zone
 * designator to them.
 */
#include "core/models/models_json.h"
#include "core/base/iso_time.h"

#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {
// Lives until the program ends, so memberOf can return a reference even when there is no member to
// refer to.
const Json& nullJson()
{
    static const Json n;
    return n;
}

qint64 truncateToInt64(double d)
{
    // NaN compares false with both bounds and would reach the cast, which is undefined for it.
    if (std::isnan(d))
        return 0;
    // The bound is 2^63, as the largest qint64 has no exact double. 1e19 gives the maximum, -2.7
    // gives -2.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
} // namespace

// The result refers into `object`, so it is good only while that object lives and is not changed.
const Json& memberOf(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

QString stringOrEmpty(const Json& value)
{
    if (!value.is_string())
        return QString();
    return fromStd(value.get_ref<const std::string&>()).trimmed();
}

qint64 int64OrZero(const Json& value)
{
    // Whole numbers skip the double, which loses digits above 2^53. Unsigned values beyond the
    // signed maximum stop there instead of turning negative.
    if (value.is_number_integer())
        return value.is_number_unsigned()
            ? qint64(std::min<quint64>(value.get<quint64>(), quint64(std::numeric_limits<qint64>::max())))
            : value.get<qint64>();
    if (value.is_number_float())
        return truncateToInt64(value.get<double>());
    return 0;
}

int intOrZero(const Json& value)
{
    // 3000000000 gives 2147483647, not a wrapped negative number.
    const qint64 v = int64OrZero(value);
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double realOr(const Json& value, double fallback)
{
    return value.is_number() ? value.get<double>() : fallback;
}

std::optional<QString> textValue(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return fromStd(value.get_ref<const std::string&>());
}

QList<Json> readObjectList(const Json& value)
{
    QList<Json> out;
    if (!value.is_array())
        return out;
    for (const Json& e : value)
        if (e.is_object())
            out.append(e);
    return out;
}

QStringList readStringList(const Json& value)
{
    QStringList out;
    if (!value.is_array())
        return out;
    for (const Json& e : value)
        if (e.is_string() && !e.get_ref<const std::string&>().empty())
            out.append(fromStd(e.get_ref<const std::string&>()));
    return out;
}

std::optional<QDateTime> parseDateOrNull(const QString& text)
{
    const auto parts = readIsoTimeParts(text, IsoSyntax::extendedOrBasic);
    if (!parts)
        return std::nullopt;
    return dateTimeOfParts(*parts);
}

namespace {
QString isoText(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    // The sign is kept apart so that the padding counts digits only. Year 987 gives "0987", 12345
    // gives "+012345" and -5 gives "-000005".
    QString year = QString::number(std::abs(d.year())).rightJustified(4, QLatin1Char('0'));
    if (d.year() < 0 || d.year() > 9999)
        year = (d.year() < 0 ? QLatin1Char('-') : QLatin1Char('+')) + year.rightJustified(6, QLatin1Char('0'));
    return year + QLatin1Char('-') + twoDigits(d.month()) + QLatin1Char('-') + twoDigits(d.day()) + QLatin1Char('T')
        + twoDigits(c.hour()) + QLatin1Char(':') + twoDigits(c.minute()) + QLatin1Char(':') + twoDigits(c.second())
        + QLatin1Char('.') + QStringLiteral("%1").arg(c.msec(), 3, 10, QLatin1Char('0'));
}
} // namespace

QString isoDateTimeText(const QDateTime& time)
{
    if (!time.isValid())
        return QString();
    // A time with a fixed offset or a named zone also goes to UTC; written without a designator,
    // it would be read back as local time.
    if (time.timeSpec() == Qt::LocalTime)
        return isoText(time);
    return isoUtcText(time);
}

QString isoUtcText(const QDateTime& time)
{
    if (!time.isValid())
        return QString();
    return isoText(time.toUTC()) + QLatin1Char('Z');
}

QString idTextOf(const Json& object, const char* key)
{
    const Json& value = memberOf(object, key);
    if (value.is_string())
        return stringOrEmpty(value);
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    return QString();
}

QString idOf(const Json& object)
{
    const Json& id = memberOf(object, "id");
    if (id.is_string())
        return fromStd(id.get_ref<const std::string&>());
    // The unsigned branch keeps ids above the signed maximum intact. A real such as 12.0 is not of
    // an integer kind and gives "".
    if (id.is_number_integer())
        return id.is_number_unsigned() ? QString::number(id.get<quint64>()) : QString::number(id.get<qint64>());
    return QString();
}
