#pragma once
// The vocabulary of the catalogue search's filters: the keys of the filter
// map and the form of their values, the pure operations that read and change
// such a map, the genres offered as chips, and the active filters with their
// labels. No operation changes the map it is given: each returns a new one.
#include "catalogue/search/filter_map.h"
#include "core/models/home_feed.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// Country code → label, in the order the filters offer them.
const QList<QPair<QString, QString>>& countryNames();
// Age group → label: "family", "teen", "adult".
const QList<QPair<QString, QString>>& ageGroupNames();

// The two bounds of a range filter and its label; an absent bound means
// that key is absent.
struct RangeOption
{
    std::optional<QString> min;
    QString label;
    std::optional<QString> max;
    bool operator==(const RangeOption&) const = default;
};

// "duration_min" and "duration_max" in minutes.
const QList<RangeOption>& durationOptions();
// "seasons_min" and "seasons_max".
const QList<RangeOption>& seasonOptions();

// The key's value split at ",": non-empty parts in their order, each once, untrimmed.
QStringList csvValues(const FilterMap& map, const QString& key);
// The key removed when the values are empty, else set to them joined by ",".
FilterMap withCsvValues(const FilterMap& map, const QString& key, const QStringList& values);
// The value removed from the key's values when it is there, else appended.
FilterMap toggleCsvValue(const FilterMap& map, const QString& key, const QString& value);
// The key removed when it holds exactly the value, else set to it.
FilterMap toggleFilterValue(const FilterMap& map, const QString& key, const QString& value);
// A genre chip's tap: neutral → included → excluded → neutral.
FilterMap cycleGenreChoice(const FilterMap& map, const QString& slug);

// The genres offered as chips, in order: at least 20 titles, not named
// "نامشخص", and neither "science-fiction" nor "sports".
QList<Genre> visibleGenres(const QList<Genre>& genres);

// One active filter: its label and the map without it.
struct FilterChip
{
    QString label;
    FilterMap without;
    bool operator==(const FilterChip&) const = default;
};

// The active filters in their fixed order (kind, genres, excluded genres,
// countries, age groups, years, rating, quality, duration, seasons, dubbed,
// subtitled); "genre_mode" has no chip.
QList<FilterChip> activeFilterChips(const FilterMap& map, const QList<Genre>& genres);

// The first option whose bounds equal the map's values of the two keys (an
// absent value matching only an absent bound), or none.
std::optional<RangeOption> rangeOptionMatch(const FilterMap& map, const QList<RangeOption>& options,
                                            const QString& minKey, const QString& maxKey);
