// The search page's and the filters sheet's rules: the query map's order,
// the sort label, the history list, the sliders, presets, range taps, the
// kind removals, the genre chips shown while collapsed and the sheet's texts.
#include "core/state/app_state.h"
#include "core/state/search_history_store.h"
#include "catalogue/search/filters_sheet_model.h"
#include "catalogue/search/search_query.h"

#include <QtTest>

namespace {
// The rules behind the search page and its filters sheet are checked as plain functions: a map, a
// text or a list goes in, and the new value is compared with the expected one. mapOf turns a flat
// list into a filter map by taking the strings two at a time as key and value; a last string
// without a partner is ignored. Data rows carry such flat lists and the slots convert them. The
// current year is passed in as 2026 and not read from the clock, so the year cases give the same
// result on any day.
FilterMap mapOf(const QStringList& flat)
{
    FilterMap out;
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        out.set(flat[i], flat[i + 1]);
    return out;
}

QList<Genre> genresNamed(int count)
{
    // Slugs count up from g0, so a slug tells its position in the list and the order of a result
    // can be checked by name.
    QList<Genre> out;
    for (int i = 0; i < count; ++i)
        out.append(Genre{QStringLiteral("g%1").arg(i), QStringLiteral("genre %1").arg(i), 25});
    return out;
}

// Built from its code point because the character is invisible in the source.
const QString zwnj = QString(QChar(0x200C));
} // namespace

class TestSearchRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queryMapOrder()
    {
        const FilterMap filters = mapOf({"kind", "movie", "genre", "drama,crime"});
        QCOMPARE(searchQueryOf("matrix", "rating", filters),
                 mapOf({"q", "matrix", "sort", "rating", "kind", "movie", "genre", "drama,crime"}));
        // An empty text or sort adds no key at all, so the filters come back unchanged rather than
        // with an empty q in front.
        QCOMPARE(searchQueryOf(QString(), QString(), filters), filters);
        QVERIFY(!hasSearchInput(QString(), QString(), FilterMap()));
        // A sort on its own already counts as input, even with no text and no filters.
        QVERIFY(hasSearchInput(QString(), "year", FilterMap()));
        // The random pick never carries the text.
        QCOMPARE(randomPickQuery("views", filters),
                 (QueryMap{{"sort", "views"}, {"kind", "movie"}, {"genre", "drama,crime"}}));
    }

    void sortLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("label");
        // With no sort key the label depends on the text: empty text gives the default label, any
        // text as in the next row gives the relevance one.
        QTest::newRow("default") << QString() << QString() << QStringLiteral("پیش‌فرض");
        QTest::newRow("relevant") << QString() << "x" << QStringLiteral("مرتبط‌ترین");
        QTest::newRow("latest, no text") << "latest" << QString() << QStringLiteral("تازه به‌روزشده");
        QTest::newRow("oldest") << "oldest" << "x" << QStringLiteral("قدیمی‌ترین");
    }
    void sortLabels()
    {
        QFETCH(QString, key);
        QFETCH(QString, query);
        QFETCH(QString, label);
        QCOMPARE(sortLabel(key, query), label);
    }

    void historyRules_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        // Length is judged after trimming: " a " is one character, so the list stays as it was.
        QTest::newRow("too short") << QStringList{"ab"} << " a " << QStringList{"ab"};
        QTest::newRow("trimmed, first") << QStringList{"ab"} << "  matrix " << QStringList{"matrix", "ab"};
        // The older spelling is found regardless of case and removed, and the new spelling goes to
        // the front, so the list holds the search once, as last typed.
        QTest::newRow("other case replaces") << QStringList{"x1", "Matrix"} << "MATRIX" << QStringList{"MATRIX", "x1"};
        QTest::newRow("joiner ignored") << QStringList{QStringLiteral("فیلم") + zwnj + QStringLiteral("ها")}
                                        << QStringLiteral("فیلمها") << QStringList{QStringLiteral("فیلمها")};
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QStringLiteral("q%1").arg(i);
        // The new entry takes the first place and q0 to q8 follow; q9, the oldest, falls off.
        QStringList capped = QStringList{"new"} + ten.mid(0, 9);
        QTest::newRow("cap of 10") << ten << "new" << capped;
    }
    void historyRules()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        QCOMPARE(searchHistoryWith(before, text), after);
    }

    void historyRemoval()
    {
        // Only the first match is removed; the second "a1" stays.
        QCOMPARE(searchHistoryWithout({"a1", "b2", "a1"}, "a1"), (QStringList{"b2", "a1"}));
        // Removal is exact about case, unlike adding, where "MATRIX" replaces "Matrix".
        QCOMPARE(searchHistoryWithout({"Abc"}, "abc"), QStringList{"Abc"});
    }

    void yearSlider_data()
    {
        QTest::addColumn<QStringList>("map");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("empty") << QStringList{} << 1950 << 2026;
        // Values that are not numbers are treated like missing ones, so each handle rests at its
        // end of the scale.
        QTest::newRow("unreadable") << QStringList{"year_from", "x", "year_to", "y"} << 1950 << 2026;
        QTest::newRow("clamped") << QStringList{"year_from", "1900", "year_to", "3000"} << 1950 << 2026;
        // The lower bound wins: 1990 is raised to 2000, so the handles meet and never cross.
        QTest::newRow("upper below lower") << QStringList{"year_from", "2000", "year_to", "1990"} << 2000 << 2000;
    }
    void yearSlider()
    {
        QFETCH(QStringList, map);
        QFETCH(int, low);
        QFETCH(int, high);
        QCOMPARE(yearSliderValues(mapOf(map), 2026), (YearSliderValues{low, high}));
    }

    void yearSliderMoves()
    {
        const FilterMap years = mapOf({"year_from", "2000", "year_to", "2010"});
        // Pulled to both ends: both keys go.
        QCOMPARE(applyYearSlider(years, 1950, 2026, 2026), FilterMap());
        // Slider positions are fractional and are rounded to the nearest year: 1990.4 becomes 1990
        // and 2019.6 becomes 2020.
        QCOMPARE(applyYearSlider(FilterMap(), 1990.4, 2019.6, 2026), mapOf({"year_from", "1990", "year_to", "2020"}));
        // Presets: "امسال" sets both keys, a second tap removes them.
        const QList<RangeOption> presets = yearPresets(2026);
        QCOMPARE(presets.size(), 6);
        // The range counts the current year: 2022 to 2026 is five years. It has no upper bound, so
        // the option holds none.
        QCOMPARE(presets[1], (RangeOption{"2022", QStringLiteral("۵ سال اخیر"), std::nullopt}));
        const FilterMap thisYear = rangeOptionTap(FilterMap(), presets, 0, "year_from", "year_to");
        QCOMPARE(thisYear, mapOf({"year_from", "2026", "year_to", "2026"}));
        QCOMPARE(rangeOptionTap(thisYear, presets, 0, "year_from", "year_to"), FilterMap());
        // Tapping another preset replaces both bounds. The last one has only an upper bound, so
        // the old year_from of 2026 must go, or the range would run from 2026 to 1989.
        QCOMPARE(rangeOptionTap(thisYear, presets, 5, "year_from", "year_to"), mapOf({"year_to", "1989"}));
        // The missing lower bound is shown as the start of the scale, 1950.
        QCOMPARE(yearBadgeText(mapOf({"year_to", "1989"}), 2026), QStringLiteral("۱۹۵۰ – ۱۹۸۹"));
    }

    void ratingText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("map");
        QTest::newRow("half") << 7.5 << QStringList{"min_rating", "7.5"};
        // A whole rating is written without a decimal part, "7" and not "7.0".
        QTest::newRow("whole") << 7.0 << QStringList{"min_rating", "7"};
        // Zero means no minimum, so the key is removed instead of being stored as 0.
        QTest::newRow("zero") << 0.0 << QStringList{};
    }
    void ratingText()
    {
        QFETCH(double, value);
        QFETCH(QStringList, map);
        QCOMPARE(applyRatingSlider(mapOf({"min_rating", "3", "kind", "movie"}), value), mapOf(QStringList{"kind", "movie"} + map));
        // A stored 12 is beyond the slider and is read as its top value, 9.
        QCOMPARE(ratingSliderValue(mapOf({"min_rating", "12"})), 9.0);
        QCOMPARE(ratingBadgeText(mapOf({"min_rating", "7.5"})), QStringLiteral("۷٫۵+"));
    }

    void kindRemovals()
    {
        const FilterMap all = mapOf({"duration_min", "90", "duration_max", "120", "seasons_min", "2", "kind", "series"});
        // A movie drops the season bounds and a series, in the next check, the duration bounds, so
        // no filter of the other kind lingers.
        QCOMPARE(applyKind(all, "movie"), mapOf({"duration_min", "90", "duration_max", "120", "kind", "movie"}));
        QCOMPARE(applyKind(all, "series"), mapOf({"seasons_min", "2", "kind", "series"}));
        // Clearing the kind removes that key alone; the duration and season bounds both survive.
        QCOMPARE(applyKind(all, QString()), all.without("kind"));
    }

    void sheetTexts()
    {
        // No count yet and a count of zero are different states: the first gives a neutral label,
        // the second says there are no results.
        QCOMPARE(filtersApplyLabel(std::nullopt), QStringLiteral("نمایش نتایج"));
        QCOMPARE(filtersApplyLabel(12), QStringLiteral("نمایش ۱۲ نتیجه"));
        QCOMPARE(filtersApplyLabel(0), QStringLiteral("نتیجه‌ای نیست"));
        QCOMPARE(filtersHeaderLine(FilterMap(), {}), QStringLiteral("هنوز چیزی انتخاب نشده"));
        // Each comma item counts: two genres and dubbed make three, and genre_mode adds nothing.
        QCOMPARE(filtersHeaderLine(mapOf({"genre", "a,b", "genre_mode", "any", "dubbed", "true"}), {}),
                 QStringLiteral("۳ فیلتر فعال"));
        QCOMPARE(countProbeQuery("q1", mapOf({"kind", "movie"})),
                 (QueryMap{{"q", "q1"}, {"kind", "movie"}, {"limit", "1"}}));
    }

    // Collapsed: the first 14 and any chosen beyond them; expanded: all.
    void shownGenres()
    {
        const QList<Genre> visible = genresNamed(18);
        QCOMPARE(shownSheetGenres(visible, FilterMap(), false).size(), 14);
        const QList<Genre> shown = shownSheetGenres(visible, mapOf({"genre", "g16", "exclude_genre", "g15"}), false);
        QCOMPARE(shown.size(), 16);
        // The extra genres keep their order in the full list, g15 before g16, though the map names
        // g16 first. Included and excluded genres both count as chosen.
        QCOMPARE(shown[14].slug, QStringLiteral("g15"));
        QCOMPARE(shown[15].slug, QStringLiteral("g16"));
        QCOMPARE(shownSheetGenres(visible, FilterMap(), true).size(), 18);
        QCOMPARE(genresToggleLabel(18, false), QStringLiteral("همه‌ی ژانر‌ها (۱۸)"));
    }
};

QTEST_GUILESS_MAIN(TestSearchRules)
#include "tst_search_rules.moc"
