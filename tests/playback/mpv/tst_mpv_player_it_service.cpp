// libmpv without a picture or sound against the local service's media host:
// the clip's tracks, a real start with the resume seek, one player opening a
// good file and then a dead one (the previous file's duration must not count
// as a start), addresses that are never opened, the probe's exact request,
// what libmpv reports when the host breaks the body off, and teardown in the
// middle of a run.
#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_load.h"
#include "playback/mpv/mpv_media_player.h"
#include "playback/player/engine/link_probe.h"
#include "playback/player/engine/player_engine.h"

#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "core/state/title_cache.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Plays real media from a local HTTP service and checks both what the player reports and which
// requests reached the host. The service is started once, after libmpv has loaded, and reset
// before each test; media() builds addresses on it, so it works only between initTestCase and
// cleanupTestCase. Some tests drive a bare MpvMediaPlayer, while others use an EngineRig, in which
// the engine creates the player and the rig records attempts and seeks from its signals. Results
// arrive through the event loop, so the tests wait for a condition with a time limit before they
// compare.
ServiceFixture* g_service = nullptr;

QString media(const QString& path)
{
    return g_service->origin() + path;
}

// The tests pass these headers to a bare player, but theProbesRequest expects the same User-Agent
// from probeLink, which is not given them. The text must therefore stay equal to the one the probe
// sends itself.
const MediaHeaders kHeaders{{"User-Agent", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 "
                                           "Chrome/131 Safari/537.36"}};

// An engine over a libmpv player that draws nothing.
struct EngineRig
{
    // The engine gets a plain pointer to this window's state. Members are destroyed in reverse
    // order, so window has to stay declared before engine to outlive it.
    SignedInWindow window{nullptr, nullptr, QSize(900, 600)};
    std::unique_ptr<PlayerEngine> engine;
    // The player is created with a parent given by the engine, so the rig only watches it; the
    // pointer turns null when the player is destroyed.
    QPointer<MpvMediaPlayer> player;
    // The source index of each attempt, in the order they started, repeats included.
    QList<int> attempts;
    QList<qint64> seeks;

    // Fetches the title's details through the window's cache, blocking until they are there, and
    // hands over to the overload below.
    PlayerEngine& start(const QString& titleId, double startFraction = 0,
                             std::optional<QString> source = std::nullopt, PlayerTimings timings = PlayerTimings{0.2})
    {
        return start(QCoro::waitFor(window.state->titleCache().fetchTitleDetails(titleStub(titleId))), startFraction, source,
                     timings);
    }
    // Builds the engine and starts it. The signal handlers capture this, so the rig must not move
    // while the engine lives.
    PlayerEngine& start(const Title& title, double startFraction = 0, std::optional<QString> source = std::nullopt,
                             PlayerTimings timings = PlayerTimings{0.2})
    {
        engine = std::make_unique<PlayerEngine>(
            PlayerScreen{title, 1, 1, startFraction, source, std::nullopt, QStringLiteral("k")}, window.state.get(),
            [this](QObject* parent) {
                player = new MpvMediaPlayer(MpvMediaPlayer::Output::none, parent);
                return player.data();
            },
            timings);
        // Connected before start(), so that the first attempt is recorded too.
        QObject::connect(engine.get(), &PlayerEngine::attemptStarted, [this](int i, const QString&) { attempts << i; });
        QObject::connect(engine.get(), &PlayerEngine::mediaSeeked, [this](qint64 ms) { seeks << ms; });
        engine->start();
        return *engine;
    }
    // Usable only after start(), since there is no engine before it.
    PlayerController& c() { return *engine->controller(); }
    // Waits until the phase is reached and no opening is under way, because the phase alone can
    // match while another attempt is still running. Gives false when the time runs out.
    bool waitPhase(PlayerPhase phase, int ms = 20000)
    {
        return QTest::qWaitFor([&] { return c().phase == phase && !engine->isOpening(); }, ms);
    }
};
} // namespace

class TestMpvPlayerService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Comes first because the players need the loaded library. A failure here makes Qt Test
        // skip the tests, and the loader's own error text is printed.
        QVERIFY2(QCoro::waitFor(whenMpvLoaded()), qPrintable(MpvLibrary::errorText()));
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    // Also runs when initTestCase failed before the service was made; deleting the null pointer
    // then does nothing.
    void cleanupTestCase() { delete g_service; }
    // Runs before every data row as well. theProbesRequest depends on that: its rows use one path
    // and each expects exactly one request.
    void init() { g_service->reset(); }

    void theClipsTracks()
    {
        MpvMediaPlayer player(MpvMediaPlayer::Output::none);
        QCoro::waitFor(player.open(media("/media/t01/720p-softsub.mp4"), kHeaders));
        // Tracks appear some time after open() has returned. Two audio tracks and one subtitle are
        // checked below; the fourth is of another type and is left out of both lists.
        QTRY_VERIFY_WITH_TIMEOUT(player.tracks().size() == 4, 10000);
        QList<MediaTrack> audio;
        QList<MediaTrack> subtitles;
        for (const MediaTrack& t : player.tracks()) {
            if (t.type == QLatin1String("audio"))
                audio << t;
            else if (t.type == QLatin1String("sub"))
                subtitles << t;
        }
        QCOMPARE(audio.size(), 2);
        QCOMPARE(audio[0].language, QStringLiteral("eng"));
        QCOMPARE(audio[0].title, QStringLiteral("English"));
        // Language codes come through as the file has them: the audio says "per" and the subtitles
        // say "fa", and neither is converted to the other.
        QCOMPARE(audio[1].language, QStringLiteral("per"));
        // A track without a title gives an empty text, not a made-up name.
        QCOMPARE(audio[1].title, QString());
        QCOMPARE(subtitles.size(), 1);
        QCOMPARE(subtitles[0].language, QStringLiteral("fa"));
        QTRY_VERIFY_WITH_TIMEOUT(player.durationMs() >= 70000, 10000);
        // Every media request carried the fixed User-Agent and no Authorization.
        const Json requests = g_service->requests(QStringLiteral("/media/t01/720p-softsub.mp4"));
        // Without this check the loop below would pass on an empty list and prove nothing.
        QVERIFY(!requests.empty());
        for (const Json& r : requests) {
            QCOMPARE(fromStd(r["headers"].value("User-Agent", "")), QString::fromLatin1(kHeaders.first().second));
            QVERIFY(!r["headers"].contains("Authorization"));
        }
        player.dispose();
    }

    void aRealStartResumes()
    {
        EngineRig rig;
        rig.start(QStringLiteral("t01"), 0.5);
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        QTRY_COMPARE_WITH_TIMEOUT(rig.seeks.size(), 1, 10000);
        // The seek goes to half the duration, give or take a second: with 72000 ms it has to lie
        // between 35000 and 37000. A missing duration counts as 0, so a seek into the middle would
        // then fail the check.
        QVERIFY(qAbs(rig.seeks.first() - rig.c().cachedDuration.value_or(0) / 2) < 1000);
        // Playback may resume slightly before the requested point, so a position up to a second
        // earlier is accepted.
        QTRY_VERIFY_WITH_TIMEOUT(rig.c().positionNotifier->value() >= rig.seeks.first() - 1000, 10000);
        // The fraction is back at 0 once the seek has been made.
        QCOMPARE(rig.c().resumeFraction, 0.0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.player->isPlaying(), 5000);
    }

    void aDeadFileAfterAGoodOneIsNoStart()
    {
        MpvMediaPlayer player(MpvMediaPlayer::Output::none);
        QCoro::waitFor(player.open(media("/media/t01/720p-softsub.mp4"), kHeaders));
        QTRY_VERIFY_WITH_TIMEOUT(player.durationMs() > 70000, 10000);
        // The spies are created only now, after the good file has reported its duration, so they
        // count what the second open() causes.
        QSignalSpy durations(&player, &MediaPlayer::durationChanged);
        QSignalSpy errors(&player, &MediaPlayer::errorOccurred);
        QCoro::waitFor(player.open(media("/media/missing/t01/720p-softsub.mp4"), kHeaders));
        // libmpv itself still reports the old duration here; the player does not.
        QCOMPARE(player.durationMs(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("loading failed"));
        // Gives a late duration signal time to arrive before the count is checked.
        QTest::qWait(300);
        QCOMPARE(durations.count(), 0);
        QCOMPARE(player.durationMs(), 0);
        player.dispose();

        // The same through the engine: switching to the dead link tries it
        // three times before it goes back to the version that plays.
        EngineRig rig;
        rig.start(QStringLiteral("p01"), 0, QStringLiteral("p01-softsub-720p"));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        rig.c().selectSource(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.attempts.size() == 5, 20000);
        // The fifth attempt has only started at this point, so the test still waits for it to
        // play.
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        // Source 1 plays first, source 0 is tried three times after the switch, and source 1 is
        // opened again.
        QCOMPARE(rig.attempts, (QList<int>{1, 0, 0, 0, 1}));
    }

    void addressesNeverOpened()
    {
        EngineRig rig;
        Title title = QCoro::waitFor(rig.window.state->titleCache().fetchTitleDetails(titleStub(QStringLiteral("p02"))));
        // Ids the service does not know: a refresh leaves these addresses.
        Link local = title.links.first();
        local.id = QStringLiteral("local");
        local.url = QStringLiteral("file:///etc/passwd");
        Link device = local;
        device.id = QStringLiteral("device");
        device.url = QStringLiteral("av://v4l2:/dev/video0");
        // Replaces the title's links with these two, so there is no playable link to fall back on.
        rig.start(copyTitleWith(title, {local, device}, title.seasons));
        QVERIFY(rig.waitPhase(PlayerPhase::error));
        // Attempts are counted even though their addresses are turned down: four are started, and
        // the player still loads nothing.
        QCOMPARE(rig.attempts.size(), 4);
        QCOMPARE(rig.player->loadCount(), 0u);
    }

    void theProbesRequest_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<int>("maxMs");
        // At 1024 bytes every 100 ms the 1 MiB body takes over 100 seconds, so staying under 2000
        // ms shows that the probe answers from the status alone.
        QTest::newRow("503, with a long body nobody reads")
            << Json{{"status", 503}, {"raw", std::string(1 << 20, 'x')}, {"trickle", {{"chunk_bytes", 1024}, {"interval_ms", 100}}}}
            << true << 2000;
        // Only the 503 row counts as unavailable; a 404 gives false.
        QTest::newRow("404") << Json{{"status", 404}, {"raw", "gone"}} << false << 2000;
        // The head comes after 3000 ms but the probe's limit is 1000, so it has to give up with
        // false before the answer arrives.
        QTest::newRow("the head comes after the limit") << Json{{"status", 503}, {"delay_ms", 3000}} << false << 2500;
    }
    void theProbesRequest()
    {
        QFETCH(Json, answer);
        QFETCH(bool, unavailable);
        QFETCH(int, maxMs);
        answer["method"] = "GET";
        // The path is scripted and looked up without the query, while the probe is called with
        // one.
        answer["path"] = "/media/probe/x.mp4";
        g_service->script(answer);
        QElapsedTimer clock;
        clock.start();
        const bool result = QCoro::waitFor(probeLink(media("/media/probe/x.mp4?token=1"), 1000));
        QCOMPARE(result, unavailable);
        QVERIFY2(clock.elapsed() < maxMs, qPrintable(QString::number(clock.elapsed())));
        const Json requests = g_service->requests(QStringLiteral("/media/probe/x.mp4"));
        // One probe makes one request and does not retry.
        QCOMPARE(int(requests.size()), 1);
        const Json& headers = requests[0]["headers"];
        // Asks for the first byte only, so that a working host does not send the whole file.
        QCOMPARE(headers.value("Range", ""), std::string("bytes=0-0"));
        QCOMPARE(fromStd(headers.value("User-Agent", "")), QString::fromLatin1(kHeaders.first().second));
        QVERIFY(!headers.contains("Authorization"));
        // A connection that fails gives false as well: it is no evidence that the host reported
        // the link unavailable.
        QVERIFY(!QCoro::waitFor(probeLink(QStringLiteral("http://127.0.0.1:9/x.mp4"), 1000)));
        QVERIFY(!QCoro::waitFor(probeLink(QStringLiteral("file:///etc/passwd"), 1000)));
    }

    void aBodyBrokenOffEndsTheFileEarly()
    {
        // What libmpv reports when the host breaks the connection off
        // mid-file: no error, but the end of the file (eof-reached, then
        // paused), at the point where the bytes stopped. Completion therefore
        // has to be checked against the position.
        MpvMediaPlayer player(MpvMediaPlayer::Output::none);
        QSignalSpy errors(&player, &MediaPlayer::errorOccurred);
        // Four times the speed shortens the wait for the end that the test has to play up to.
        player.setSpeed(4);
        QCoro::waitFor(player.open(media("/media/cut-300000/t01/720p-softsub.mp4"), kHeaders));
        QTRY_VERIFY_WITH_TIMEOUT(player.durationMs() > 70000, 10000);
        QVERIFY(QTest::qWaitFor([&] { return player.isCompleted(); }, 60000));
        QCOMPARE(errors.count(), 0);
        // isCompleted() is true although more than 30 seconds are missing: of 72000 ms, the
        // position would be below 42000.
        QVERIFY(player.positionMs() < player.durationMs() - 30000);
        QTRY_VERIFY(!player.isPlaying()); // libmpv pauses at the end it found
        player.dispose();
    }

    void teardownInTheMiddleOfARun()
    {
        {
            // While an attempt waits for a host that answers late.
            EngineRig rig;
            rig.start(QStringLiteral("p03"), 0, std::nullopt, PlayerTimings{1});
            QTRY_COMPARE_WITH_TIMEOUT(rig.attempts.size(), 1, 10000);
            QTest::qWait(300);
            // Makes sure that close() really comes in the middle of an attempt.
            QVERIFY(rig.engine->isOpening());
            QElapsedTimer clock;
            clock.start();
            // Kept for the checks after close(), which disposes of the player but must leave the
            // object alive until the engine is destroyed.
            QPointer<MpvMediaPlayer> player = rig.player;
            rig.engine->close();
            QVERIFY(player->isDisposed());
            QVERIFY(!player->handle());
            // Closing must not wait for the late host.
            QVERIFY(clock.elapsed() < 3000);
            rig.engine.reset();
            // Lets the event loop run once the engine is gone, so that a callback still pending
            // would show itself here.
            QTest::qWait(100);
        }
        {
            // While playing.
            EngineRig rig;
            rig.start(QStringLiteral("t01"));
            QVERIFY(rig.waitPhase(PlayerPhase::playing));
            // Destroyed without close() this time, so the destructor has to stop the running
            // player itself.
            rig.engine.reset();
            QTest::qWait(100);
        }
    }
};

// The rig opens a window, so this needs a GUI application and not QTEST_GUILESS_MAIN.
QTEST_MAIN(TestMpvPlayerService)
#include "tst_mpv_player_it_service.moc"
