// The candidates of a download: fresh title details every time, the item's
// own link first, then the links of the same version.
#include "core/service/api_client.h"
#include "library/downloads/download_candidates.h"
#include "support/service_fixture.h"

#include <QTest>

namespace {
// Created before the first test function and deleted after the last, so the rows share one
// service.
ServiceFixture* g_service = nullptr;

// The play address is built from the id, so the expected url can be worked out from the id alone.
// The default episode 2 matches the wanted item; only l7 passes another one.
Json link(const char* id, const char* resolution, const char* kind, const char* size, int episode = 2)
{
    return Json{{"id", id}, {"resolution", resolution}, {"kind", kind}, {"size", size}, {"season", 1},
                {"episode", episode}, {"play_url", std::string("https://h.example/") + id + ".mkv"}};
}
} // namespace

class TestDownloadCandidates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }

    void sameVersionOwnFirst_data()
    {
        QTest::addColumn<bool>("ownListed");
        QTest::addColumn<QStringList>("ids");
        // Against the item's 720p, dubbed, episode 2 and 1 GB, l3 falls out for its 2 GB, l6 for
        // its kind, l7 for its episode and l8 for its resolution. l4 stays because it has no size
        // to compare, and l5 because case in "720P" does not count.
        QTest::newRow("own link listed") << true << QStringList{"l1", "l2", "l4", "l5"};
        // Without the own link, sizes are not compared.
        QTest::newRow("own link gone") << false << QStringList{"l2", "l3", "l4", "l5"};
    }
    void sameVersionOwnFirst()
    {
        QFETCH(bool, ownListed);
        QFETCH(QStringList, ids);
        g_service->reset();
        Json links = Json::array({link("l2", "720p", "dubbed", "1 GB"), link("l3", "720p", "dubbed", "2 GB"),
                                  link("l4", "720p", "dubbed", ""), link("l5", "720P", "dubbed", "1 GB"),
                                  link("l6", "720p", "softsub", "1 GB"), link("l7", "720p", "dubbed", "1 GB", 3),
                                  link("l8", "1080p", "dubbed", "1 GB")});
        // Added last, so it can come first in the result only if it is moved there.
        if (ownListed)
            links.push_back(link("l1", "720p", "dubbed", "1 GB"));
        const Json title{{"id", "t1"}, {"kind", "series"}, {"title_en", "Film"}, {"links", links}};
        // The two rounds below make two requests, hence two answers.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t1"}, {"body", {{"data", title}}}, {"repeat", 2}});

        ApiClient api;
        DownloadItem item;
        item.id = QStringLiteral("l1");
        item.title = Json{{"id", "t1"}};
        item.season = 1;
        item.episode = 2;
        item.quality = QStringLiteral("720p");
        item.dubbed = true;
        item.size = QStringLiteral("1 GB");
        // If the first answer were kept and reused, the second round would send nothing and the
        // count below would be 1 instead of 2.
        for (int round = 0; round < 2; ++round) {
            const QList<DownloadCandidate> found = QCoro::waitFor(downloadCandidates(api, item));
            QStringList got;
            for (const DownloadCandidate& c : found)
                got << c.linkId;
            QCOMPARE(got, ids);
            QCOMPARE(found.first().url, QStringLiteral("https://h.example/") + ids.first() + QStringLiteral(".mkv"));
        }
        // Never answered from the response cache.
        QCOMPARE(g_service->requests(QStringLiteral("/api/v1/titles/t1"), QStringLiteral("GET")).size(), size_t(2));
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(TestDownloadCandidates)
#include "tst_download_candidates_it_service.moc"
