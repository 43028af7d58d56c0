/*
 * Holds the Persian side of showing text: direction tests, isolation marks, Jalali dates, relative
 * times and genre names. Time values of various forms pass through readTimeValue, which yields a
 * local time or nothing, and the text functions turn nothing into an empty string. Dates then go
 * through toJalali, whose month number picks the name from the month list. The two relative-time
 * functions share one age calculation but differ in wording.
 */
#include "kit/text/persian.h"
#include "core/base/clock.h"
#include "core/base/iso_time.h"
#include "core/base/text_match.h"

#include <QHash>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace {

// Compiled once, on first use. The ranges cover the Hebrew and Arabic scripts with their
// presentation forms.
const QRegularExpression& rtlPattern()
{
    static const QRegularExpression re(QStringLiteral("[\\x{0590}-\\x{08FF}\\x{FB1D}-\\x{FDFF}\\x{FE70}-\\x{FEFF}]"));
    return re;
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
} // namespace

const QStringList kPersianMonthNames = {
    QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
    QStringLiteral("تیر"), QStringLiteral("مرداد"), QStringLiteral("شهریور"),
    QStringLiteral("مهر"), QStringLiteral("آبان"), QStringLiteral("آذر"),
    QStringLiteral("دی"), QStringLiteral("بهمن"), QStringLiteral("اسفند"),
};

bool containsRtl(const QString& text)
{
    return rtlPattern().match(text).hasMatch();
}

// A single right-to-left letter anywhere decides, even when the text begins with Latin letters.
Qt::LayoutDirection textDirectionOf(const QString& text)
{
    return containsRtl(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::Alignment startAlignOf(const QWidget* context)
{
    const Qt::LayoutDirection dir = context ? context->layoutDirection() : QGuiApplication::layoutDirection();
    return dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

// Narrower than containsRtl: Hebrew letters and Arabic presentation forms do not count.
bool containsArabicScript(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    }
    return false;
}

// U+2068 lets the text's first strong letter set the direction inside the marks, and U+2069 closes
// it, so the surrounding line is not reordered.
QString isolateText(const QString& text) { return QChar(0x2068) + text + QChar(0x2069); }
QString isolateText(const Json& value) { return isolateText(valueText(value)); }
// U+2066 forces left to right whatever the letters are.
QString isolateLtr(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

// Counts days from a fixed start, then takes out whole 33-year cycles, 4-year groups and single
// years. For 20 March 2024 the count is 1094997: 90 cycles leave 10227 days, which is exactly 7
// groups, so the year is -1595 + 2970 + 28 = 1403 and day 0 is the first of month 1. The date must
// be valid, because its month indexes the table.
JalaliDate toJalali(const QDate& date)
{
    static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const qint64 gy = date.year();
    const int gm = date.month();
    const qint64 gd = date.day();
    // The table holds a common year's days. From March on, the next year is used in the leap terms
    // so that this year's 29 February is counted.
    const qint64 gy2 = gm > 2 ? gy + 1 : gy;
    qint64 days = 355666 + 365 * gy + (gy2 + 3) / 4 - (gy2 + 99) / 100 + (gy2 + 399) / 400 + gd
        + kDaysBefore[gm - 1];
    qint64 jy = -1595 + 33 * (days / 12053);
    days %= 12053;
    jy += 4 * (days / 1461);
    days %= 1461;
    // The first year of a group has 366 days, 0 to 365. Day 366 therefore becomes day 0 of the
    // second year.
    if (days > 365) {
        jy += (days - 1) / 365;
        days = (days - 1) % 365;
    }
    JalaliDate out;
    out.year = int(jy);
    // Six months of 31 days make 186: day 185 is the 31st of month 6, and day 186 the first of
    // month 7.
    if (days < 186) {
        out.month = int(1 + days / 31);
        out.day = int(1 + days % 31);
    } else {
        out.month = int(7 + (days - 186) / 30);
        out.day = int(1 + (days - 186) % 30);
    }
    return out;
}

JalaliDate toJalali(const QDateTime& dateTime) { return toJalali(dateTime.date()); }

// Converts to local time before taking the date, since a moment near midnight can fall on another
// day there.
QString jalaliDateText(const QDateTime& dateTime)
{
    const JalaliDate j = toJalali(dateTime.toLocalTime());
    return formatPersianDigits(QStringLiteral("%1 %2 %3").arg(j.day).arg(kPersianMonthNames.value(j.month - 1)).arg(j.year));
}

// JSON numbers are seconds since the epoch, with fractions cut toward zero; other values are read
// as ISO text. Null, blank and unreadable values give none.
std::optional<QDateTime> readTimeValue(const Json& value)
{
    if (value.is_number()) {
        const double secs = value.get<double>();
        // The bound also keeps the later multiplication by 1000 within qint64.
        if (!std::isfinite(secs) || std::fabs(secs) > 8.64e15 / 1000)
            return std::nullopt;
        const qint64 whole = value.is_number_integer() ? value.get<qint64>() : qint64(std::trunc(secs));
        return QDateTime::fromMSecsSinceEpoch(whole * 1000);
    }
    QString text = value.is_null() ? QString() : valueText(value);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The stricter syntax is tried first, and the compact form is accepted only when that fails.
    auto parts = readIsoTimeParts(text, IsoSyntax::extended);
    if (!parts)
        parts = readIsoTimeParts(text, IsoSyntax::extendedOrBasic); // 20240320T083000Z
    if (!parts)
        return std::nullopt;
    const auto instant = dateTimeOfParts(*parts);
    if (!instant)
        return std::nullopt;
    return instant->toLocalTime();
}

QString dateTimeText(const Json& value)
{
    const auto dt = readTimeValue(value);
    if (!dt)
        return QString();
    const QDateTime local = dt->toLocalTime();
    return jalaliDateText(local) + QStringLiteral("، ")
        + formatPersianDigits(twoDigits(local.time().hour()) + QLatin1Char(':') + twoDigits(local.time().minute()));
}

namespace {
// Each unit is cut down to whole numbers, so 119 seconds is 1 minute.
struct Age
{
    qint64 micros;
    qint64 seconds() const { return micros / 1000000; }
    qint64 minutes() const { return micros / 60000000; }
    qint64 hours() const { return micros / 3600000000LL; }
    qint64 days() const { return micros / 86400000000LL; }
};

// A moment in the future gives a negative age, which both callers show as "now".
Age ageOf(const QDateTime& moment)
{
    return Age{(Clock::nowMs() - moment.toMSecsSinceEpoch()) * 1000};
}
} // namespace

QString relativeTimeText(const Json& value)
{
    const auto dt = readTimeValue(value);
    if (!dt)
        return QString();
    const Age a = ageOf(*dt);
    if (a.micros < 0 || a.seconds() < 60)
        return QStringLiteral("همین الان");
    if (a.minutes() < 60)
        return formatPersianDigits(a.minutes()) + QStringLiteral(" دقیقه پیش");
    if (a.hours() < 24)
        return formatPersianDigits(a.hours()) + QStringLiteral(" ساعت پیش");
    // Means 24 to 48 hours ago, not the previous calendar day. Ages of 2 to 6 days are counted,
    // and from 7 days on the date is shown.
    if (a.days() == 1)
        return QStringLiteral("دیروز");
    if (a.days() > 6)
        return jalaliDateText(*dt);
    return formatPersianDigits(a.days()) + QStringLiteral(" روز پیش");
}

// Uses the same limits as relativeTimeText, but with another phrase for "now" and no word for
// yesterday: one day is written as a number.
QString timeAgoText(const Json& value)
{
    const auto dt = readTimeValue(value);
    if (!dt)
        return QString();
    const Age a = ageOf(*dt);
    if (a.micros < 0 || a.minutes() < 1)
        return QStringLiteral("همین حالا");
    if (a.hours() < 1)
        return formatPersianDigits(a.minutes()) + QStringLiteral(" دقیقه پیش");
    if (a.days() < 1)
        return formatPersianDigits(a.hours()) + QStringLiteral(" ساعت پیش");
    if (a.days() >= 7)
        return jalaliDateText(*dt);
    return formatPersianDigits(a.days()) + QStringLiteral(" روز پیش");
}

// The keys are lower case, so the name is trimmed and lowered for the lookup; a name not in the
// table comes back exactly as given.
QString genreLabel(const QString& name)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("action"), QStringLiteral("اکشن")},
        {QStringLiteral("action & adventure"), QStringLiteral("اکشن و ماجراجویی")},
        {QStringLiteral("adventure"), QStringLiteral("ماجراجویی")},
        {QStringLiteral("animation"), QStringLiteral("انیمیشن")},
        {QStringLiteral("biography"), QStringLiteral("زندگی\u200Cنامه")},
        {QStringLiteral("comedy"), QStringLiteral("کمدی")},
        {QStringLiteral("crime"), QStringLiteral("جنایی")},
        {QStringLiteral("darma"), QStringLiteral("درام")},
        {QStringLiteral("documentary"), QStringLiteral("مستند")},
        {QStringLiteral("drama"), QStringLiteral("درام")},
        {QStringLiteral("dubbed"), QStringLiteral("دوبله")},
        {QStringLiteral("family"), QStringLiteral("خانوادگی")},
        {QStringLiteral("fantasy"), QStringLiteral("فانتزی")},
        {QStringLiteral("history"), QStringLiteral("تاریخی")},
        {QStringLiteral("horror"), QStringLiteral("ترسناک")},
        {QStringLiteral("kids"), QStringLiteral("کودک")},
        {QStringLiteral("mystery"), QStringLiteral("معمایی")},
        {QStringLiteral("music"), QStringLiteral("موسیقی")},
        {QStringLiteral("musical"), QStringLiteral("موزیکال")},
        {QStringLiteral("nosub"), QStringLiteral("بدون زیرنویس")},
        {QStringLiteral("romance"), QStringLiteral("عاشقانه")},
        {QStringLiteral("romantic"), QStringLiteral("عاشقانه")},
        {QStringLiteral("sci-fi"), QStringLiteral("علمی تخیلی")},
        {QStringLiteral("science fiction"), QStringLiteral("علمی تخیلی")},
        {QStringLiteral("short"), QStringLiteral("کوتاه")},
        {QStringLiteral("sport"), QStringLiteral("ورزشی")},
        {QStringLiteral("thriller"), QStringLiteral("هیجان\u200Cانگیز")},
        {QStringLiteral("war"), QStringLiteral("جنگی")},
        {QStringLiteral("western"), QStringLiteral("وسترن")},
    };
    const auto it = labels.constFind(name.trimmed().toLower());
    return it == labels.constEnd() ? name : *it;
}

QStringList localizedGenreNames(const QStringList& names)
{
    QStringList out;
    for (const QString& name : names) {
        const QString label = genreLabel(name);
        // Duplicates are judged after translation: "sci-fi" and "Science Fiction" share a label,
        // so it is listed once, at its first place.
        if (!containsIgnoringZwnj(out, label))
            out.append(label);
    }
    return out;
}
