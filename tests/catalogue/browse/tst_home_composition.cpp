// The home feed composition as tables: where the personal rows go for every
// number of section rows, the page fit of the filtered tabs, the trending
// counter and the thresholds, genre sections, held lists, the continue band,
// the because row; then the see-all queries, genre styles, hero slides,
// poster widths and wide images, and the icons the styles name.
#include "catalogue/browse/home_composition.h"
#include "kit/media/poster_width.h"
#include "kit/tokens/fonts.h"

#include <QTest>
#include <QTextLayout>
#include <cmath>
#include <limits>

// Passes hand-built titles, sections and personal lists to composeHomeRows and compares the rows
// with literal tables; no service or page widget takes part. Data gathers the input of one
// composition, and rowNames, rowTitles and rowStyle reduce the resulting HomeRow variants to
// values that are easy to compare. BrowsePageState carries held lists from one composition to the
// next, so the scrolling test reuses one page while the others take a fresh one. The later tests
// call the smaller rules directly, from see-all queries to image choice.
Q_DECLARE_METATYPE(std::optional<MediaType>)
Q_DECLARE_METATYPE(SectionStyle)

namespace {
const QString kUsable = QStringLiteral("/api/v1/image?ref=p");

// A film with a usable poster unless told otherwise. With usablePoster false the title still has a
// poster address, the relative "posters/<id>.jpg", so a case meets the rule about usable images
// and not the one about a missing poster.
Title title(const QString& id, MediaType kind = MediaType::movie, bool usablePoster = true)
{
    Title t = titleStub(id);
    // The Persian title stays as titleStub leaves it. becauseRow relies on that: for the id
    // "other" it expects the display name "Name other".
    t.titleEn = QStringLiteral("Name ") + id;
    t.kind = kind;
    if (usablePoster)
        t.posterUrl = kUsable;
    else
        t.posterUrl = QStringLiteral("posters/") + id + QStringLiteral(".jpg");
    return t;
}

// Ids are the prefix and an index from 0: titles("b", 3) gives b0, b1 and b2. Calls with the same
// prefix give the same ids, which some tests use to put one title into several sections.
QList<Title> titles(const QString& prefix, int count, MediaType kind = MediaType::movie)
{
    QList<Title> out;
    for (int i = 0; i < count; ++i)
        out.append(title(prefix + QString::number(i), kind));
    return out;
}

// The key serves as the title too, which lets rowNames print section keys. A test whose result
// depends on the title, such as a genre's style, has to overwrite it.
HomeSection section(const QString& key, const QString& kind, QList<Title> items)
{
    return HomeSection{key, key, kind, std::move(items)};
}

ProgressEntry progress(const Title& t, double fraction)
{
    ProgressEntry e;
    e.media = t;
    e.fraction = fraction;
    // A fixed time keeps runs repeatable. It is the same for all entries, so no order can come
    // from it.
    e.updatedAt = QDateTime(QDate(2024, 6, 1), QTime(10, 0));
    return e;
}

// The feed and personal data of one composition.
struct Data
{
    HomeFeed feed;
    // The keyed lists keep their order, and the my-list row shows it from front to back: a title
    // added with prepend comes first.
    ProgressList progress;
    OrderedMap<Title> recent;
    OrderedMap<Title> myList;
    QList<Title> forYou;
    QList<BecauseYouWatchedEntry> because;

    // One of each personal row, all films.
    void addPersonal()
    {
        // The least that gives each personal row: one title is enough for four of them, while the
        // because row needs four related titles. The fraction 0.5 lies inside the
        // continue-watching range.
        const Title watching = title(QStringLiteral("w"));
        // The leading :: picks the helper function; inside the struct the plain name is the member
        // list.
        progress.append(watching.id, ::progress(watching, 0.5));
        recent.append(QStringLiteral("r"), title(QStringLiteral("r")));
        myList.append(QStringLiteral("m"), title(QStringLiteral("m")));
        forYou = {title(QStringLiteral("f"))};
        because = {{title(QStringLiteral("seed")), titles(QStringLiteral("rel"), 4)}};
    }

    // The page is the caller's and not const, because composing can store the held lists in it. A
    // test that composes twice with one page sees what the first run left there.
    QList<HomeRow> compose(BrowsePageState& page, qreal width = 1280) const
    {
        const HomeRowsInput input{feed, progress, recent, myList, forYou, because};
        return composeHomeRows(page, ScreenMetrics{width, 800}, input);
    }
    // Uses a new page for each call, so nothing is held from an earlier composition and nearTop
    // has its default.
    QList<HomeRow> compose(std::optional<MediaType> kind = std::nullopt) const
    {
        BrowsePageState page;
        page.kind = kind;
        return compose(page);
    }
};

QString rowTitle(const HomeRow& row)
{
    return std::visit(
        [](const auto& r) -> QString {
            // Chosen at compile time, so r.title is not instantiated for the genres-world row,
            // whose titles belong to its entries.
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, GenresWorldRowData>)
                return QStringLiteral("world");
            else
                return r.title;
        },
        row);
}

// Short names of the rows: the section keys, "continue", "because",
// "recent", "mine", "forYou" and "world".
QStringList rowNames(const QList<HomeRow>& rows)
{
    QStringList out;
    for (const HomeRow& row : rows) {
        const QString t = rowTitle(row);
        if (std::holds_alternative<ContinueWatchingRowData>(row))
            out << QStringLiteral("continue");
        else if (t.startsWith(QStringLiteral("چون «")))
            out << QStringLiteral("because");
        else if (t == QStringLiteral("اخیراً دیده\u200Cشده"))
            out << QStringLiteral("recent");
        else if (t == QStringLiteral("فهرست من"))
            out << QStringLiteral("mine");
        else if (t == QStringLiteral("پیشنهاد برای شما"))
            out << QStringLiteral("forYou");
        else
            out << t;
    }
    return out;
}

QStringList ids(const QList<Title>& list)
{
    QStringList out;
    for (const Title& t : list)
        out << t.id;
    return out;
}

QList<Title> rowTitles(const HomeRow& row)
{
    return std::visit(
        [](const auto& r) -> QList<Title> {
            using R = std::decay_t<decltype(r)>;
            // Rows keep their titles in three shapes: per genre in the world row, inside progress
            // entries in the continue row, and as a plain list in the rest. The world row gives an
            // empty list here, so tests read its entries directly.
            if constexpr (std::is_same_v<R, GenresWorldRowData>) {
                return {};
            } else if constexpr (std::is_same_v<R, ContinueWatchingRowData>) {
                QList<Title> out;
                for (const ProgressEntry& e : r.entries)
                    out << e.media;
                return out;
            } else {
                return r.titles;
            }
        },
        row);
}

SectionStyle rowStyle(const HomeRow& row)
{
    return std::visit(
        [](const auto& r) -> SectionStyle {
            // The genres-world row gives a default style, as no single style is read from it.
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, GenresWorldRowData>)
                return {};
            else
                return r.style;
        },
        row);
}
} // namespace

class TestHomeComposition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void personalRowsFollowTheSectionRows_data()
    {
        QTest::addColumn<int>("sections");
        QTest::addColumn<QStringList>("order");
        // "continue" leads, "because" follows the first section row, "recent" and "mine" the
        // third, "forYou" the fourth. Personal rows whose place is not reached follow at the end
        // in that same order: with two sections, "recent", "mine" and "forYou" come after S2.
        QTest::newRow("none") << 0 << QStringList{"continue", "because", "recent", "mine", "forYou"};
        QTest::newRow("1") << 1 << QStringList{"continue", "S1", "because", "recent", "mine", "forYou"};
        QTest::newRow("2") << 2 << QStringList{"continue", "S1", "because", "S2", "recent", "mine", "forYou"};
        QTest::newRow("3") << 3 << QStringList{"continue", "S1", "because", "S2", "S3", "recent", "mine", "forYou"};
        QTest::newRow("4") << 4
                           << QStringList{"continue", "S1", "because", "S2", "S3", "recent", "mine", "S4", "forYou"};
        // The one case with a section row left over after the last personal row.
        QTest::newRow("5") << 5
                           << QStringList{"continue", "S1", "because", "S2", "S3", "recent", "mine", "S4", "forYou", "S5"};
    }
    void personalRowsFollowTheSectionRows()
    {
        QFETCH(int, sections);
        QFETCH(QStringList, order);
        Data d;
        d.addPersonal();
        // Counting from 1 makes the keys match the table. The sections all hold the titles s0 and
        // s1, so the table also shows that a title in one section does not remove it from the
        // next.
        for (int i = 1; i <= sections; ++i)
            d.feed.sections.append(section(QStringLiteral("S%1").arg(i), QStringLiteral("latest"), titles("s", 2)));
        QCOMPARE(rowNames(d.compose()), order);
    }

    void nothingToShowComposesNothing()
    {
        // Empty input gives an empty list, not rows without titles.
        QVERIFY(Data().compose().isEmpty());
    }

    void filteredTabsDropWhatDoesNotFit()
    {
        Data d;
        d.addPersonal();
        // On the films tab two of these four remain: the first has no film and the third no usable
        // poster. The because row therefore has to follow "mixed", the first section that is
        // shown.
        d.feed.sections = {section("series only", "latest", titles("a", 3, MediaType::series)),
                           section("mixed", "latest", titles("b", 1) + titles("c", 2, MediaType::series)),
                           section("unusable posters", "latest", {title("u", MediaType::movie, false)}),
                           section("films", "latest", titles("d", 2))};
        const QList<HomeRow> rows = d.compose(MediaType::movie);
        // Dropped sections do not count: "mixed" is the first section row.
        QCOMPARE(rowNames(rows), QStringList({"continue", "mixed", "because", "films", "recent", "mine", "forYou"}));
        // The fit works title by title: "mixed" arrives with three titles and keeps its one film.
        // A section is dropped only when nothing is left.
        QCOMPARE(ids(rowTitles(rows[1])), QStringList({"b0"}));
        // On the series tab none of the personal films fit.
        QCOMPARE(rowNames(d.compose(MediaType::series)), QStringList({"series only", "mixed"}));
    }

    void trendingCounter_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QStringList>("views");
        QTest::addColumn<QList<int>>("sizes");
        // Five titles are the least for a carousel. A trend row is cut to ten, so 20 become 10,
        // while the carousel in the last case keeps its 14.
        QTest::newRow("carousel, then a trend row") << 5 << 20 << QStringList{"HotCarousel", "TrendRow"} << QList<int>{5, 10};
        // The carousel belongs to the first trending section alone: when that one is too short,
        // the turn is not passed on to the second, although it has 20 titles.
        QTest::newRow("a short first one is a trend row, and so is the next")
            << 4 << 20 << QStringList{"TrendRow", "TrendRow"} << QList<int>{4, 10};
        QTest::newRow("all items of the carousel") << 14 << 3 << QStringList{"HotCarousel", "TrendRow"} << QList<int>{14, 3};
    }
    void trendingCounter()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QStringList, views);
        QFETCH(QList<int>, sizes);
        Data d;
        d.feed.sections = {section("T1", "trending", titles("a", first)), section("T2", "trending", titles("b", second))};
        const QList<HomeRow> rows = d.compose();
        QCOMPARE(rows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(homeRowView(rows[i]), views[i]);
            QCOMPARE(int(rowTitles(rows[i]).size()), sizes[i]);
        }
        // The second row is a trend row in each of the three cases, so its style can be fixed
        // here.
        QCOMPARE(rowStyle(rows[1]), SectionStyles::trend());
    }

    void sectionKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("view");
        QTest::addColumn<SectionStyle>("style");
        QTest::addColumn<bool>("seeAll");
        QTest::newRow("new") << "new" << 2 << "StandardRow" << SectionStyles::fresh() << true;
        // The ranked row needs five titles and the spotlight below four. One fewer gives a
        // StandardRow in the film style, but the see-all stays, as it depends on the kind and not
        // on the view.
        QTest::newRow("top_rated, 5") << "top_rated" << 5 << "TopTenRow" << SectionStyles::topRated() << true;
        QTest::newRow("top_rated, 4") << "top_rated" << 4 << "StandardRow" << SectionStyles::film() << true;
        QTest::newRow("popular, 4") << "popular" << 4 << "SpotlightRow" << SectionStyles::popular() << true;
        QTest::newRow("popular, 3") << "popular" << 3 << "StandardRow" << SectionStyles::film() << true;
        QTest::newRow("latest") << "latest" << 1 << "StandardRow" << SectionStyles::film() << true;
        // A kind without a rule of its own is still shown, as a film-styled StandardRow, but there
        // is no query behind it and so no see-all.
        QTest::newRow("unnamed kind") << "curated" << 1 << "StandardRow" << SectionStyles::film() << false;
        QTest::newRow("empty kind") << "" << 1 << "StandardRow" << SectionStyles::film() << false;
    }
    void sectionKinds()
    {
        QFETCH(QString, kind);
        QFETCH(int, items);
        QFETCH(QString, view);
        QFETCH(SectionStyle, style);
        QFETCH(bool, seeAll);
        Data d;
        d.feed.sections = {section("S", kind, titles("a", items))};
        const QList<HomeRow> rows = d.compose();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(homeRowView(rows[0]), view);
        QCOMPARE(rowStyle(rows[0]), style);
        // The counts in the table stay below any cut, so the row must hold what the section sent.
        QCOMPARE(int(rowTitles(rows[0]).size()), items);
        const SeeAllQuery query = std::visit([](const auto& r) -> SeeAllQuery {
            // The requires test asks at compile time whether the row type has a seeAll member. A
            // type without one counts as having no query, which would fail a case that expects
            // one.
            if constexpr (requires { r.seeAll; })
                return r.seeAll;
            else
                return std::nullopt;
        }, rows[0]);
        QCOMPARE(query.has_value(), seeAll);
        // The badge text is a member of the standard row, and there it belongs to the kind "new"
        // alone.
        if (const auto* standard = std::get_if<StandardRowData>(&rows[0]))
            QCOMPARE(standard->badgeText.has_value(), kind == QLatin1String("new"));
    }

    void genreSections()
    {
        Data d;
        d.addPersonal();
        d.feed.sections = {section("genre:drama", "by_genre", titles("g", 2))};
        // The style is looked up by the title and not by the key, so the section needs the genre's
        // Persian name here.
        d.feed.sections.first().title = QStringLiteral("درام");
        QList<HomeRow> rows = d.compose();
        // A lone genre section is an ordinary row. It is at index 1 because the continue row comes
        // first.
        QCOMPARE(homeRowView(rows[1]), QStringLiteral("StandardRow"));
        QCOMPARE(rowStyle(rows[1]), genreSectionStyle(QStringLiteral("درام")));

        // Several: one genres-world row at the first one's place, counted once.
        d.feed.sections = {section("genre:a", "by_genre", titles("a", 2)), section("X", "latest", titles("x", 1)),
                           section("genre:b", "by_genre", titles("b", 3)), section("Y", "latest", titles("y", 1)),
                           section("genre:c", "by_genre", {title("u", MediaType::movie, false)})};
        rows = d.compose();
        // "world" takes the place of genre:a and counts as the first section row, so "because"
        // follows it. X and Y are then the second and third, after which "recent" and "mine" come;
        // genre:b does not count again.
        QCOMPARE(rowNames(rows), QStringList({"continue", "world", "because", "X", "Y", "recent", "mine", "forYou"}));
        const auto& world = std::get<GenresWorldRowData>(rows[1]);
        QCOMPARE(world.entries.size(), 2); // a genre section with nothing that fits is dropped
        QCOMPARE(world.entries[1].title, QStringLiteral("genre:b"));
        QCOMPARE(ids(world.entries[1].titles), QStringList({"b0", "b1", "b2"}));
        // The genre in the query is what follows "genre:" in the section's key.
        QCOMPARE(world.entries[1].seeAll->text(QStringLiteral("genre")), QStringLiteral("b"));
    }

    void heldListsWhileNotNearTheTop()
    {
        Data d;
        d.recent.append("r1", title("r1"));
        d.myList.append("m1", title("m1"));
        BrowsePageState page;
        page.nearTop = false;
        QCOMPARE(rowNames(d.compose(page)), QStringList({"recent", "mine"})); // nothing held yet: read afresh
        // The first composition stored the list it showed; this copy is what the next one uses
        // while the page stays scrolled down.
        QCOMPARE(ids(*page.heldMyList), QStringList({"m1"}));

        // Both lists change: one gains a title at the front, the other becomes empty. Holding them
        // therefore has to keep the old titles and also a row that would otherwise disappear under
        // the reader.
        d.myList.prepend("m2", title("m2"));
        d.recent.clear();
        QList<HomeRow> rows = d.compose(page);
        QCOMPARE(rowNames(rows), QStringList({"recent", "mine"}));
        QCOMPARE(ids(rowTitles(rows[1])), QStringList({"m1"})); // held while scrolled down

        // Near the top the current lists are read again: "recent" is empty now, so its row goes,
        // and m2 appears in front of m1.
        page.nearTop = true;
        rows = d.compose(page);
        QCOMPARE(rowNames(rows), QStringList({"mine"}));
        QCOMPARE(ids(rowTitles(rows[0])), QStringList({"m2", "m1"}));
    }

    void continueWatchingBand()
    {
        Data d;
        // NaN compares false with any number, so a rule written only as "drop it when the fraction
        // is 0.92 or more" would let it through. The case makes sure that it is dropped.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The range includes 0.0 and ends just before 0.92: "start" and "in" (0.919) are kept,
        // while "done" is treated as finished.
        for (const auto& [id, fraction] : std::initializer_list<std::pair<const char*, double>>{
                 {"in", 0.919}, {"done", 0.92}, {"undefined", nan}, {"start", 0.0}})
            d.progress.append(id, progress(title(id), fraction));
        // Its fraction is well inside the range, so this entry can only fall out by its poster,
        // and the series below only by the tab.
        d.progress.append("unusable", progress(title("unusable", MediaType::movie, false), 0.5));
        d.progress.append("series", progress(title("series", MediaType::series), 0.5));
        QList<HomeRow> rows = d.compose(MediaType::movie);
        QCOMPARE(rows.size(), 1);
        const auto& band = std::get<ContinueWatchingRowData>(rows[0]);
        QCOMPARE(ids(rowTitles(rows[0])), QStringList({"in", "start"}));
        // 172 is the poster width for the 1280 px screen that compose() uses by default, and the
        // height is one and a half times that: 172 × 1.5 = 258.
        QCOMPARE(band.cardWidth, 172.0);
        QCOMPARE(band.height, 258.0);
        QCOMPARE(band.style, SectionStyles::continueWatching());
        QCOMPARE(band.title, QStringLiteral("ادامه\u200Cی تماشا"));
        rows = d.compose(std::nullopt);
        // Without a kind the series comes back at its place in the list, while the finished,
        // undefined and unusable entries stay out.
        QCOMPARE(ids(rowTitles(rows[0])), QStringList({"in", "start", "series"}));
    }

    void becauseRow()
    {
        Data d;
        Title seen = title("seen");
        seen.titleFa = QStringLiteral("دیده");
        Title other = title("other"); // no Persian title: its display name
        // The first candidate has four related titles, but one has no usable poster, and three are
        // too few. The second has four and is taken, so the third, with five, does not get a row.
        d.because = {{seen, titles("a", 3) + QList<Title>{title("u", MediaType::movie, false)}},
                     {other, titles("b", 4)},
                     {seen, titles("c", 5)}};
        QList<HomeRow> rows = d.compose();
        QCOMPARE(rows.size(), 1); // at most one
        const auto& spotlight = std::get<SpotlightRowData>(rows[0]);
        // The name between the guillemets is the Persian title when there is one, as the second
        // part of this test shows, and the display name otherwise.
        QCOMPARE(spotlight.title, QStringLiteral("چون «Name other» را دیدید"));
        QCOMPARE(ids(spotlight.titles), QStringList({"b0", "b1", "b2", "b3"}));
        QCOMPARE(spotlight.style, SectionStyles::because());
        // A popular section uses the same row type with a see-all; the because row leaves it
        // empty.
        QVERIFY(!spotlight.seeAll);

        d.because = {{seen, titles("c", 5)}};
        QCOMPARE(std::get<SpotlightRowData>(d.compose()[0]).title, QStringLiteral("چون «دیده» را دیدید"));
    }

    void seeAllQueries_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("itemKinds"); // "m" or "s"
        QTest::addColumn<std::optional<MediaType>>("filter");
        QTest::addColumn<QString>("query"); // "key=value&…", "none" for no query
        // Named with their full type because a data row's value must have exactly the column's
        // type; a bare std::nullopt or MediaType would not match it.
        const auto home = std::optional<MediaType>();
        const auto seriesTab = std::optional<MediaType>(MediaType::series);
        // The kind comes from the tab if it has one, otherwise from the items when they are all
        // alike. Films and series together on the home tab give no kind, while the same pair on
        // the series tab gives kind=series.
        QTest::newRow("trending, mixed") << "t" << "trending" << QStringList{"m", "s"} << home << "sort=views";
        QTest::newRow("popular, all series") << "p" << "popular" << QStringList{"s", "s"} << home
                                             << "sort=views&kind=series";
        QTest::newRow("new, all films") << "n" << "new" << QStringList{"m"} << home << "sort=latest&kind=movie";
        // An "all are films" test is true of an empty list, so this case makes sure that no kind
        // is made up when there are no items.
        QTest::newRow("latest, no items") << "l" << "latest" << QStringList{} << home << "sort=latest";
        QTest::newRow("top rated on the series tab") << "r" << "top_rated" << QStringList{"m", "s"} << seriesTab
                                                     << "sort=rating&kind=series";
        // What follows "genre:" is taken whole, hyphen included, and the sort is by latest.
        QTest::newRow("genre") << "genre:sci-fi" << "by_genre" << QStringList{"m", "s"} << home
                               << "sort=latest&genre=sci-fi";
        QTest::newRow("genre on the series tab") << "genre:drama" << "by_genre" << QStringList{"m"} << seriesTab
                                                 << "sort=latest&kind=series&genre=drama";
        // The key's prefix is enough for the genre parameter; the section's kind need not be
        // by_genre.
        QTest::newRow("a genre key on another kind") << "genre:x" << "new" << QStringList{} << home
                                                     << "sort=latest&genre=x";
        QTest::newRow("unnamed kind") << "c" << "curated" << QStringList{"m"} << home << "none";
    }
    void seeAllQueries()
    {
        QFETCH(QString, key);
        QFETCH(QString, kind);
        QFETCH(QStringList, itemKinds);
        QFETCH(std::optional<MediaType>, filter);
        QFETCH(QString, query);
        QList<Title> items;
        for (const QString& k : itemKinds) // the kinds as sent, before the page fit
            items << title(QString::number(items.size()), k == "s" ? MediaType::series : MediaType::movie, false);
        const SeeAllQuery q = seeAllQuery(section(key, kind, items), filter);
        if (query == QLatin1String("none")) {
            // Returns here because there is no query to read entries from.
            QVERIFY(!q);
            return;
        }
        // Joined in the order of the entries, so the table also fixes that order: sort, then kind,
        // then genre.
        QStringList parts;
        for (const auto& [k, v] : q->entries())
            parts << k + QLatin1Char('=') + v;
        QCOMPARE(parts.join(QLatin1Char('&')), query);
    }

    void genreStyles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("color");
        QTest::newRow("drama") << "درام" << "theater_comedy" << QColor(0xB4, 0x23, 0x3F);
        // A zero-width non-joiner, and in the next row a space, inside the name do not stop it
        // from matching a known genre.
        QTest::newRow("thriller with a non-joiner") << "هیجان\u200Cانگیز" << "bolt" << QColor(0xF5, 0x9E, 0x0B);
        QTest::newRow("sci-fi with a space") << "علمی تخیلی" << "rocket_launch" << QColor(0xD9, 0x8A, 0x4E);
        QTest::newRow("war") << "جنگی" << "military_tech" << QColor(0xF5, 0x9E, 0x0B);
        QTest::newRow("history") << "تاریخی" << "account_balance" << QColor(0xF5, 0xC5, 0x18);
        // The leading space makes the title miss drama, so it gets the general icon and a colour
        // computed from the text as it stands, space included.
        QTest::newRow("no other normalisation") << " درام" << "movie_filter" << colorForText(QStringLiteral(" درام"));
        QTest::newRow("any other title") << "وسترن" << "movie_filter" << colorForText(QStringLiteral("وسترن"));
    }
    void genreStyles()
    {
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(QColor, color);
        const SectionStyle style = genreSectionStyle(title);
        QCOMPARE(style.icon, icon);
        QCOMPARE(style.color, color);
        QVERIFY(!style.badge);
    }

    void heroSlides_data()
    {
        QTest::addColumn<std::optional<MediaType>>("kind");
        QTest::addColumn<bool>("withBanners");
        QTest::addColumn<QStringList>("slides");
        const auto home = std::optional<MediaType>();
        // "bu" is missing for its unusable poster. The call to action counts as a slide on the
        // home tab only.
        QTest::newRow("home tab: usable banners, the call to action too") << home << true
                                                                          << QStringList{"bm", "bs", "cta"};
        QTest::newRow("series tab: fitting banners, no call to action")
            << std::optional<MediaType>(MediaType::series) << true << QStringList{"bs"};
        // Section A gives s0, s1 and s2 after its films are passed over. B starts with the same
        // three, which are not repeated, and adds s3 and s4; the limit of five leaves out s5 and
        // s6.
        QTest::newRow("no banners: the first 5 fitting titles")
            << std::optional<MediaType>(MediaType::series) << false << QStringList{"s0", "s1", "s2", "s3", "s4"};
    }
    void heroSlides()
    {
        QFETCH(std::optional<MediaType>, kind);
        QFETCH(bool, withBanners);
        QFETCH(QStringList, slides);
        HomeFeed feed;
        if (withBanners) {
            Title cta = title("cta");
            // The link is what makes this banner a call to action; otherwise it is a film like
            // "bm".
            cta.ctaLink = QStringLiteral("https://q.test/x");
            feed.banners = {title("bm"), title("bs", MediaType::series), title("bu", MediaType::movie, false), cta};
        }
        // The prefix "s" is used in both sections on purpose: s0 to s2 are in each, so the case
        // without banners also covers repeated titles.
        feed.sections = {section("A", "new", titles("m", 2) + titles("s", 3, MediaType::series)),
                         section("B", "new", titles("s", 7, MediaType::series))};
        // The leading :: calls the function under test; the plain name is this test method.
        QCOMPARE(ids(::heroSlides(kind, feed)), slides);
    }

    void posterWidths_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("poster");
        // The steps are tested on both sides: 640 and 1024 already belong to the wider step, while
        // 1600 still belongs to the narrower one and 1601 starts the next.
        QTest::newRow("639") << 639.0 << 112.0;
        QTest::newRow("640") << 640.0 << 146.0;
        QTest::newRow("1023") << 1023.0 << 146.0;
        QTest::newRow("1024") << 1024.0 << 172.0;
        QTest::newRow("1600") << 1600.0 << 172.0;
        QTest::newRow("1601") << 1601.0 << 196.0;
    }
    void posterWidths()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, poster);
        QCOMPARE(posterWidthFor(ScreenMetrics{width, 700}), poster);
    }

    void wideImages()
    {
        Title t = title("a");
        t.backdropUrl = QStringLiteral("https://img.test/b.jpg");
        QCOMPARE(wideImageUrl(t), QStringLiteral("https://img.test/b.jpg"));
        // A relative address is not usable, so the poster takes over. With the poster gone too,
        // the result is an empty string and not the unusable address.
        t.backdropUrl = QStringLiteral("b.jpg");
        QCOMPARE(wideImageUrl(t), kUsable);
        t.posterUrl.reset();
        QCOMPARE(wideImageUrl(t), QString());
    }

    void styleIconsAreGlyphsOfTheIconFont()
    {
        // The font has to be registered before it is asked for by its family name, or Qt would
        // silently use another one and the glyph counts would mean nothing.
        registerAppFonts();
        QFont font(FontFamily::materialIconsRound);
        font.setPixelSize(24);
        QList<SectionStyle> styles{SectionStyles::hot(),    SectionStyles::trend(),  SectionStyles::fresh(),
                                   SectionStyles::topRated(), SectionStyles::popular(), SectionStyles::film(),
                                   SectionStyles::because(), SectionStyles::recent(), SectionStyles::myList(),
                                   SectionStyles::forYou(), SectionStyles::continueWatching(),
                                   genreSectionStyle(QStringLiteral("any"))};
        // The named genres one by one, since each can bring an icon of its own; "any" above stands
        // for the titles without a named style.
        for (const char* name : {"درام", "هیجان-انگیز", "اکشن", "کمدی", "جنایی", "ماجراجویی", "علمی-تخیلی", "فانتزی",
                                 "ترسناک", "عاشقانه", "انیمیشن", "معمایی", "خانوادگی", "مستند", "تاریخی", "جنگی"})
            styles << genreSectionStyle(QString::fromUtf8(name));
        for (const SectionStyle& style : styles) {
            // The icon font draws an icon through a ligature: the whole name, such as "bolt",
            // becomes one glyph. A name the font does not know is laid out letter by letter, so a
            // misspelt icon shows up as a count above one.
            QTextLayout layout(style.icon, font);
            // Glyph runs exist only for lines that have been laid out, and createLine() works only
            // between beginLayout() and endLayout().
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            int glyphs = 0;
            // Summed over the runs, because a layout can split its text into several, each with
            // its own glyphs.
            for (const QGlyphRun& run : layout.glyphRuns())
                glyphs += int(run.glyphIndexes().size());
            // Prints the icon's name on failure, since the loop would not otherwise tell which
            // style it was.
            QVERIFY2(glyphs == 1, qPrintable(style.icon));
        }
    }
};

// Fonts and text layout need a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestHomeComposition)
#include "tst_home_composition.moc"
