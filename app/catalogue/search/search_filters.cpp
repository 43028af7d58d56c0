/*
 * Reads and rewrites search filters kept as text in a map, and lists the active ones as removable
 * chips. Keys with several values go through csvValues and withCsvValues, which tidy the list and
 * remove the key along with its last value. Range filters are pairs of keys matched as a whole
 * against fixed options. Each chip carries the complete map that remains once it is removed,
 * computed from the map passed in, so the chips must be built again after any change to the
 * filters.
 */
#include "catalogue/search/search_filters.h"
#include "kit/text/persian.h"

namespace {
const QString kComma = QStringLiteral(",");

// A key missing from the table is returned as its own label, so an unknown code still gets a chip
// and can be removed.
QString labelIn(const QList<QPair<QString, QString>>& table, const QString& key)
{
    for (const auto& [k, label] : table)
        if (k == key)
            return label;
    return key;
}

// The label of a genre slug: its name in the list, else the slug, through genreLabel.
QString genreChipLabel(const QString& slug, const QList<Genre>& genres)
{
    for (const Genre& g : genres)
        if (g.slug == slug)
            return genreLabel(g.name);
    return genreLabel(slug);
}

// A pair that equals no option adds no chip, as with a duration of 60 to 100. Each duration and
// season option has at least one bound, so a map with neither key adds none either.
void addRangeChip(QList<FilterChip>& chips, const FilterMap& map, const QList<RangeOption>& options,
                  const QString& minKey, const QString& maxKey)
{
    if (const std::optional<RangeOption> option = rangeOptionMatch(map, options, minKey, maxKey))
        chips.append({option->label, map.without(minKey).without(maxKey)});
}
} // namespace

const QList<QPair<QString, QString>>& countryNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers may hold it.
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("us"), QStringLiteral("آمریکا")},    {QStringLiteral("ir"), QStringLiteral("ایران")},
        {QStringLiteral("kr"), QStringLiteral("کره جنوبی")}, {QStringLiteral("gb"), QStringLiteral("بریتانیا")},
        {QStringLiteral("tr"), QStringLiteral("ترکیه")},     {QStringLiteral("in"), QStringLiteral("هند")},
        {QStringLiteral("jp"), QStringLiteral("ژاپن")},      {QStringLiteral("fr"), QStringLiteral("فرانسه")},
        {QStringLiteral("de"), QStringLiteral("آلمان")},     {QStringLiteral("es"), QStringLiteral("اسپانیا")},
        {QStringLiteral("it"), QStringLiteral("ایتالیا")},   {QStringLiteral("cn"), QStringLiteral("چین")},
        {QStringLiteral("ca"), QStringLiteral("کانادا")},    {QStringLiteral("au"), QStringLiteral("استرالیا")},
    };
    return names;
}

const QList<QPair<QString, QString>>& ageGroupNames()
{
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("family"), QStringLiteral("خانوادگی")},
        {QStringLiteral("teen"), QStringLiteral("نوجوان (۱۳+)")},
        {QStringLiteral("adult"), QStringLiteral("بزرگسال")},
    };
    return names;
}

const QList<RangeOption>& durationOptions()
{
    // For whole minutes the options neither overlap nor leave a gap: up to 89, 90 to 120, and from
    // 121.
    static const QList<RangeOption> options = {
        {std::nullopt, QStringLiteral("کوتاه\u200Cتر از ۹۰ دقیقه"), QStringLiteral("89")},
        {QStringLiteral("90"), QStringLiteral("۹۰ تا ۱۲۰ دقیقه"), QStringLiteral("120")},
        {QStringLiteral("121"), QStringLiteral("بیشتر از ۲ ساعت"), std::nullopt},
    };
    return options;
}

const QList<RangeOption>& seasonOptions()
{
    // The ranges meet in the same way: 1 season, 2 to 3, and from 4.
    static const QList<RangeOption> options = {
        {std::nullopt, QStringLiteral("تک\u200Cفصلی"), QStringLiteral("1")},
        {QStringLiteral("2"), QStringLiteral("۲ تا ۳ فصل"), QStringLiteral("3")},
        {QStringLiteral("4"), QStringLiteral("۴ فصل و بیشتر"), std::nullopt},
    };
    return options;
}

QStringList csvValues(const FilterMap& map, const QString& key)
{
    QStringList out;
    // Splitting an empty text yields one empty part, which the test drops, so the result is an
    // empty list. A value of "a,,b,a" gives a and b.
    for (const QString& part : map.text(key).split(QLatin1Char(',')))
        if (!part.isEmpty() && !out.contains(part))
            out.append(part);
    return out;
}

FilterMap withCsvValues(const FilterMap& map, const QString& key, const QStringList& values)
{
    // Joining an empty list would store an empty text under the key instead of removing it.
    if (values.isEmpty())
        return map.without(key);
    return map.with(key, values.join(kComma));
}

FilterMap toggleCsvValue(const FilterMap& map, const QString& key, const QString& value)
{
    // The list is read tidied and written back whole, so a toggle also cleans up the other values:
    // adding c to "a,,b,a" stores "a,b,c".
    QStringList values = csvValues(map, key);
    if (values.contains(value))
        values.removeAll(value);
    else
        values.append(value);
    return withCsvValues(map, key, values);
}

FilterMap toggleFilterValue(const FilterMap& map, const QString& key, const QString& value)
{
    // An absent key equals no value, not even an empty one, so the first tap sets the key and a
    // second tap with the same value removes it.
    if (map.value(key) == value)
        return map.without(key);
    return map.with(key, value);
}

FilterMap cycleGenreChoice(const FilterMap& map, const QString& slug)
{
    const QString genre = QStringLiteral("genre");
    const QString excluded = QStringLiteral("exclude_genre");
    // The inner call takes the slug out of the included genres and the outer one adds it to the
    // excluded. For a slug found in both lists, the outer call takes it out as well, which leaves
    // it neutral.
    if (csvValues(map, genre).contains(slug))
        return toggleCsvValue(toggleCsvValue(map, genre, slug), excluded, slug);
    if (csvValues(map, excluded).contains(slug))
        return toggleCsvValue(map, excluded, slug);
    return toggleCsvValue(map, genre, slug);
}

QList<Genre> visibleGenres(const QList<Genre>& genres)
{
    QList<Genre> out;
    for (const Genre& g : genres) {
        // A name from the service, compared without zero-width non-joiners.
        if (g.titles < 20 || QString(g.name).remove(QChar(0x200C)) == QStringLiteral("نامشخص"))
            continue;
        if (g.slug == QLatin1String("science-fiction") || g.slug == QLatin1String("sports"))
            continue;
        out.append(g);
    }
    return out;
}

QList<FilterChip> activeFilterChips(const FilterMap& map, const QList<Genre>& genres)
{
    QList<FilterChip> chips;

    const std::optional<QString> kind = map.value(QStringLiteral("kind"));
    // An absent kind equals neither literal, and a value other than these two adds no chip.
    if (kind == QLatin1String("movie"))
        chips.append({QStringLiteral("فیلم\u200Cها"), map.without(QStringLiteral("kind"))});
    else if (kind == QLatin1String("series"))
        chips.append({QStringLiteral("سریال\u200Cها"), map.without(QStringLiteral("kind"))});

    // The slug comes from the list itself, so this toggle can only remove it. With "drama,comedy",
    // the map of the drama chip keeps comedy.
    for (const QString& slug : csvValues(map, QStringLiteral("genre")))
        chips.append({genreChipLabel(slug, genres), toggleCsvValue(map, QStringLiteral("genre"), slug)});
    for (const QString& slug : csvValues(map, QStringLiteral("exclude_genre")))
        chips.append({QStringLiteral("بدون ") + genreChipLabel(slug, genres),
                      toggleCsvValue(map, QStringLiteral("exclude_genre"), slug)});
    for (const QString& code : csvValues(map, QStringLiteral("country")))
        chips.append({labelIn(countryNames(), code), toggleCsvValue(map, QStringLiteral("country"), code)});
    for (const QString& group : csvValues(map, QStringLiteral("age")))
        chips.append({labelIn(ageGroupNames(), group), toggleCsvValue(map, QStringLiteral("age"), group)});

    const std::optional<QString> from = map.value(QStringLiteral("year_from"));
    const std::optional<QString> to = map.value(QStringLiteral("year_to"));
    // The two year keys share one chip, and closing it drops both. The bounds are compared as
    // text: 2010 and 2010 read as a single year, 2010 and 2019 as a span.
    if (from || to) {
        QString label;
        if (!from)
            label = QStringLiteral("تا سال ") + *to;
        else if (!to)
            label = QStringLiteral("از سال ") + *from;
        else if (*from == *to)
            label = QStringLiteral("سال ") + *from;
        else
            label = *from + QStringLiteral(" تا ") + *to;
        // Digits are converted once the label is complete, so one call covers both years in each
        // of the four forms.
        chips.append({formatPersianDigits(label), map.without(QStringLiteral("year_from")).without(QStringLiteral("year_to"))});
    }

    if (const std::optional<QString> rating = map.value(QStringLiteral("min_rating")))
        chips.append({QStringLiteral("امتیاز ") + formatPersianDigits(*rating) + QLatin1Char('+'),
                      map.without(QStringLiteral("min_rating"))});
    // The value is not split at commas as genres are: it makes one chip, and closing that removes
    // the whole value.
    if (const std::optional<QString> quality = map.value(QStringLiteral("qualities")))
        chips.append({formatPersianDigits(*quality), map.without(QStringLiteral("qualities"))});

    addRangeChip(chips, map, durationOptions(), QStringLiteral("duration_min"), QStringLiteral("duration_max"));
    addRangeChip(chips, map, seasonOptions(), QStringLiteral("seasons_min"), QStringLiteral("seasons_max"));

    // The presence of the key makes this filter active, whatever text it holds; the same goes for
    // the next one.
    if (map.contains(QStringLiteral("dubbed")))
        chips.append({QStringLiteral("دوبله"), map.without(QStringLiteral("dubbed"))});
    if (map.contains(QStringLiteral("subbed")))
        chips.append({QStringLiteral("زیرنویس\u200Cدار"), map.without(QStringLiteral("subbed"))});
    return chips;
}

std::optional<RangeOption> rangeOptionMatch(const FilterMap& map, const QList<RangeOption>& options,
                                            const QString& minKey, const QString& maxKey)
{
    const std::optional<QString> min = map.value(minKey);
    const std::optional<QString> max = map.value(maxKey);
    // The two bounds must both match, as text. A lower bound of 121 with an upper one of 200 does
    // not match the open-ended option, and "090" does not match "90".
    for (const RangeOption& option : options)
        if (option.min == min && option.max == max)
            return option;
    return std::nullopt;
}
