// Persian digits, direction, isolation, calendar and time texts.
#include "probe/probe.h"
#include "kit/text/persian.h"

#include <QWidget>

namespace {
// Two-way choice: Qt::LayoutDirectionAuto would also come out as "ltr".
Json dirText(Qt::LayoutDirection d) { return d == Qt::RightToLeft ? "rtl" : "ltr"; }

// Elements that are not strings are kept as their JSON text, so ["a", 5, null] becomes "a", "5",
// "null" and positions still match the input. A value that is not an array gives an empty list.
QStringList textList(const Json& v)
{
    QStringList out;
    if (v.is_array())
        for (const Json& e : v)
            out << (e.is_string() ? fromStd(e.get<std::string>()) : fromStd(e.dump()));
    return out;
}

// A date argument: "2024-03-20" or an ISO date-time, or seconds since the epoch.
QDateTime dateArg(const Json& v)
{
    // Having no readable time becomes an invalid QDateTime, so callers must test isValid() before
    // they convert it.
    auto dt = readTimeValue(v);
    return dt ? *dt : QDateTime();
}
} // namespace

QV_PROBE_FUNCTION("formatPersianDigits", [](const std::vector<Json>& a) {
    // The argument is passed as Json, so the function itself sees whether it got a number or a
    // string. normalizeDigits below takes plain text instead.
    return Json(toStd(formatPersianDigits(Probe::arg(a, 0))));
});
QV_PROBE_FUNCTION("normalizeDigits", [](const std::vector<Json>& a) {
    return Json(toStd(normalizeDigits(Probe::text(a, 0))));
});
QV_PROBE_FUNCTION("containsRtl", [](const std::vector<Json>& a) { return Json(containsRtl(Probe::text(a, 0))); });
QV_PROBE_FUNCTION("textDirectionOf", [](const std::vector<Json>& a) { return dirText(textDirectionOf(Probe::text(a, 0))); });
QV_PROBE_FUNCTION("startAlignOf", [](const std::vector<Json>& a) {
    // startAlignOf DIRECTION: the alignment inside a view of that direction ("rtl" or "ltr").
    QWidget w;
    // Only the exact text "ltr" selects left to right; other text, including an empty one, gives
    // right to left.
    w.setLayoutDirection(Probe::text(a, 0) == QLatin1String("ltr") ? Qt::LeftToRight : Qt::RightToLeft);
    return Json(startAlignOf(&w) == Qt::AlignRight ? "right" : "left");
});
QV_PROBE_FUNCTION("containsArabicScript", [](const std::vector<Json>& a) { return Json(containsArabicScript(Probe::text(a, 0))); });
QV_PROBE_FUNCTION("isolateText", [](const std::vector<Json>& a) { return Json(toStd(isolateText(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("isolateLtr", [](const std::vector<Json>& a) { return Json(toStd(isolateLtr(Probe::text(a, 0)))); });
QV_PROBE_FUNCTION("toJalali", [](const std::vector<Json>& a) {
    const QDateTime dt = dateArg(Probe::arg(a, 0));
    // An unreadable date prints null instead of a made-up calendar day.
    if (!dt.isValid())
        return Json();
    // The three parts print as numbers in year, month, day order. In the Jalali calendar 20 March
    // 2024 is the first day of 1403, which in this form is [1403, 1, 1].
    const JalaliDate j = toJalali(dt);
    return Json::array({j.year, j.month, j.day});
});
QV_PROBE_FUNCTION("jalaliDateText", [](const std::vector<Json>& a) {
    const QDateTime dt = dateArg(Probe::arg(a, 0));
    return dt.isValid() ? Json(toStd(jalaliDateText(dt))) : Json();
});
// This and the next two functions take the raw argument and not dateArg's result, so input that
// holds no date reaches the text function itself and is not turned into null here.
QV_PROBE_FUNCTION("dateTimeText", [](const std::vector<Json>& a) { return Json(toStd(dateTimeText(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("relativeTimeText", [](const std::vector<Json>& a) { return Json(toStd(relativeTimeText(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("timeAgoText", [](const std::vector<Json>& a) { return Json(toStd(timeAgoText(Probe::arg(a, 0)))); });
QV_PROBE_FUNCTION("readTimeValue", [](const std::vector<Json>& a) {
    const auto dt = readTimeValue(Probe::arg(a, 0));
    // Converting to UTC makes the printed form independent of the machine's time zone, and the
    // milliseconds stay visible. Second 0 of the epoch is 1970-01-01T00:00:00.000Z.
    return dt ? Json(toStd(dt->toUTC().toString(Qt::ISODateWithMs))) : Json();
});
QV_PROBE_FUNCTION("localizedGenreNames", [](const std::vector<Json>& a) {
    return Probe::textArray(localizedGenreNames(textList(Probe::arg(a, 0))));
});
