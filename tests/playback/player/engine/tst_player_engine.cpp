// The player's engine on a fake media player, with every duration at a
// hundredth and no service (link refreshes fail and are ignored; the probe
// finds nobody): opening runs, start detection, resume and nudges, recovery,
// the end of an episode, the sleep timer, progress reports, intro learning
// and teardown.
#include "library/downloads/downloads_folder.h"
#include "playback/player/engine/player_engine.h"

#include "core/base/clock.h"
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "support/fake_media_player.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {
// The tests compare these texts with what the engine shows, character for character, so a change
// of wording in the engine has to be made here too.
const QString kSameAgain = QStringLiteral("پاسخی نیامد، در حال تلاش دوباره…");
const QString kOther = QStringLiteral("در حال امتحان لینک دیگر…");
const QString kReconnect = QStringLiteral("ارتباط قطع شد، در حال اتصال دوباره…");
const QString kNonePlayed = QStringLiteral("هیچ‌کدام از لینک‌ها پخش نشد.");
const QString kDamaged = QStringLiteral("فایل دانلود‌شده خراب است و پخش نمی‌شود.");
const QString kDamagedSwitch = QStringLiteral("فایل دانلود‌شده خراب است؛ نسخه‌ی دیگری پخش می‌شود.");

// Binding to port 0 lets the system pick a free port. Once the probe is closed nobody listens
// there, so requests to the returned origin are refused quickly instead of waiting for a distant
// host.
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// The id is built from the arguments: link(1, 2, "720p") gives "s1e2-720p-softsub", which is also
// the file name in the URL. Scripts match on parts of that URL and openedIds() reads the id back
// from it. The origin is read at the time of the call, so the Rig, which sets it, has to exist
// before the first link is made.
Link link(int season, int episode, const QString& quality, const QString& kind = QStringLiteral("softsub"))
{
    Link l;
    l.id = QStringLiteral("s%1e%2-%3-%4").arg(season).arg(episode).arg(quality, kind);
    l.label = quality;
    l.qualityLabel = quality;
    l.kind = kind;
    l.subtitled = kind == QLatin1String("softsub");
    l.dubLabel = kind == QLatin1String("dubbed") ? QStringLiteral("Dubbed") : QString();
    l.season = season;
    l.episode = episode;
    l.url = serviceOrigin() + QStringLiteral("/media/") + l.id + QStringLiteral(".mkv");
    return l;
}

// The tests give a film's links season 0 and episode 0, although Rig::open() passes 1 and 1 by
// default for films as well.
Title film(QList<Link> links)
{
    Title t;
    t.id = QStringLiteral("f1");
    t.titleEn = QStringLiteral("Film");
    t.kind = MediaType::movie;
    t.links = std::move(links);
    return t;
}

// Differs from film() only in id and kind, so the English title stays "Film".
Title series(QList<Link> links)
{
    Title t = film(std::move(links));
    t.id = QStringLiteral("s1");
    t.kind = MediaType::series;
    return t;
}

using Script = std::function<void(FakeMediaPlayer&, const QString&)>;

// Starts at once, with this duration.
Script starts(qint64 durationMs)
{
    // Runs inside the open call itself, so the player is already playing when the open returns.
    return [durationMs](FakeMediaPlayer& m, const QString&) { m.startPlaying(durationMs); };
}
// Reports an error just after the open.
Script errors(const QString& text = QStringLiteral("loading failed"))
{
    // The zero timer holds the error back until control returns to the event loop, after the open
    // is done. With the player as its context, the timer is dropped if the player is destroyed
    // first.
    return [text](FakeMediaPlayer& m, const QString&) {
        QTimer::singleShot(0, &m, [&m, text] { m.emitError(text); });
    };
}
// Runs the script of the first part of the URL that it contains.
Script byUrl(QList<QPair<QString, Script>> scripts)
{
    // The order of the list matters, as the first match ends the search. A URL that matches
    // nothing gets no reaction at all from the player.
    return [scripts](FakeMediaPlayer& m, const QString& url) {
        for (const auto& [part, script] : scripts)
            if (url.contains(part)) {
                // A null script makes a link that neither starts nor fails, which leaves the
                // engine to run into its own time limit.
                if (script)
                    script(m, url);
                return;
            }
    };
}

// Holds all that one test needs. Set the script and the timings before open(), because the timings
// are handed over there and the script is looked up again at each open of the player. The engine
// is declared after the state it points to, so it would also be destroyed first by default.
struct Rig : StoreFolder
{
    std::unique_ptr<AppState> state;
    std::unique_ptr<PlayerEngine> engine;
    // Turns null when the player is deleted, so a test can tell a player that is gone from one
    // that is still there.
    QPointer<FakeMediaPlayer> media;
    Script script;
    QStringList snacks;
    QStringList statuses; // the status text of every buffering notification
    // A factor on all waits: at 0.01 a wait of 10 s takes 100 ms. Tests that must act in the
    // middle of a wait choose a larger factor.
    PlayerTimings timings{0.01};

    Rig()
    {
        // Has to come before the state is made, so that nothing the state requests can go to
        // another origin.
        setServiceOrigin(deadOrigin());
        state = std::make_unique<AppState>(store(), std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
        // Blocks until the stored state has been read, so no test starts on half-restored stores.
        QCoro::waitFor(state->restored().wait());
    }
    ~Rig()
    {
        // The engine goes first because it holds a bare pointer to the state. Then the event loop
        // runs for up to 5 s so that home loading and store writes can finish before the state and
        // the store folder are destroyed. A timeout here does not fail the test.
        engine.reset();
        const bool settled = QTest::qWaitFor([&] { return !state->home().homeLoading() && !state->storeWritesPending(); }, 5000);
        Q_UNUSED(settled);
        // The test clock is shared by the whole process; without the reset, one test's time jumps
        // would carry over into the next.
        Clock::resetForTest();
    }

    // Builds the engine, wires up the recorders and starts it, in that order. A signal spy made on
    // the returned reference misses whatever start() emitted, which is why tests that count
    // reports compare with a base count taken later.
    PlayerEngine& open(const Title& title, int season = 1, int episode = 1, double start = 0,
                            std::optional<QString> source = std::nullopt)
    {
        engine = std::make_unique<PlayerEngine>(
            PlayerScreen{title, season, episode, start, source, std::nullopt, QStringLiteral("k")}, state.get(),
            [this](QObject* parent) {
                // The engine gets a factory rather than a player. The parent it passes in owns the
                // fake, and the rig keeps only a weak pointer to it.
                auto* m = new FakeMediaPlayer(parent);
                m->onOpen = [this](FakeMediaPlayer& player, const QString& url) {
                    if (script)
                        script(player, url);
                };
                media = m;
                return m;
            },
            timings);
        engine->showSnack = [this](const QString& text, const QString&) { snacks << text; };
        // Connected before start(), so that the first buffering notification is recorded too.
        QObject::connect(engine.get(), &PlayerEngine::controllerReady, [this](PlayerController* c) {
            QObject::connect(c, &PlayerController::changed, [this, c] {
                // Repeats in a row are stored once and a missing text counts as empty. Three
                // attempts on one link therefore leave two entries: the empty text of the first
                // attempt and one shared text for both retries.
                if (c->phase == PlayerPhase::buffering
                    && (statuses.isEmpty() || statuses.last() != c->statusText.value_or(QString())))
                    statuses << c->statusText.value_or(QString());
            });
        });
        engine->start();
        return *engine;
    }
    // Valid only after open(), since it dereferences the engine and its controller unchecked.
    PlayerController& c() { return *engine->controller(); }
    bool waitPhase(PlayerPhase phase, int ms = 5000)
    {
        // The phase alone is not enough: the opening run must also have ended, or the next step of
        // a test could still fall inside it.
        return QTest::qWaitFor([&] { return c().phase == phase && !engine->isOpening(); }, ms);
    }
    QStringList openedIds() const
    {
        QStringList ids;
        // Takes the part after the last slash and cuts it at the first dot, so
        // ".../media/s1e1-720p-softsub.mkv" becomes "s1e1-720p-softsub". This relies on ids that
        // contain neither character.
        for (const QString& url : media->opened)
            ids << url.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        return ids;
    }
};
} // namespace

// Each test makes its own Rig before its links. A slot whose name ends in _data supplies the rows
// for the test of the same name, which then runs once per row with a fresh rig.
class TestPlayerEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // ---- opening runs ----

    void oneLinkThatKeepsFailing()
    {
        Rig rig;
        rig.timings = PlayerTimings{0.05}; // grace 150 ms, waits 50 and 100 ms
        rig.script = errors();
        rig.open(film({link(0, 0, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::error));
        QCOMPARE(rig.media->opened.size(), 3);
        // Each attempt fails after the grace; the next follows after 1 s, then 2 s.
        const QList<qint64>& at = rig.media->openedAtMs;
        // The gap is the grace plus the wait: 150 + 50 = 200 ms, checked as 180. The second gap is
        // 150 + 100 = 250 ms, checked as 225. Only lower bounds are tested, so a slow machine
        // cannot fail them.
        QVERIFY2(at[1] - at[0] >= 180, // coarse timers may fire a little early
                 qPrintable(QString::number(at[1] - at[0])));
        QVERIFY2(at[2] - at[1] >= 225, qPrintable(QString::number(at[2] - at[1])));
        QCOMPARE(rig.statuses, (QStringList{QString(), kSameAgain}));
        QCOMPARE(rig.c().errorText, kNonePlayed); // nobody answered the probe
        QVERIFY(!rig.c().started);
        // Every request carries the fixed User-Agent.
        QCOMPARE(rig.media->openHeaders.first(),
                 (MediaHeaders{{"User-Agent", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 "
                                              "Chrome/131 Safari/537.36"}}));
    }

    void aTimedOutLinkIsNotTriedAgain()
    {
        Rig rig;
        // The 1080p link stays silent while the 720p link reports errors, so the two kinds of
        // failure can be told apart by how often each link is opened.
        rig.script = byUrl({{QStringLiteral("1080p"), nullptr}, {QStringLiteral("720p"), errors()}});
        rig.open(film({link(0, 0, "1080p"), link(0, 0, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::error));
        // The start link timed out once: its other copies are skipped.
        QCOMPARE(rig.openedIds(), (QStringList{"s0e0-1080p-softsub", "s0e0-720p-softsub"}));
        QCOMPARE(rig.statuses, (QStringList{QString(), kOther}));
    }

    void candidatesOfTheStartEpisode()
    {
        Rig rig;
        // The link of episode 2 would play if it were tried. The wait for the error phase below
        // therefore also shows that the run stayed within episode 1.
        rig.script = byUrl({{QStringLiteral("s1e2"), starts(100000)}, {QStringLiteral("s1e1"), errors()}});
        const Title title = series({link(1, 1, "480p"), link(1, 1, "720p"), link(1, 2, "720p")});
        rig.open(title, 1, 1, 0, title.links[1].id);
        QVERIFY(rig.waitPhase(PlayerPhase::error));
        // The chosen source goes first although it is second in the list, and it gets three
        // attempts. The other version of the episode gets one.
        QCOMPARE(rig.openedIds(),
                 (QStringList{"s1e1-720p-softsub", "s1e1-720p-softsub", "s1e1-720p-softsub", "s1e1-480p-softsub"}));
        QCOMPARE(rig.statuses, (QStringList{QString(), kSameAgain, kOther}));
    }

    void startDetection_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("startAfterMs"); // -1: never
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("opens");
        // The grace of 3 s is 30 ms at this scale, so a start after 10 ms still cancels the error.
        QTest::newRow("a start within the grace wins") << "loading failed" << 10 << true << 1;
        QTest::newRow("an error without a start fails after the grace") << "loading failed" << -1 << false << 3;
        // With the error ignored, the link ends by timing out, and a timed-out link is not opened
        // again: one open instead of three.
        QTest::newRow("a benign error is ignored: the limit") << "play() was interrupted" << -1 << false << 1;
    }
    void startDetection()
    {
        QFETCH(QString, error);
        QFETCH(int, startAfterMs);
        QFETCH(bool, started);
        QFETCH(int, opens);
        Rig rig;
        rig.script = [error, startAfterMs](FakeMediaPlayer& m, const QString&) {
            QTimer::singleShot(0, &m, [&m, error] { m.emitError(error); });
            // A position is enough to count as a start; no duration is sent here.
            if (startAfterMs >= 0)
                QTimer::singleShot(startAfterMs, &m, [&m] { m.emitPosition(500); });
        };
        rig.open(film({link(0, 0, "720p")}));
        QVERIFY(rig.waitPhase(started ? PlayerPhase::playing : PlayerPhase::error));
        QTest::qWait(80); // past the grace: the losing timer does nothing
        QCOMPARE(rig.c().phase, started ? PlayerPhase::playing : PlayerPhase::error);
        QCOMPARE(rig.media->opened.size(), opens);
    }

    void aNewRunStopsTheOldOneAfterItsWait()
    {
        Rig rig;
        rig.timings = PlayerTimings{0.5}; // waits of 0.5 and 1 s
        // An exception from the open fails the attempt at once, without the grace, so only the
        // waits between attempts take time.
        rig.script = byUrl({{QStringLiteral("720p"), [](FakeMediaPlayer&, const QString&) {
                                 throw std::runtime_error("no such host");
                             }},
                            {QStringLiteral("1080p"), starts(100000)}});
        rig.open(film({link(0, 0, "720p"), link(0, 0, "1080p")}));
        // The second attempt failed at once: the run waits before its third.
        QVERIFY(QTest::qWaitFor([&] { return rig.media->opened.size() == 2; }, 5000));
        // Falls into the 1 s wait before the third attempt, while the old run is still pending.
        rig.c().selectSource(1);
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        // Longer than that 1 s wait. Were the old run still alive, it would open the 720p link a
        // third time and the list below would have four entries.
        QTest::qWait(1500); // past the old run's wait
        QCOMPARE(rig.openedIds(), (QStringList{"s0e0-720p-softsub", "s0e0-720p-softsub", "s0e0-1080p-softsub"}));
        QCOMPARE(rig.c().phase, PlayerPhase::playing);
        QCOMPARE(rig.engine->currentLinkIndex(), 1);
    }

    void addressesThatAreNotOpened()
    {
        Rig rig;
        Link ftp = link(0, 0, "720p");
        ftp.url = QStringLiteral("ftp://cdn.example/film.mkv");
        Link local = link(0, 0, "1080p");
        // A plain link to a file outside the downloads folder. The script would start whatever
        // reached the player, so the error phase and the empty list show that neither address was
        // handed over.
        local.url = QStringLiteral("file:///etc/hostname");
        rig.script = starts(100000);
        rig.open(film({local, ftp}));
        QVERIFY(rig.waitPhase(PlayerPhase::error));
        QVERIFY(rig.media->opened.isEmpty());
    }

    void aDownloadedFileIsOpenedByItsPath()
    {
        Rig rig;
        const QString folder = rig.dir.filePath("downloads");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/film.mkv");
        // An empty file will do, because the fake never reads it, but it must exist:
        // canonicalFilePath() returns an empty string for a missing file.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Link offline = link(0, 0, "720p");
        offline.id = QStringLiteral("offline:x");
        offline.url = QUrl::fromLocalFile(folder + "/film.mkv").toString();
        rig.script = starts(100000);
        rig.open(film({offline}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        // The player gets a plain path with symbolic links resolved, not the file URL of the link.
        QCOMPARE(rig.media->opened, QStringList{QFileInfo(folder + "/film.mkv").canonicalFilePath()});
    }

    // A downloaded file libmpv cannot open fails at its first error, without
    // the network's waits and texts; the switch to another version says so,
    // and with no other version the error says that the file is damaged.
    void aDamagedDownloadFailsAtOnce_data()
    {
        QTest::addColumn<bool>("another");
        QTest::newRow("another downloaded version") << true;
        QTest::newRow("the only version") << false;
    }
    void aDamagedDownloadFailsAtOnce()
    {
        QFETCH(bool, another);
        Rig rig;
        rig.timings = PlayerTimings{1}; // the program's own waits: a grace of 3 s, a retry after 1 s
        const QString folder = rig.dir.filePath("downloads");
        QVERIFY(QDir().mkpath(folder));
        QList<Link> links;
        for (const QString& name : another ? QStringList{"damaged", "good"} : QStringList{"damaged"}) {
            QFile file(folder + "/" + name + ".mkv");
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The version is also part of the file name, and the scripts below match on that name
            // in the path that is opened.
            Link offline = link(0, 0, name == QLatin1String("good") ? "720p" : "1080p");
            offline.id = QStringLiteral("offline:") + name;
            offline.url = QUrl::fromLocalFile(file.fileName()).toString();
            links << offline;
        }
        rig.script = byUrl({{QStringLiteral("damaged"), errors("Failed to recognize file format.")},
                            {QStringLiteral("good"), starts(100000)}});
        QElapsedTimer elapsed;
        elapsed.start();
        // The source id makes the damaged file the start link, also when there is another version.
        rig.open(film(links), 1, 1, 0, QStringLiteral("offline:damaged"));
        QVERIFY(rig.waitPhase(another ? PlayerPhase::playing : PlayerPhase::error));
        // The limit lies below the 3 s grace, so the test can pass only if the first error ended
        // the attempt without it.
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(rig.media->opened.size(), another ? 2 : 1);
        QVERIFY(!rig.statuses.contains(kSameAgain));
        if (another) {
            QVERIFY(rig.statuses.contains(kDamagedSwitch));
            QCOMPARE(rig.snacks, QStringList{kDamagedSwitch});
        } else {
            QCOMPARE(rig.c().errorText, kDamaged);
        }
    }

    // ---- after a start ----

    void resumesAtTheStartFraction()
    {
        Rig rig;
        rig.script = starts(100000);
        rig.open(film({link(0, 0, "720p")}), 1, 1, 0.5);
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        // The seek may come after the phase has changed, hence the separate wait. Half of 100000
        // ms is 50000.
        QVERIFY(QTest::qWaitFor([&] { return !rig.media->seeks.isEmpty(); }, 2000));
        QCOMPARE(rig.media->seeks, QList<qint64>{50000});
        // The fraction is cleared once it has been used.
        QCOMPARE(rig.c().resumeFraction, 0.0);
    }

    void noDurationMeansNoResume()
    {
        Rig rig;
        rig.script = [](FakeMediaPlayer& m, const QString&) {
            // This starts playback but leaves the duration unknown, so the fraction cannot be
            // turned into a position. It stays at 0.5, unused.
            QTimer::singleShot(0, &m, [&m] { m.emitPosition(100); });
        };
        rig.open(film({link(0, 0, "720p")}), 1, 1, 0.5);
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        QTest::qWait(250); // past the 10 s (here 100 ms) for a duration
        QVERIFY(rig.media->seeks.isEmpty());
        QCOMPARE(rig.c().resumeFraction, 0.5);
    }

    void nudges_data()
    {
        QTest::addColumn<bool>("userToggles");
        QTest::addColumn<int>("plays");
        QTest::newRow("three nudges of a stalled start") << false << 3;
        QTest::newRow("the user's toggle ends them") << true << 2; // one nudge, then the user's play
    }
    void nudges()
    {
        QFETCH(bool, userToggles);
        QFETCH(int, plays);
        Rig rig;
        rig.timings = PlayerTimings{0.1}; // nudges at 10, 80 and 230 ms
        rig.script = [](FakeMediaPlayer& m, const QString&) {
            m.playStarts = false;
            m.emitDuration(100000); // started, but not playing
        };
        rig.open(film({link(0, 0, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        // Waiting for the first nudge fixes the order: the user's toggle then comes before the
        // second nudge at 80 ms.
        QVERIFY(QTest::qWaitFor([&] { return rig.media->plays == 1; }, 2000));
        if (userToggles)
            rig.c().togglePlay();
        // Runs past the last nudge at 230 ms, so a nudge too many would be counted as well.
        QTest::qWait(400);
        QCOMPARE(rig.media->plays, plays);
    }

    // ---- recovery ----

    void recoveryReopensAtTheSamePoint()
    {
        Rig rig;
        rig.script = starts(100LL * 60000);
        rig.open(film({link(0, 0, "720p"), link(0, 0, "480p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        QTest::qWait(50);
        rig.media->emitPosition(30000);
        // Drops the texts of the first opening, so the first entry afterwards belongs to the
        // recovery.
        rig.statuses.clear();
        rig.media->emitError(QStringLiteral("stream error"));
        QVERIFY(rig.engine->isRecovering());
        rig.media->emitError(QStringLiteral("another")); // ignored while waiting
        QVERIFY(QTest::qWaitFor([&] { return rig.media->opened.size() == 2; }, 2000));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        QCOMPARE(rig.statuses.first(), kReconnect);
        QCOMPARE(rig.openedIds().last(), QStringLiteral("s0e0-720p-softsub"));
        // The new open begins at zero, so the engine has to seek to the last position known before
        // the error.
        QVERIFY(QTest::qWaitFor([&] { return rig.media->seeks.contains(30000); }, 2000));
        // Two errors were sent, but the one that came during the wait does not add to the count.
        QCOMPARE(rig.engine->failureCount(), 1);
    }

    void theFourthFailureSkipsTheLink()
    {
        Rig rig;
        rig.script = starts(100LL * 60000);
        rig.open(film({link(0, 0, "720p"), link(0, 0, "480p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        // Each failure leads to one more open, so there are failure + 1 in all. The count goes on
        // rising although playback starts again each time: failures 1 to 3 reopen the 720p link,
        // the fourth moves on to 480p.
        for (int failure = 1; failure <= 4; ++failure) {
            QTest::qWait(30);
            rig.media->emitError(QStringLiteral("stream error"));
            QVERIFY(QTest::qWaitFor([&] { return rig.media->opened.size() == failure + 1; }, 2000));
            QVERIFY(rig.waitPhase(PlayerPhase::playing));
            QCOMPARE(rig.engine->failureCount(), failure);
        }
        QCOMPARE(rig.openedIds(), (QStringList{"s0e0-720p-softsub", "s0e0-720p-softsub", "s0e0-720p-softsub",
                                               "s0e0-720p-softsub", "s0e0-480p-softsub"}));
    }

    void failuresFarApartCountAsFirst()
    {
        Rig rig;
        rig.script = starts(100LL * 60000);
        rig.open(film({link(0, 0, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        for (int i = 0; i < 2; ++i) {
            // Moves the clock without waiting. Without the jump the second failure would be
            // counted as 2.
            Clock::advanceForTest(1210); // 121 s at this scale
            QTest::qWait(30);
            rig.media->emitError(QStringLiteral("stream error"));
            QVERIFY(QTest::qWaitFor([&] { return rig.media->opened.size() == i + 2; }, 2000));
            QVERIFY(rig.waitPhase(PlayerPhase::playing));
            QCOMPARE(rig.engine->failureCount(), 1);
        }
    }

    void aStreamThatGoesOnIsLeftAlone()
    {
        Rig rig;
        rig.script = starts(100LL * 60000);
        rig.open(film({link(0, 0, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        rig.media->emitPosition(30000);
        rig.media->emitError(QStringLiteral("stream error"));
        // Progress after the error shows that the stream survived, so the pending recovery is
        // dropped and no failure is counted.
        rig.media->emitPosition(31000);
        QTest::qWait(150);
        QCOMPARE(rig.media->opened.size(), 1);
        QCOMPARE(rig.engine->failureCount(), 0);
        QVERIFY(!rig.engine->isRecovering());
    }

    void theEndComingEarlyIsAFailure()
    {
        // libmpv reports the end of the file where a host broke the body off.
        Rig rig;
        rig.script = starts(100000);
        rig.open(series({link(1, 1, "720p"), link(1, 2, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        QTest::qWait(30);
        // With 74 of 100 s still to come, the completion below cannot be the real end.
        rig.media->emitPosition(26000);
        rig.media->emitCompleted();
        QVERIFY(QTest::qWaitFor([&] { return rig.media->opened.size() == 2; }, 2000));
        QCOMPARE(rig.openedIds().last(), QStringLiteral("s1e1-720p-softsub")); // the same episode, not the next
        QCOMPARE(rig.c().episode, 1);
    }

    // ---- the end of an episode ----

    void completionAdvancesToTheNextEpisode()
    {
        Rig rig;
        rig.script = starts(100000);
        QSignalSpy reports(&rig.open(series({link(1, 1, "720p"), link(1, 2, "720p")})),
                           &PlayerEngine::progressReported);
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        QTest::qWait(30);
        // Marks where new reports begin: the entry at this index is the first one after the end is
        // reached.
        const int before = reports.count();
        rig.media->emitPosition(99500); // over: the end
        QVERIFY(QTest::qWaitFor([&] { return rig.media->opened.size() == 2; }, 2000));
        // Forced before the advance, for the episode that ended.
        QVERIFY(reports.count() > before);
        // The values are season, episode, position and duration. A report sent after the advance
        // would name episode 2.
        QCOMPARE(reports.at(before), (QVariantList{1, 1, qint64(99500), qint64(100000)}));
        QCOMPARE(rig.c().episode, 2);
        QCOMPARE(rig.openedIds().last(), QStringLiteral("s1e2-720p-softsub"));
    }

    void theNearEndTimer_data()
    {
        QTest::addColumn<bool>("userPaused");
        QTest::newRow("the stream stops 8 s early") << false;
        QTest::newRow("the user paused near the end") << true;
    }
    void theNearEndTimer()
    {
        QFETCH(bool, userPaused);
        Rig rig;
        rig.script = starts(100000);
        rig.open(series({link(1, 1, "720p"), link(1, 2, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        QTest::qWait(30);
        // Leaves 8 s, too much to count as the end, but enough to start the timer. No further
        // position follows, so only the timer can cause an advance.
        rig.media->emitPosition(92000);
        QVERIFY(rig.engine->isNearEndTimerActive());
        if (userPaused)
            rig.c().togglePlay();
        // 15 s at this scale, longer than the 8 s that were left.
        QTest::qWait(150);
        QCOMPARE(rig.media->opened.size(), userPaused ? 1 : 2);
    }

    void aDismissedCardBlocksTheAdvance()
    {
        Rig rig;
        rig.script = starts(100000);
        rig.open(series({link(1, 1, "720p"), link(1, 2, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        rig.c().dismissNextEpisode();
        // Leaves 200 ms, which would otherwise end the episode and open the next one.
        rig.media->emitPosition(99800);
        QTest::qWait(100);
        QCOMPARE(rig.media->opened.size(), 1);
    }

    void sleepTimerAtTheEndOfTheEpisodeAndOneEndPerRun()
    {
        Rig rig;
        rig.script = starts(100000);
        rig.open(series({link(1, 1, "720p"), link(1, 2, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        QTest::qWait(30);
        rig.c().setSleepTimer(SleepTimer::episodeEnd);
        rig.media->emitPosition(99800);
        QCOMPARE(rig.snacks, QStringList{QStringLiteral("تایمر خواب: پخش تمام شد")});
        // The timer is already off again, so only the rule of one end per run keeps the completion
        // event below from advancing to episode 2.
        QCOMPARE(rig.c().sleepTimer, SleepTimer::off);
        QVERIFY(QTest::qWaitFor([&] { return rig.media->pauses == 1; }, 1000));
        // The completion event of the same run changes nothing: no advance now.
        rig.media->emitCompleted();
        QTest::qWait(50);
        QCOMPARE(rig.media->opened.size(), 1);
        QCOMPARE(rig.snacks.size(), 1);
    }

    void sleepTimerDeadlines()
    {
        Rig rig;
        rig.script = starts(100LL * 60000);
        rig.open(film({link(0, 0, "720p")}));
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        rig.c().setSleepTimer(SleepTimer::min15); // 9 s at this scale
        QVERIFY(rig.engine->isSleepTimerActive());
        rig.c().setSleepTimer(SleepTimer::off);
        QVERIFY(!rig.engine->isSleepTimerActive());
        // A deadline already past fires at once.
        rig.c().sleepDeadline = Clock::nowMs() - 1000;
        // The fields are set directly, bypassing setSleepTimer(), so the engine learns of them
        // only through the notification that follows.
        rig.c().sleepTimer = SleepTimer::min30;
        rig.c().notifyListeners();
        QVERIFY(QTest::qWaitFor([&] { return !rig.snacks.isEmpty(); }, 1000));
        QCOMPARE(rig.snacks, QStringList{QStringLiteral("تایمر خواب: پخش متوقف شد")});
        QCOMPARE(rig.c().sleepTimer, SleepTimer::off);
        QVERIFY(QTest::qWaitFor([&] { return rig.media->pauses == 1; }, 1000));
    }

    // ---- progress ----

    void progressIsReportedAtMostEveryTenSeconds()
    {
        Rig rig;
        rig.script = starts(100LL * 60000);
        const Title title = film({link(0, 0, "720p")});
        QSignalSpy reports(&rig.open(title), &PlayerEngine::progressReported);
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        const QDateTime now = QDateTime::currentDateTime();
        // Freezes the clock at one value, so only the steps in the loop move it and the count of
        // reports does not depend on the speed of the machine.
        Clock::setForTest([now] { return now.toMSecsSinceEpoch(); });
        // Makes the first position of the loop due at once, whatever was reported during the
        // start.
        rig.engine->forgetLastReportForTest();
        const int base = reports.count();
        for (int second = 1; second <= 25; ++second) {
            Clock::advanceForTest(10); // a second at this scale
            rig.media->emitPosition(600000 + second * 1000);
        }
        QCOMPARE(reports.count() - base, 3); // at 1, 11 and 21 s
        // Only 4 s have passed since the report at 21 s, so this one gets through because it is
        // forced.
        rig.engine->close(); // forced
        QCOMPARE(reports.count() - base, 4);
        const std::optional<ProgressEntry> entry = rig.state->progress().progressFor(title);
        QVERIFY(entry);
        // The last position is 600000 + 25 * 1000 = 625000 ms. The last timed report was at
        // 621000, so the match shows that the forced report reached the store.
        QCOMPARE(entry->fraction, 625000.0 / 6000000.0);
    }

    void noDurationNoReport()
    {
        Rig rig;
        QSignalSpy reports(&rig.open(film({link(0, 0, "720p")})), &PlayerEngine::progressReported);
        // Forcing lifts the time limit between reports, not the need for a duration. The rig has
        // no script, so the player never sends one.
        rig.engine->reportProgress(true);
        QCOMPARE(reports.count(), 0);
    }

    // ---- intro ----

    void introIsLearntFromSeeks()
    {
        Rig rig;
        rig.script = starts(45LL * 60000);
        const Title title = series({link(1, 1, "720p")});
        rig.open(title);
        QVERIFY(rig.waitPhase(PlayerPhase::playing));
        // The default applies while nothing has been learnt. Positions are in milliseconds,
        // whereas the stored intro points are in seconds.
        QCOMPARE(rig.engine->introEndOrDefault(), 85000);
        rig.media->emitPosition(10000);
        // A jump from 0:10 to 1:25, early in the episode, is taken as the user skipping the intro.
        rig.c().seekTo(85000);
        QCOMPARE(rig.state->prefs().introPoints().value(title.id), std::optional<qint64>(85));
        rig.media->emitPosition(360000);
        rig.c().seekTo(60000); // from 6:00: nothing
        QCOMPARE(rig.state->prefs().introPoints().value(title.id), std::optional<qint64>(85));
        rig.media->emitPosition(5000);
        rig.engine->skipIntro(); // to the learnt 85 s
        QCOMPARE(rig.media->seeks.last(), 85000);
        // So soon after the skip, a seek back to 80 s replaces the learnt 85. The seek to 78 s
        // further down comes 30 s later and no longer counts as a correction.
        rig.c().seekTo(80000); // a correction right after the skip
        QCOMPARE(rig.state->prefs().introPoints().value(title.id), std::optional<qint64>(80));
        Clock::advanceForTest(300); // 30 s at this scale
        rig.c().seekTo(78000);
        QCOMPARE(rig.state->prefs().introPoints().value(title.id), std::optional<qint64>(80));
    }

    // ---- teardown ----

    void teardownInTheMiddleOfARun()
    {
        Rig rig;
        rig.timings = PlayerTimings{0.5}; // the run is waiting when the screen closes
        rig.script = errors();
        QSignalSpy torn(&rig.open(film({link(0, 0, "720p")})), &PlayerEngine::tornDown);
        // This text appears after the first failure, so the run is between attempts with one open
        // behind it.
        QVERIFY(QTest::qWaitFor([&] { return rig.c().statusText == kSameAgain; }, 10000));
        // A weak copy, because the player may be deleted before the last check of this test.
        QPointer<FakeMediaPlayer> media = rig.media;
        rig.engine->close();
        QCOMPARE(torn.count(), 1);
        QVERIFY(media->disposed);
        QVERIFY(!rig.engine->isOpen());
        rig.engine->close(); // once only
        QCOMPARE(torn.count(), 1);
        QTest::qWait(50);
        // The closed screen may have let its player go by now.
        QVERIFY(!media || media->opened.size() == 1);
    }
};

// Generates main(), which runs the test slots. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPlayerEngine)
#include "tst_player_engine.moc"
