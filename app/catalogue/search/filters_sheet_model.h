#pragma once
// The filters sheet's rules over a working filter map: the year and rating
// sliders, the year presets, range option taps, the kind choice with what it
// removes, the genre group's shown chips, the header's line, the apply
// button's label and the count probe's query. Every operation returns a new map.
#include "catalogue/search/search_filters.h"
#include "core/service/api_client.h"

#include <QList>
#include <QString>
#include <optional>

// The window is wide from this width: the dialog and the two-column groups.
inline constexpr int kFiltersWideFrom = 760;
// The room the filters dialog leaves on each side of the window.
inline constexpr int kFiltersDialogMargin = 24;
inline constexpr int kFiltersFirstYear = 1950;
// The genre group shows this many genres until it is expanded.
inline constexpr int kFiltersCollapsedGenres = 14;

struct YearSliderValues
{
    int low = kFiltersFirstYear;
    int high = kFiltersFirstYear;
    bool operator==(const YearSliderValues&) const = default;
};

// The thumbs for the map: "year_from" (1950 when absent or unreadable) in
// 1950..Y, "year_to" (Y when absent or unreadable) in low..Y.
YearSliderValues yearSliderValues(const FilterMap& map, int currentYear);
// The map after the slider moved to low and high: a bound at its end of the
// track removes its key, any other sets it to the nearest whole year.
FilterMap applyYearSlider(const FilterMap& map, double low, double high, int currentYear);
// The year presets for the current year Y.
QList<RangeOption> yearPresets(int currentYear);

// A tap on option `index` of a range's chips: both keys go; an option that
// was not selected then sets the bounds it has.
FilterMap rangeOptionTap(const FilterMap& map, const QList<RangeOption>& options, int index, const QString& minKey,
                         const QString& maxKey);

inline constexpr double kRatingMax = 9;
// "min_rating" read as a number in 0..9 (0 when absent or unreadable).
double ratingSliderValue(const FilterMap& map);
// "min_rating" for the slider's value: removed at 0, the whole number's
// digits when whole, else the decimal text.
FilterMap applyRatingSlider(const FilterMap& map, double value);

// The kind choice ("" for every kind): films lose the season bounds, series
// the duration bounds.
FilterMap applyKind(const FilterMap& map, const QString& kind);
// The genre mode choice ("" or "any").
FilterMap applyGenreMode(const FilterMap& map, const QString& mode);

// The genres the sheet's genre group shows: every visible genre when
// expanded, else the first 14 and any later one the map includes or excludes.
QList<Genre> shownSheetGenres(const QList<Genre>& visible, const FilterMap& map, bool expanded);
// The genre group's show-more button.
QString genresToggleLabel(int visibleCount, bool expanded);

// The apply button: no total, a count, or none found.
QString filtersApplyLabel(std::optional<int> total);
// The header's line under "فیلترها".
QString filtersHeaderLine(const FilterMap& map, const QList<Genre>& genres);
// The year badge while the map holds a year bound, else "".
QString yearBadgeText(const FilterMap& map, int currentYear);
// The rating badge while the rating is not 0, else "".
QString ratingBadgeText(const FilterMap& map);

// The count probe's query: "q" when the text is not empty, the working map,
// then "limit" "1"; no sort and no offset.
QueryMap countProbeQuery(const QString& query, const FilterMap& map);
