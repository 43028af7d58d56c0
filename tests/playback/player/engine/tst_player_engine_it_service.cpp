// The player's engine against the local service, on a fake media player:
// the link refresh rule, the probe's texts, and openPlayer from a play
// action to the engine (its snacks, the resume band, downloads played
// first, the page that Escape closes with a last progress report).
#include "library/downloads/download_manager.h"
#include "playback/player/engine/player_engine.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player.h"
#include "playback/player/screen/player_screen_page.h"

#include "core/base/clock.h"
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/offline_links.h"
#include "support/fake_media_player.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "core/state/library_store.h"
#include "core/state/progress_store.h"
#include "core/state/title_cache.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QtTest>

namespace {
// One service serves the whole class: initTestCase creates it, init() resets it before each test
// or data row, and cleanupTestCase deletes it.
ServiceFixture* g_service = nullptr;

// Asks the user to turn the VPN off and try again; expected when the probed host answers 503.
const QString kVpn = QStringLiteral("VPN را خاموش کنید و دوباره امتحان کنید.");
// Says that none of the links played; expected for a 404 and for a host that gives no answer.
const QString kNonePlayed = QStringLiteral("هیچ‌کدام از لینک‌ها پخش نشد.");

// Blocks until the coroutine ends, while events go on running. It goes through the window's title
// cache, so a later play of the same title can find the details there.
Title details(AppState& state, const QString& id)
{
    return QCoro::waitFor(state.titleCache().fetchTitleDetails(titleStub(id)));
}

// A running total, so a test that wants the engine's own requests takes the difference of two
// calls.
int detailRequests(const QString& id)
{
    return int(g_service->requests(QStringLiteral("/api/v1/titles/") + id, QStringLiteral("GET")).size());
}

// An engine on a fake player whose opens all fail, or all start.
struct EngineRig
{
    // Declared before the engine, so destroyed after it: the engine is given a raw pointer to this
    // window's state.
    SignedInWindow window{nullptr, nullptr, QSize(900, 600)};
    std::unique_ptr<PlayerEngine> engine;
    QPointer<FakeMediaPlayer> media;
    bool starts = false;

    // Makes the engine without starting it, so that a test can still age its links. The factor
    // 0.01 shrinks the engine's times to a hundredth: 600 s become 6 s. The factory captures the
    // rig, which must outlive the engine.
    PlayerEngine& make(const Title& title, PlayerTimings timings = PlayerTimings{0.01})
    {
        engine = std::make_unique<PlayerEngine>(
            PlayerScreen{title, 1, 1, 0, std::nullopt, std::nullopt, QStringLiteral("k")}, window.state.get(),
            [this](QObject* parent) {
                auto* m = new FakeMediaPlayer(parent);
                m->onOpen = [this](FakeMediaPlayer& player, const QString&) {
                    // A start happens inside the open call itself; a failure is posted to the
                    // event loop and arrives after open has returned. With the player as its
                    // context, the posted call is dropped if the player is deleted first.
                    if (starts)
                        player.startPlaying(100000);
                    else
                        QTimer::singleShot(0, &player, [&player] { player.emitError(QStringLiteral("loading failed")); });
                };
                media = m;
                return m;
            },
            timings);
        return *engine;
    }
    // Settled means that no open is under way and the phase is playing or error. The controller
    // may still be missing on early polls, hence the null check. Gives false after 10 s.
    bool waitUntilSettled()
    {
        return QTest::qWaitFor([&] {
            PlayerController* c = engine->controller();
            return c && !engine->isOpening() && (c->phase == PlayerPhase::playing || c->phase == PlayerPhase::error);
        }, 10000);
    }
};

// A play action on the window's first page, with engines on fake players.
struct OpenRig
{
    SignedInWindow window{nullptr, nullptr, QSize(900, 600)};
    // The engines belong to their pages, not to this rig, so the pointers are guarded: each turns
    // null when its engine is deleted.
    QList<QPointer<PlayerEngine>> engines;
    QStringList snacks;

    // The overrides have to be in place before play(), because the engine is made inside
    // openPlayer, out of the test's reach.
    OpenRig()
    {
        PlayerEngineOverrides overrides;
        overrides.timings = PlayerTimings{0.01};
        overrides.mediaFactory = [](QObject* parent) {
            auto* m = new FakeMediaPlayer(parent);
            // Every open succeeds at once with a clip of 100 s, so a start fraction of 0.4 means a
            // seek to 40000 ms.
            m->onOpen = [](FakeMediaPlayer& player, const QString&) { player.startPlaying(100000); };
            return m;
        };
        overrides.onEngineCreated = [this](PlayerEngine* e) { engines << e; };
        setPlayerEngineOverrides(overrides);
        SnackBarHost* host = SnackBarHost::of(page());
        QObject::connect(host, &SnackBarHost::currentChanged, [this](SnackBar* bar) {
            if (bar)
                snacks << bar->message();
        });
    }
    // The overrides are global and onEngineCreated captures this rig; left in place, they would
    // write to a destroyed object when a later test makes an engine.
    ~OpenRig() { setPlayerEngineOverrides(std::nullopt); }

    QWidget* page() const { return window.navigator->routeAt(0)->page(); }
    // Returns before the player is open, since the task runs detached: a test must wait with
    // waitPlaying() or a QTRY macro. The start is a fraction of the duration, not a time.
    void play(const Title& title, std::optional<int> season = std::nullopt, std::optional<int> episode = std::nullopt,
              double start = 0, std::optional<QString> source = std::nullopt)
    {
        launchDetached(openPlayer(page(), {.title = title,
                                                  .season = season,
                                                  .episode = episode,
                                                  .startFraction = start,
                                                  .sourceId = source}), "test play");
    }
    // Null in two cases: no engine was made yet, or the last one has been deleted. A wait for null
    // therefore shows a closed page only after waitPlaying() has succeeded.
    PlayerEngine* engine() const { return engines.isEmpty() ? nullptr : engines.last().data(); }
    bool waitPlaying()
    {
        return QTest::qWaitFor([&] {
            return engine() && engine()->controller() && engine()->controller()->phase == PlayerPhase::playing;
        }, 10000);
    }
};
} // namespace

// The first tests drive an engine directly through EngineRig, where the opens fail and the result
// is an error text or a count of requests. The later ones go through openPlayer with OpenRig,
// where opens succeed and the checks look at the link, episode and start that were chosen.
class TestPlayerEngineService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    void init() { g_service->reset(); }
    // Runs after a failed test as well, so a changed clock does not leak into the next row.
    void cleanup() { Clock::resetForTest(); }

    // ---- the refresh rule ----

    void linksAreRefreshedWhenOldOrRetried_data()
    {
        QTest::addColumn<qint64>("ageMs"); // at a hundredth: 6 s is the 600 s lifetime
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("refreshes");
        // 5990 and 6010 ms lie 10 ms on either side of the scaled 6000 ms limit. The two retries
        // refresh whatever the age; the first attempt adds a third request when the links are too
        // old.
        QTest::newRow("fresh: only the two retries refresh") << qint64(5990) << false << 2;
        QTest::newRow("older than 600 s: the first attempt refreshes too") << qint64(6010) << false << 3;
        QTest::newRow("a downloaded file is never refreshed") << qint64(6010) << true << 0;
    }
    void linksAreRefreshedWhenOldOrRetried()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, offline);
        QFETCH(int, refreshes);
        EngineRig rig;
        Title title = details(*rig.window.state, QStringLiteral("p02"));
        // Leaves one local link and no service link, so any request counted below would be a
        // needless refresh.
        if (offline) {
            title.links.resize(1);
            title.links[0].url = QStringLiteral("file:///nowhere/film.mkv");
        }
        // Taken after details(), whose own GET must not count as a refresh.
        const int before = detailRequests(QStringLiteral("p02"));
        PlayerEngine& engine = rig.make(title);
        // Has to come between make() and start(), because the first attempt already depends on the
        // age.
        engine.ageLinksForTest(ageMs);
        engine.start();
        QVERIFY(rig.waitUntilSettled());
        QCOMPARE(detailRequests(QStringLiteral("p02")) - before, refreshes);
    }

    // ---- the probe's texts ----

    void theProbeDecidesTheText_data()
    {
        QTest::addColumn<QString>("titleId");
        QTest::addColumn<QString>("text");
        QTest::newRow("the host answers 503") << "p02" << kVpn;
        QTest::newRow("the host answers 404") << "p01" << kNonePlayed;
        QTest::newRow("nobody answers") << "p05" << kNonePlayed;
    }
    void theProbeDecidesTheText()
    {
        QFETCH(QString, titleId);
        QFETCH(QString, text);
        EngineRig rig;
        // Every open fails in this rig, so the engine runs out of links and the probe's result
        // picks the text.
        rig.make(details(*rig.window.state, titleId)).start();
        QVERIFY(rig.waitUntilSettled());
        QCOMPARE(rig.engine->controller()->phase, PlayerPhase::error);
        QCOMPARE(rig.engine->controller()->errorText, text);
    }

    // ---- openPlayer ----

    void noLinksShowsTheSnack()
    {
        OpenRig rig;
        // The scripted details hold no links, so there is nothing to play; the snack speaks of
        // episodes because the kind is series.
        g_service->script(Json{{"method", "GET"},
                               {"path", "/api/v1/titles/t09"},
                               {"body", {{"data", {{"id", "t09"}, {"kind", "series"}, {"title_en", "Harbor Lights"}}}}}});
        rig.play(titleStub(QStringLiteral("t09")));
        QTRY_COMPARE(rig.snacks, QStringList{QStringLiteral("قسمت قابل پخشی برای این سریال پیدا نشد.")});
        QVERIFY(rig.engines.isEmpty());
    }

    void detailsThatFailShowTheSnack()
    {
        OpenRig rig;
        rig.play(titleStub(QStringLiteral("no-such-title")));
        QTRY_VERIFY(!rig.snacks.isEmpty());
        QVERIFY(rig.snacks.first().startsWith(QStringLiteral("بارگذاری لینک‌های پخش ناموفق بود: ")));
        QVERIFY(rig.engines.isEmpty());
    }

    void resumesSavedProgressAndClosesWithAReport()
    {
        OpenRig rig;
        AppState& state = *rig.window.state;
        const Title title = details(state, QStringLiteral("t09"));
        // 20 of 50 minutes gives the start fraction 0.4. play() below names no season or episode,
        // so S2E3 has to come from this record.
        state.progress().recordProgress(title, 2, 3, 20LL * 60000, 50LL * 60000);
        rig.play(titleStub(QStringLiteral("t09")));
        QVERIFY(rig.waitPlaying());
        PlayerEngine* engine = rig.engine();
        QCOMPARE(engine->controller()->season, 2);
        QCOMPARE(engine->controller()->episode, 3);
        QCOMPARE(engine->screen().startFraction, 0.4);
        QCOMPARE(state.library().recent().keys().first(), QStringLiteral("t09"));
        auto* media = qobject_cast<FakeMediaPlayer*>(engine->mediaPlayer());
        QTRY_COMPARE(media->seeks, QList<qint64>{40000}); // 0.4 of the clip's 100 s
        media->emitPosition(70000);

        // Escape closes the page; the teardown reports once more.
        QSignalSpy reports(engine, &PlayerEngine::progressReported);
        QWidget* page = qobject_cast<QWidget*>(engine->parent());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(page, &escape);
        QTRY_VERIFY(!engine->isOpen());
        // The spy was attached after the position moved to 70 s, so the one report counted comes
        // from the closing.
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.first().at(2).toLongLong(), 70000);
        QTRY_VERIFY(!rig.engine()); // the page is gone with its engine
    }

    void aFinishedDownloadPlaysFirst()
    {
        OpenRig rig;
        AppState& state = *rig.window.state;
        const QString folder = state.downloads().folder().path();
        QVERIFY(QDir().mkpath(folder));
        // An empty file is enough: the player is a fake, and its path is what the test compares.
        QFile file(folder + QStringLiteral("/t01.mkv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DownloadItem item;
        item.id = QStringLiteral("t01-softsub-720p");
        item.title = Json{{"id", "t01"}, {"title_en", "The Glass Orchard"}};
        item.quality = QStringLiteral("720p");
        item.subbed = true;
        item.status = DownloadStatus::done;
        item.path = QUrl::fromLocalFile(file.fileName()).toString();
        state.downloads().replaceItemsForTest({item});
        details(state, QStringLiteral("t01")); // cached: played with the service's links after the download

        rig.play(titleStub(QStringLiteral("t01")));
        QVERIFY(rig.waitPlaying());
        PlayerEngine* engine = rig.engine();
        QCOMPARE(engine->screen().sourceId, std::optional<QString>(QStringLiteral("offline:t01-softsub-720p")));
        QCOMPARE(engine->links().first().id, QStringLiteral("offline:t01-softsub-720p"));
        QVERIFY(engine->links().size() > 1); // the service's links follow
        auto* media = qobject_cast<FakeMediaPlayer*>(engine->mediaPlayer());
        // A single entry: the download was opened first and no service link was tried. The item
        // holds a file URL, but the player gets the plain canonical path.
        QCOMPARE(media->opened, QStringList{QFileInfo(file.fileName()).canonicalFilePath()});
        // Closes the page and waits for the engine's deletion while the rig and its overrides
        // still exist.
        QVERIFY(closeRouteOf(qobject_cast<QWidget*>(engine->parent())));
        QTRY_VERIFY(!rig.engine());
    }

    // The details take 1500 ms, far past the scaled limit, so the player has to work with the stub
    // and the one finished download.
    void detailsTooSlowForDownloads()
    {
        OpenRig rig;
        AppState& state = *rig.window.state;
        const QString folder = state.downloads().folder().path();
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/e.mkv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        DownloadItem item;
        item.id = QStringLiteral("t09-e");
        item.title = Json{{"id", "t09"}, {"title_en", "Harbor Lights"}};
        item.season = 1;
        item.episode = 2;
        item.status = DownloadStatus::done;
        item.path = QUrl::fromLocalFile(file.fileName()).toString();
        state.downloads().replaceItemsForTest({item});
        // Past the 6 s (here 60 ms) the player opens without the details.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t09"}, {"delay_ms", 1500},
                               {"body", {{"data", {{"id", "t09"}}}}}});
        Title series = titleStub(QStringLiteral("t09"));
        series.kind = MediaType::series;
        rig.play(series, 3, 1, 0.5);
        QVERIFY(rig.waitPlaying());
        PlayerEngine* engine = rig.engine();
        QCOMPARE(engine->links().size(), 1);
        QCOMPARE(engine->controller()->season, 1); // S3E1 has no link: the first episode, from its start
        QCOMPARE(engine->controller()->episode, 2);
        // The 0.5 asked for belonged to S3E1; it is not carried over to the episode played in its
        // place.
        QCOMPARE(engine->screen().startFraction, 0.0);
        QVERIFY(closeRouteOf(qobject_cast<QWidget*>(engine->parent())));
        QTRY_VERIFY(!rig.engine());
    }
};

QTEST_MAIN(TestPlayerEngineService)
#include "tst_player_engine_it_service.moc"
