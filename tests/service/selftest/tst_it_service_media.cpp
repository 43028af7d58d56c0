// The local service's media host: clips named by their path, ranged answers,
// and the hosts that fail in the ways the player has to handle; the demo
// titles whose links lead to them.
#include "support/service_fixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
// Four bytes that open a Matroska file. The clips below carry .mp4 names and still have to start
// with them, so the extension in a path says nothing about the container.
const QByteArray kMatroska("\x1A\x45\xDF\xA3");

Json linksOf(ServiceFixture& service, const char* id)
{
    // The const lookup adds no keys, so the id has to name a title whose answer holds data.links.
    const Json body = parseJsonBytes(service.call("GET", QStringLiteral("/api/v1/titles/") + id).body);
    return body["data"]["links"];
}
} // namespace

class TestServiceMedia : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;

private Q_SLOTS:
    // When the service doesn't start, the failed check here makes Qt Test skip the test functions
    // below.
    void initTestCase() { QVERIFY(m_service.start()); }

    void clipsByName()
    {
        const auto full = m_service.call("GET", "/media/t01/720p-softsub.mp4");
        const auto shortClip = m_service.call("GET", "/media/p06/s01e01-720p-dubbed-short.mp4");
        QCOMPARE(full.status, 200);
        QCOMPARE(shortClip.status, 200);
        QVERIFY(full.body.startsWith(kMatroska));
        QVERIFY(shortClip.body.startsWith(kMatroska));
        QVERIFY(shortClip.body.size() < full.body.size());
        // A path that names no known title still answers with the full-length clip, byte for byte.
        QCOMPARE(m_service.call("GET", "/media/anything/else.mkv").body, full.body);

        // Both ends of a range count, so bytes 4 to 7 are four bytes, the same as mid(4, 4).
        const auto part = m_service.call("GET", "/media/t01/720p-softsub.mp4", {}, {{"Range", "bytes=4-7"}});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.body, full.body.mid(4, 4));
        // Offsets start at 0, so a range that starts at the size lies one past the last byte and
        // can't be met.
        const QByteArray beyond = "bytes=" + QByteArray::number(full.body.size()) + "-";
        QCOMPARE(m_service.call("GET", "/media/t01/720p-softsub.mp4", {}, {{"Range", beyond}}).status, 416);
    }

    void failingHosts()
    {
        QCOMPARE(m_service.call("GET", "/media/missing/t01/720p-softsub.mp4").status, 404);
        QCOMPARE(m_service.call("GET", "/media/unavailable/t01/720p-softsub.mp4").status, 503);

        QElapsedTimer clock;
        clock.start();
        // Asking for a single byte keeps the transfer itself short, so the time measured is nearly
        // all the host's delay.
        QCOMPARE(m_service.call("GET", "/media/slow-600/t01/720p-softsub.mp4", {}, {{"Range", "bytes=0-0"}}).status, 206);
        QVERIFY(clock.elapsed() >= 600);

        // The connection breaks off after the file's first 1000 bytes.
        const QByteArray whole = m_service.call("GET", "/media/t01/720p-softsub.mp4").body;
        const auto cut = m_service.call("GET", "/media/cut-1000/t01/720p-softsub.mp4");
        QCOMPARE(cut.body, whole.left(1000));
        // The cut is an offset in the file, not a length per answer: from byte 600 only 400 bytes
        // are left before 1000. A range that starts at 2000 lies behind the cut and brings
        // nothing.
        const auto from = m_service.call("GET", "/media/cut-1000/t01/720p-softsub.mp4", {}, {{"Range", "bytes=600-"}});
        QCOMPARE(from.body, whole.mid(600, 400));
        QVERIFY(m_service.call("GET", "/media/cut-1000/t01/720p-softsub.mp4", {}, {{"Range", "bytes=2000-"}}).body.isEmpty());
    }

    void demoTitlesUseThem()
    {
        // Keeps the order of the links, which the checks below rely on when they take the first
        // one.
        auto urls = [&](const char* id) {
            QStringList out;
            for (const Json& l : linksOf(m_service, id))
                out << fromStd(l.value("play_url", ""));
            return out;
        };
        QCOMPARE(urls("p01"), (QStringList{"/media/missing/p01/1080p-softsub.mp4",
                                           "/media/p01/720p-softsub.mp4?token=secret-relay"}));
        QCOMPARE(urls("p02"), QStringList{"/media/unavailable/p02/720p-softsub.mp4"});
        QCOMPARE(urls("p03").first(), QStringLiteral("/media/slow-40000/p03/720p-softsub.mp4"));
        QCOMPARE(urls("p04"), QStringList{"/media/cut-500000/p04/720p-softsub.mp4"});
        QCOMPARE(urls("p05").first(), QStringLiteral("http://127.0.0.1:9/media/p05/1080p-softsub.mp4"));
        QVERIFY(urls("p06").first().endsWith(QStringLiteral("-short.mp4")));
    }
};

QTEST_GUILESS_MAIN(TestServiceMedia)
#include "tst_it_service_media.moc"
