/*
 * Turns a filter map into the positions and texts a filter sheet shows, and turns each control's
 * movement back into a new map. Stored text is parsed leniently and clamped, so a damaged value
 * still gives a usable slider position. A slider resting at its neutral end removes its key, so an
 * absent key stands for no limit. No state is kept here: the current year, the genre list and the
 * map come in as arguments, and the caller has to carry the returned map into the next call.
 */
#include "catalogue/search/filters_sheet_model.h"

#include "core/base/digits.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {
const QString kYearFrom = QStringLiteral("year_from");
const QString kYearTo = QStringLiteral("year_to");
const QString kMinRating = QStringLiteral("min_rating");

std::optional<double> numberOf(const FilterMap& map, const QString& key)
{
    const std::optional<QString> text = map.value(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
} // namespace

YearSliderValues yearSliderValues(const FilterMap& map, int currentYear)
{
    // With a current year before 1950, clamp would get an upper bound below its lower one, which
    // is undefined behaviour. This maximum shrinks the track to the single year 1950 instead.
    const int top = std::max(currentYear, kFiltersFirstYear);
    const double from = numberOf(map, kYearFrom).value_or(kFiltersFirstYear);
    const double to = numberOf(map, kYearTo).value_or(top);
    YearSliderValues out;
    out.low = int(std::clamp<double>(std::round(from), kFiltersFirstYear, top));
    // The already clamped low is the floor here, so crossed bounds collapse onto it: in 2024, a
    // stored 2010 to 2000 gives 2010 and 2010.
    out.high = int(std::clamp<double>(std::round(to), out.low, top));
    return out;
}

FilterMap applyYearSlider(const FilterMap& map, double low, double high, int currentYear)
{
    FilterMap out = map;
    const long lowYear = std::lround(low);
    const long highYear = std::lround(high);
    if (lowYear > kFiltersFirstYear)
        out.set(kYearFrom, QString::number(lowYear));
    else
        out.remove(kYearFrom);
    // A thumb at 2023.6 rounds to 2024 and, when that is the current year, counts as the end of
    // the track, so the upper bound is dropped.
    if (high >= currentYear || highYear >= currentYear)
        out.remove(kYearTo);
    else
        out.set(kYearTo, QString::number(highYear));
    return out;
}

QList<RangeOption> yearPresets(int currentYear)
{
    const QString year = QString::number(currentYear);
    // Bounds are text because they are compared exactly with the map's strings. The second preset
    // counts the current year as one of its five: 2024 gives 2020 with no upper bound.
    return {
        {year, QStringLiteral("امسال"), year},
        {QString::number(currentYear - 4), QStringLiteral("۵ سال اخیر"), std::nullopt},
        {QStringLiteral("2010"), QStringLiteral("دهه‌ی ۲۰۱۰"), QStringLiteral("2019")},
        {QStringLiteral("2000"), QStringLiteral("دهه‌ی ۲۰۰۰"), QStringLiteral("2009")},
        {QStringLiteral("1990"), QStringLiteral("دهه‌ی ۹۰"), QStringLiteral("1999")},
        {std::nullopt, QStringLiteral("کلاسیک"), QStringLiteral("1989")},
    };
}

FilterMap rangeOptionTap(const FilterMap& map, const QList<RangeOption>& options, int index, const QString& minKey,
                         const QString& maxKey)
{
    if (index < 0 || index >= options.size())
        return map;
    const RangeOption& option = options[index];
    const bool selected = map.value(minKey) == option.min && map.value(maxKey) == option.max;
    // Both keys go first because an option may hold just one bound. Otherwise an upper 1989 left
    // from the last preset would combine with the lower 2020 of the second.
    FilterMap out = map.without(minKey).without(maxKey);
    if (!selected) {
        if (option.min)
            out.set(minKey, *option.min);
        if (option.max)
            out.set(maxKey, *option.max);
    }
    return out;
}

double ratingSliderValue(const FilterMap& map)
{
    return std::clamp(numberOf(map, kMinRating).value_or(0.0), 0.0, kRatingMax);
}

FilterMap applyRatingSlider(const FilterMap& map, double value)
{
    FilterMap out = map.without(kMinRating);
    // The slider moves in halves.
    const double snapped = std::clamp(std::round(value * 2) / 2, 0.0, kRatingMax);
    if (snapped <= 0)
        return out;
    if (snapped == std::floor(snapped))
        out.set(kMinRating, QString::number(int(snapped)));
    else
        out.set(kMinRating, QString::number(snapped, 'f', 1));
    return out;
}

FilterMap applyKind(const FilterMap& map, const QString& kind)
{
    FilterMap out = map.without(QStringLiteral("kind"));
    if (!kind.isEmpty())
        out.set(QStringLiteral("kind"), kind);
    // Bounds that belong to the other kind would stay in the map and narrow the new search. An
    // empty kind keeps both pairs.
    if (kind == QLatin1String("movie"))
        out = out.without(QStringLiteral("seasons_min")).without(QStringLiteral("seasons_max"));
    else if (kind == QLatin1String("series"))
        out = out.without(QStringLiteral("duration_min")).without(QStringLiteral("duration_max"));
    return out;
}

FilterMap applyGenreMode(const FilterMap& map, const QString& mode)
{
    FilterMap out = map.without(QStringLiteral("genre_mode"));
    if (!mode.isEmpty())
        out.set(QStringLiteral("genre_mode"), mode);
    return out;
}

QList<Genre> shownSheetGenres(const QList<Genre>& visible, const FilterMap& map, bool expanded)
{
    if (expanded)
        return visible;
    const QStringList included = csvValues(map, QStringLiteral("genre"));
    const QStringList excluded = csvValues(map, QStringLiteral("exclude_genre"));
    QList<Genre> out;
    // A chosen genre past the limit is kept so that its choice stays visible. The list's order
    // holds: a single chosen genre at index 20 comes fifteenth.
    for (qsizetype i = 0; i < visible.size(); ++i)
        if (i < kFiltersCollapsedGenres || included.contains(visible[i].slug) || excluded.contains(visible[i].slug))
            out.append(visible[i]);
    return out;
}

QString genresToggleLabel(int visibleCount, bool expanded)
{
    if (expanded)
        return QStringLiteral("نمایش کمتر");
    return QStringLiteral("همه‌ی ژانر‌ها (") + formatPersianDigits(visibleCount) + QLatin1Char(')');
}

QString filtersApplyLabel(std::optional<int> total)
{
    // An unknown total is not the same as 0: it gets a neutral label, while 0 says that nothing
    // was found.
    if (!total)
        return QStringLiteral("نمایش نتایج");
    if (*total > 0)
        return QStringLiteral("نمایش ") + formatPersianDigits(*total) + QStringLiteral(" نتیجه");
    return QStringLiteral("نتیجه‌ای نیست");
}

QString filtersHeaderLine(const FilterMap& map, const QList<Genre>& genres)
{
    // Chips are counted, not keys: two genres count as two, a pair of year bounds as one.
    const qsizetype count = activeFilterChips(map, genres).size();
    if (count == 0)
        return QStringLiteral("هنوز چیزی انتخاب نشده");
    return formatPersianDigits(int(count)) + QStringLiteral(" فیلتر فعال");
}

QString yearBadgeText(const FilterMap& map, int currentYear)
{
    if (!map.contains(kYearFrom) && !map.contains(kYearTo))
        return QString();
    // One stored bound is enough to show both ends: year_from 2000 alone, in 2024, reads 2000 to
    // 2024.
    const YearSliderValues values = yearSliderValues(map, currentYear);
    return formatPersianDigits(values.low) + QStringLiteral(" – ") + formatPersianDigits(values.high);
}

QString ratingBadgeText(const FilterMap& map)
{
    if (ratingSliderValue(map) == 0)
        return QString();
    return formatPersianDigits(map.text(kMinRating)) + QLatin1Char('+');
}

QueryMap countProbeQuery(const QString& query, const FilterMap& map)
{
    QueryMap out;
    if (!query.isEmpty())
        out.emplace_back(QStringLiteral("q"), query);
    for (const FilterMap::Entry& e : map.entries())
        out.emplace_back(e.first, e.second);
    out.emplace_back(QStringLiteral("limit"), QStringLiteral("1"));
    return out;
}
