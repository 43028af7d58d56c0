// The search filter model on its cases: comma lists, toggles, the genre
// chip's three states, the chips offered, the labels of active filters and
// the range options. Every operation leaves its argument as it was.
#include "catalogue/search/search_filters.h"
#include "kit/text/persian.h"

#include <QTest>

// Each case writes filter maps as short query-like strings, runs one function of the filter model
// and compares the outcome, mostly in the same string form. m() builds the map from the string and
// text() writes it back in entry order, so a comparison pins the order of keys as well as their
// values. Slots ending in _data supply rows that the slot of the same base name fetches by column
// name, so a renamed column must be changed in both. No case shares state with another; each
// builds its own maps.
Q_DECLARE_METATYPE(FilterMap)

namespace {
// "k=v&k2=v2" → a map in that order; "" → the empty map.
FilterMap m(const QString& text)
{
    // Splitting an empty string still yields one empty part, which would set an empty key; the
    // early return keeps "" as the map without entries.
    FilterMap out;
    if (text.isEmpty())
        return out;
    // The value is everything after the first equals sign, so it may hold further ones; a part
    // without the sign gets an empty value.
    for (const QString& part : text.split(QLatin1Char('&')))
        out.set(part.section(QLatin1Char('='), 0, 0), part.section(QLatin1Char('='), 1));
    return out;
}

QString text(const FilterMap& map)
{
    // An empty map joins to an empty string, which compares equal to the QString() expected where
    // the last key goes.
    QStringList parts;
    for (const auto& [k, v] : map.entries())
        parts << k + QLatin1Char('=') + v;
    return parts.join(QLatin1Char('&'));
}

QList<Genre> genres()
{
    // The drama entry has an English name on purpose of the chip rows: they expect the Persian
    // label, so the name has to pass through translation. Western is absent here, which makes its
    // row fall back to the slug.
    return {{QStringLiteral("drama"), QStringLiteral("Drama"), 40}, {QStringLiteral("mystery"), QStringLiteral("معمایی"), 25}};
}
} // namespace

class TestSearchFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commaLists()
    {
        // Holds empty items and a repeated "a": reading drops the empties and keeps the first of
        // each repeat, giving a, b, c.
        const FilterMap map = m("genre=a,,b,a,,c&kind=movie");
        QCOMPARE(csvValues(map, "genre"), QStringList({"a", "b", "c"}));
        QCOMPARE(csvValues(map, "country"), QStringList());
        QCOMPARE(csvValues(m("genre= a ,a"), "genre"), QStringList({" a ", "a"})); // parts are not trimmed
        // Toggling rewrites the value without empty items and repeats, in place.
        QCOMPARE(text(toggleCsvValue(map, "genre", "b")), QStringLiteral("genre=a,c&kind=movie"));
        // A value not yet in the list is added at its end, and the old repeats still collapse:
        // a,,b,a,,c plus d becomes a,b,c,d.
        QCOMPARE(text(toggleCsvValue(map, "genre", "d")), QStringLiteral("genre=a,b,c,d&kind=movie"));
        QCOMPARE(text(map), QStringLiteral("genre=a,,b,a,,c&kind=movie")); // the argument stays
        // The last one goes with its key; the map never holds an empty value.
        QCOMPARE(text(toggleCsvValue(m("kind=series&genre=a"), "genre", "a")), QStringLiteral("kind=series"));
        // An empty list removes the key altogether, and as it was the only one the map ends up
        // empty.
        QCOMPARE(text(withCsvValues(m("genre=a"), "genre", {})), QString());
        QCOMPARE(text(withCsvValues(m("kind=movie"), "age", {"teen", "adult"})), QStringLiteral("kind=movie&age=teen,adult"));
    }

    void toggles_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("set") << "" << "dubbed=true";
        QTest::newRow("the same value clears") << "dubbed=true" << "";
        // Only an equal value clears the key. Here "yes" differs from "true", so it is
        // overwritten, and dubbed keeps its place before kind.
        QTest::newRow("another value is replaced in place") << "dubbed=yes&kind=movie" << "dubbed=true&kind=movie";
    }
    void toggles()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(text(toggleFilterValue(m(before), "dubbed", "true")), after);
    }

    void genreChipCycles()
    {
        // The other genre x is there to show that the taps on "a" leave it alone through the whole
        // cycle.
        const FilterMap start = m("kind=movie&genre=x");
        const FilterMap included = cycleGenreChoice(start, "a");
        QCOMPARE(text(included), QStringLiteral("kind=movie&genre=x,a"));
        const FilterMap excluded = cycleGenreChoice(included, "a");
        QCOMPARE(text(excluded), QStringLiteral("kind=movie&genre=x&exclude_genre=a"));
        // The third tap removes "a" from exclude_genre; with nothing left in it that key goes too,
        // which is what makes the map equal to the start again.
        QCOMPARE(cycleGenreChoice(excluded, "a"), start);
        // Present in both: neutral in one tap.
        QCOMPARE(text(cycleGenreChoice(m("genre=a&exclude_genre=a,b"), "a")), QStringLiteral("exclude_genre=b"));
    }

    void visibleGenres()
    {
        // Drama at 20 stays while short at 19 goes, which pins the limit. Unknown, science-fiction
        // and sports go in spite of their higher numbers, so those slugs are left out whatever
        // their size, while sci-fi stays.
        const QList<Genre> all{{"drama", "درام", 20},          {"short", "کوتاه", 19},
                               {"unknown", "نامشخص", 80},      {"science-fiction", "علمی", 50},
                               {"sports", "ورزشی", 50},         {"sci-fi", "علمی تخیلی", 33}};
        QStringList slugs;
        // The leading colons are needed: inside the class the slot of the same name hides the free
        // function.
        for (const Genre& g : ::visibleGenres(all))
            slugs << g.slug;
        QCOMPARE(slugs, QStringList({"drama", "sci-fi"}));
    }

    void genreLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        // The lookup ignores case and outer spaces, and the space inside the name leads to the
        // same label as the slug sci-fi would suggest.
        QTest::newRow("capitals and spaces") << "  Science Fiction " << "علمی تخیلی";
        QTest::newRow("darma") << "darma" << "درام";
        QTest::newRow("thriller") << "THRILLER" << "هیجان\u200Cانگیز";
        // A name without a translation comes back exactly as given, so trimming may serve the
        // lookup but must not reach the result.
        QTest::newRow("missing, spaces kept") << " Noir " << " Noir ";
    }
    void genreLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(genreLabel(name), label);
    }

    void chips_data()
    {
        // Labels and withouts run in parallel: the entry at one position in withouts is the map
        // left once the chip at that position in labels is removed.
        QTest::addColumn<QString>("map");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("withouts");
        QTest::newRow("kind") << "kind=series" << QStringList{"سریال\u200Cها"} << QStringList{""};
        // A value with no known label gives no chip for kind, whereas an unknown country, as zz
        // below, is shown by its code.
        QTest::newRow("unknown kind") << "kind=anime" << QStringList{} << QStringList{};
        QTest::newRow("genres by name, else by slug")
            << "genre=drama,western&genre_mode=any"
            << QStringList{"درام", "وسترن"} << QStringList{"genre=western&genre_mode=any", "genre=drama&genre_mode=any"};
        QTest::newRow("excluded genre") << "exclude_genre=mystery" << QStringList{"بدون معمایی"} << QStringList{""};
        QTest::newRow("countries and ages") << "country=kr,zz&age=teen"
                                            << QStringList{"کره جنوبی", "zz", "نوجوان (۱۳+)"}
                                            << QStringList{"country=zz&age=teen", "country=kr&age=teen", "country=kr,zz"};
        // Both bounds share a single chip, so removing it has to take both keys; equal bounds, as
        // in the next row, read as one year.
        QTest::newRow("two years") << "year_from=2010&year_to=2020" << QStringList{"۲۰۱۰ تا ۲۰۲۰"} << QStringList{""};
        QTest::newRow("one year") << "year_from=2020&year_to=2020" << QStringList{"سال ۲۰۲۰"} << QStringList{""};
        QTest::newRow("up to a year") << "year_to=1999" << QStringList{"تا سال ۱۹۹۹"} << QStringList{""};
        QTest::newRow("from a year") << "year_from=1999" << QStringList{"از سال ۱۹۹۹"} << QStringList{""};
        QTest::newRow("half a rating") << "min_rating=7.5" << QStringList{"امتیاز ۷٫۵+"} << QStringList{""};
        QTest::newRow("quality") << "qualities=1080p" << QStringList{"۱۰۸۰p"} << QStringList{""};
        QTest::newRow("duration option") << "duration_min=90&duration_max=120" << QStringList{"۹۰ تا ۱۲۰ دقیقه"}
                                         << QStringList{""};
        // A duration chip needs both bounds to fit one option. 90 to 120 is an option, 90 with no
        // upper bound is not, so nothing is shown.
        QTest::newRow("duration bound of no option") << "duration_min=90" << QStringList{} << QStringList{};
        QTest::newRow("one season") << "seasons_max=1" << QStringList{"تک\u200Cفصلی"} << QStringList{""};
        // The chips come dubbed first although the map holds subbed first; each remaining map
        // belongs to its chip, not to the map's order.
        QTest::newRow("dubbed and subtitled") << "subbed=true&dubbed=true" << QStringList{"دوبله", "زیرنویس\u200Cدار"}
                                              << QStringList{"subbed=true", "dubbed=true"};
        QTest::newRow("only the genre mode") << "genre_mode=any" << QStringList{} << QStringList{};
        // Chips follow kind, year, dubbed, while the maps left behind keep the order in which the
        // filters were set.
        QTest::newRow("fixed order") << "dubbed=true&year_to=2000&kind=movie"
                                     << QStringList{"فیلم\u200Cها", "تا سال ۲۰۰۰", "دوبله"}
                                     << QStringList{"dubbed=true&year_to=2000", "dubbed=true&kind=movie",
                                                    "year_to=2000&kind=movie"};
    }
    void chips()
    {
        QFETCH(QString, map);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, withouts);
        // Both lists grow in the same pass, so their positions stay paired for the two
        // comparisons.
        QStringList gotLabels, gotWithouts;
        for (const FilterChip& chip : activeFilterChips(m(map), genres())) {
            gotLabels << chip.label;
            gotWithouts << text(chip.without);
        }
        QCOMPARE(gotLabels, labels);
        QCOMPARE(gotWithouts, withouts);
    }

    void rangeOptions()
    {
        QCOMPARE(rangeOptionMatch(m("duration_min=121"), durationOptions(), "duration_min", "duration_max")->label,
                 QStringLiteral("بیشتر از ۲ ساعت"));
        // A match needs both bounds to agree: 121 alone is the open-ended option, but the added
        // upper bound of 200 fits none.
        QVERIFY(!rangeOptionMatch(m("duration_min=121&duration_max=200"), durationOptions(), "duration_min",
                                  "duration_max"));
        // With neither bound set there is no match, so an unfiltered map selects no option.
        QVERIFY(!rangeOptionMatch(m(""), seasonOptions(), "seasons_min", "seasons_max"));
        QCOMPARE(rangeOptionMatch(m("seasons_min=2&seasons_max=3"), seasonOptions(), "seasons_min", "seasons_max")->label,
                 QStringLiteral("۲ تا ۳ فصل"));
        QCOMPARE(countryNames().size(), 14);
        QCOMPARE(countryNames().first().first, QStringLiteral("us"));
        QCOMPARE(ageGroupNames().last().second, QStringLiteral("بزرگسال"));
    }
};

QTEST_GUILESS_MAIN(TestSearchFilters)
#include "tst_search_filters.moc"
