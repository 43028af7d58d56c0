// The home feed's readers on values of the wrong kind, and the feed's titles
// in first-appearance order.
#include "core/models/home_feed.h"
#include "support/store_folder.h"

#include <QTest>

// Gives the readers values of the wrong kind: a bad list or entry is dropped, a bad member reads
// as empty, and what is well formed around it is kept.
class TestHomeFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mistypedValuesReadAsEmpty_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("keys");   // section keys
        QTest::addColumn<QStringList>("titles"); // section titles
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QList<int>>("items");   // items per section
        QTest::newRow("sections not a list") << "{'sections':{'key':'a'}}" << QStringList() << QStringList()
                                             << QStringList() << QList<int>();
        QTest::newRow("non-object sections skipped")
            << "{'sections':[3,'x',{'key':'a','title':'A','kind':'new','items':[]},null]}" << QStringList{"a"}
            << QStringList{"A"} << QStringList{"new"} << QList<int>{0};
        // A wrong member does not cost the section its place: it stays with empty texts, and
        // `items` given as an object counts as no items.
        QTest::newRow("mistyped section members")
            << "{'sections':[{'key':5,'title':['T'],'kind':{},'items':{'id':'a'}}]}" << QStringList{""}
            << QStringList{""} << QStringList{""} << QList<int>{0};
        QTest::newRow("non-object items skipped")
            << "{'sections':[{'key':'k','items':[{'id':'a'},'b',7,[],{'id':'c'}]}]}" << QStringList{"k"}
            << QStringList{""} << QStringList{""} << QList<int>{2};
        // A genre section can take its title from `genres` by slug; drama is not listed there, so
        // the section's own title is kept.
        QTest::newRow("genre slug missing from genres")
            << "{'genres':[{'slug':'war','name':'جنگی'}],'sections':[{'key':'genre:drama','genre':'drama','title':'Own'}]}"
            << QStringList{"genre:drama"} << QStringList{"Own"} << QStringList{""} << QList<int>{0};
        QTest::newRow("genres not a list, genre key")
            << "{'genres':'drama','sections':[{'key':'genre:drama','genre':'drama','title':3}]}"
            << QStringList{"genre:drama"} << QStringList{""} << QStringList{""} << QList<int>{0};
        // Here the slug is listed, yet the title stays T, because the key lacks the "genre:"
        // prefix.
        QTest::newRow("genre name for a genre key only")
            << "{'genres':[{'slug':'drama','name':'درام'}],'sections':[{'key':'drama','genre':'drama','title':'T'}]}"
            << QStringList{"drama"} << QStringList{"T"} << QStringList{""} << QList<int>{0};
    }
    void mistypedValuesReadAsEmpty()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, kinds);
        QFETCH(QList<int>, items);
        const HomeFeed feed = readHomeFeed(js(data.toUtf8().constData()));
        QStringList gotKeys, gotTitles, gotKinds;
        QList<int> gotItems;
        // Flattens the sections into one list per field, so each comparison checks the number and
        // order of sections along with the values.
        for (const HomeSection& s : feed.sections) {
            gotKeys << s.key;
            gotTitles << s.title;
            gotKinds << s.kind;
            gotItems << int(s.items.size());
        }
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotKinds, kinds);
        QCOMPARE(gotItems, items);
        // None of the rows has banners, and the missing member must read as an empty list.
        QVERIFY(feed.banners.isEmpty());
    }

    void genresReadLeniently()
    {
        // Of the five entries, the text and the number are dropped. 24.9 becomes 24, cut rather
        // than rounded, and a name of spaces counts as no name, so the slug stands in.
        const QList<Genre> genres = readGenres(
            js("[{'id':1,'slug':'drama','name':'درام','titles':24.9},{'slug':'war','name':5,'titles':'12'},"
               "'junk',{'slug':'sci-fi','name':'  '},7]"));
        QCOMPARE(genres.size(), 3);
        QCOMPARE(genres[0].name, QStringLiteral("درام"));
        QCOMPARE(genres[0].titles, 24);
        QCOMPARE(genres[1].name, QStringLiteral("war")); // a name that is not text: the slug
        QCOMPARE(genres[1].titles, 0);                   // a count that is not a number: 0
        QCOMPARE(genres[2].name, QStringLiteral("sci-fi"));
        // A single genre outside a list is not taken as a list of one.
        QVERIFY(readGenres(js("{'slug':'drama'}")).isEmpty());
    }

    void feedTitlesKeepTheFirstPlaceAndTheLastRecord()
    {
        const HomeFeed feed = readHomeFeed(js(
            "{'sections':[{'items':[{'id':'a','title_en':'A1'},{'id':'b'}]},{'items':[{'id':'c'},{'id':'a','title_en':'A2'}]}],"
            "'banners':[{'title':{'id':'z'}}]}"));
        // The sections give a, b, c, a. The second a adds no entry and moves none, but its record
        // replaces the first, so position 0 holds A2.
        const QList<Title> titles = homeFeedTitles(feed);
        QStringList ids;
        for (const Title& t : titles)
            ids << t.id;
        QCOMPARE(ids, QStringList({"a", "b", "c"})); // banners are not among them
        QCOMPARE(titles[0].titleEn, QStringLiteral("A2"));
    }
};

// Runs without a window system, since the tests handle values alone.
QTEST_GUILESS_MAIN(TestHomeFeed)
#include "tst_home_feed.moc"
