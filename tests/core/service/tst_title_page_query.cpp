// The paging query of a title list: "limit" 24 and the offset, set in place
// of entries of those names, after the caller's entries in their order.
#include "core/service/catalogue_api.h"

#include <QtTest>

Q_DECLARE_METATYPE(QueryMap)

class TestTitlePageQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void query_data()
    {
        QTest::addColumn<QueryMap>("given");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QueryMap>("sent");
        QTest::newRow("empty") << QueryMap{} << 0 << QueryMap{{"limit", "24"}, {"offset", "0"}};
        QTest::newRow("search") << QueryMap{{"q", "dune"}} << 48
                                << QueryMap{{"q", "dune"}, {"limit", "24"}, {"offset", "48"}};
        QTest::newRow("replaced in place")
            << QueryMap{{"offset", "9"}, {"genre", "drama"}, {"limit", "5"}, {"limit", "6"}} << 24
            << QueryMap{{"offset", "24"}, {"genre", "drama"}, {"limit", "24"}};
    }
    void query()
    {
        QFETCH(QueryMap, given);
        QFETCH(int, offset);
        QFETCH(QueryMap, sent);
        QCOMPARE(titlePageQuery(given, offset), sent);
    }
};

QTEST_MAIN(TestTitlePageQuery)
#include "tst_title_page_query.moc"
