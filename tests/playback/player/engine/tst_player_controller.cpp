// The player's controller: its defaults, the commands' effects and what
// reaches the screen's callbacks.
#include "library/downloads/downloads_folder.h"
#include "playback/player/engine/player_controller.h"

#include "core/base/clock.h"
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/prefs_store.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {
// No url is set, because the controller hands out indices through its callbacks and opens nothing
// here. Label and quality get the same text; tests that need them to differ clear the label
// afterwards.
Link link(int season, int episode, const QString& quality, const QString& kind = QStringLiteral("softsub"))
{
    Link l;
    l.id = QStringLiteral("s%1e%2-%3-%4").arg(season).arg(episode).arg(quality, kind);
    l.label = quality;
    l.qualityLabel = quality;
    l.kind = kind;
    l.season = season;
    l.episode = episode;
    return l;
}

// Zero minutes means the title states no length, so positions are then measured against 90 minutes
// unless cachedDuration is set.
Title titleWith(QList<Link> links, MediaType kind = MediaType::series, int minutes = 0)
{
    Title t;
    t.id = QStringLiteral("t1");
    t.kind = kind;
    t.durationMinutes = minutes;
    t.links = std::move(links);
    return t;
}

// A controller whose callbacks write down what reached them.
struct Calls
{
    QList<int> selected;
    QList<qint64> seeks;
    int toggles = 0;
    // The lambdas keep a pointer to this object, so it must stay in place and outlive the
    // controller. The tests declare Calls before the controller, which destroys it after.
    PlayerControllerCallbacks callbacks()
    {
        PlayerControllerCallbacks c;
        c.selectSource = [this](int i) { selected << i; };
        c.seekTo = [this](qint64 ms) { seeks << ms; };
        c.togglePlay = [this] { ++toggles; };
        return c;
    }
};
} // namespace

class TestPlayerController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test, even a failed one, so the fixed clock of sleepTimer() cannot leak into
    // the next test.
    void cleanup() { Clock::resetForTest(); }

    void defaultsAndSources()
    {
        Calls calls;
        Link unnamed = link(0, 0, QString());
        unnamed.label.clear();
        // Just the label is missing here, so the quality has to take its place; the link above
        // lacks both and needs the general name.
        Link byQuality = link(0, 0, QStringLiteral("720p"));
        byQuality.label.clear();
        byQuality.size = QStringLiteral("700 MB");
        byQuality.dubLabel = QStringLiteral("Dubbed");
        PlayerController c(titleWith({link(0, 0, QStringLiteral("1080p")), byQuality, unnamed}, MediaType::movie), 1,
                           1, 0.25, calls.callbacks());
        QCOMPARE(c.phase, PlayerPhase::connecting);
        // -1 means that no source is open yet; currentSource() is empty for the same reason,
        // although three sources are listed.
        QCOMPARE(c.sourceIndex, -1);
        QCOMPARE(c.volume, 0.8);
        QCOMPARE(c.seekStep, 10);
        QCOMPARE(c.subtitleTrackIndex, -1);
        QCOMPARE(c.subtitleSearch->language, QStringLiteral("fa"));
        QCOMPARE(c.resumeFraction, 0.25);
        QCOMPARE(c.sources.size(), 3);
        QCOMPARE(c.sources[0].label, QStringLiteral("1080p"));
        // 720p appears twice: once in place of the cleared label and once as the quality itself.
        QCOMPARE(c.sources[1], (SourceChoice{QStringLiteral("720p"), QStringLiteral("720p"), QStringLiteral("700 MB"),
                                             QStringLiteral("Dubbed")}));
        QCOMPARE(c.sources[2].label, QStringLiteral("ویدیو"));
        QVERIFY(!c.currentSource());
    }

    // The error is set by the constructor, so a screen can show it without any command having been
    // called.
    void noLinksIsAnError()
    {
        Calls calls;
        PlayerController c(titleWith({}), 1, 1, 0, calls.callbacks());
        QCOMPARE(c.phase, PlayerPhase::error);
        QCOMPARE(c.errorText, QStringLiteral("برای این عنوان لینک پخشی موجود نیست."));
        QVERIFY(c.sources.isEmpty());
    }

    void startFractionIsClamped()
    {
        Calls calls;
        // Each controller is a temporary that ends with its statement. 1.7 is cut to 1.0 and, in
        // the next line, -0.3 is raised to 0.0.
        QCOMPARE(PlayerController(titleWith({link(1, 1, "720p")}), 1, 1, 1.7, calls.callbacks()).resumeFraction, 1.0);
        QCOMPARE(PlayerController(titleWith({link(1, 1, "720p")}), 1, 1, -0.3, calls.callbacks()).resumeFraction, 0.0);
    }

    void seekingBeforeAndAfterTheStart()
    {
        Calls calls;
        PlayerController c(titleWith({link(0, 0, "720p")}, MediaType::movie), 1, 1, 0, calls.callbacks());
        QSignalSpy changed(&c, &PlayerController::changed);
        c.seekTo(5LL * 3600 * 1000); // no duration known: 90 minutes
        // Five hours are 18000000 ms and are cut to 5400000 ms, the 90 minutes assumed for a title
        // without a length.
        QCOMPARE(c.positionNotifier->value(), 90LL * 60000);
        QVERIFY(calls.seeks.isEmpty()); // not started: only the shown position moves
        c.markPlaying();
        // A negative target is raised to 0 and still sent. It also moves the shown position to 0,
        // from which the following seekBy() reaches 30000.
        c.seekTo(-5);
        c.seekBy(30000);
        QCOMPARE(calls.seeks, (QList<qint64>{0, 30000}));
        // A known duration replaces the 90 minutes at once: the position is 30000, 30000 more
        // would be 60000, and the seek is cut to 20000.
        c.cachedDuration = 20000;
        c.seekBy(30000);
        QCOMPARE(calls.seeks.last(), 20000);
        // Seeks change the position through positionNotifier and leave changed() silent, so a
        // moving position does not refresh everything that listens to the controller.
        QCOMPARE(changed.count(), 1); // markPlaying only
    }

    // Of the three values set, the repeated 1000 is silent: 0 to 1000 and 1000 to 2000 make the
    // two signals.
    void positionNotifiesOnlyOnChange()
    {
        Calls calls;
        PlayerController c(titleWith({link(0, 0, "720p")}, MediaType::movie), 1, 1, 0, calls.callbacks());
        QSignalSpy position(c.positionNotifier, &DurationNotifier::changed);
        c.positionNotifier->setValue(1000);
        c.positionNotifier->setValue(1000);
        c.positionNotifier->setValue(2000);
        QCOMPARE(position.count(), 2);
    }

    void panelsLockAndPlayToggle()
    {
        Calls calls;
        PlayerController c(titleWith({link(0, 0, "720p")}, MediaType::movie), 1, 1, 0, calls.callbacks());
        QSignalSpy changed(&c, &PlayerController::changed);
        c.togglePanel(PlayerPanel::sources);
        QCOMPARE(c.panel, PlayerPanel::sources);
        // Toggling the panel that is already open closes it, so the same command serves both ways.
        c.togglePanel(PlayerPanel::sources);
        QCOMPARE(c.panel, PlayerPanel::none);
        c.closePanel(); // nothing open: no notification
        QCOMPARE(changed.count(), 2);
        c.togglePanel(PlayerPanel::settings);
        // Locking also closes the open panel, within one notification: the settings toggle is the
        // third and the lock the fourth. Locking again changes nothing and stays silent.
        c.setLocked(true);
        QCOMPARE(c.panel, PlayerPanel::none);
        c.setLocked(true);
        QCOMPARE(changed.count(), 4);
        // Before playback has started the command is dropped and not kept for later: the count is
        // still 0 here and becomes 1 after markPlaying() and a second call.
        c.togglePlay();
        QCOMPARE(calls.toggles, 0);
        c.markPlaying();
        c.togglePlay();
        QCOMPARE(calls.toggles, 1);
        c.setPlaybackError(QStringLiteral("x"));
        QVERIFY(!c.started);
        // Leaving the error state must clear its text as well, or an old message would remain
        // beside the buffering phase.
        c.setBuffering(QStringLiteral("y"));
        QCOMPARE(c.phase, PlayerPhase::buffering);
        QVERIFY(!c.errorText);
    }

    void sleepTimer()
    {
        Calls calls;
        PlayerController c(titleWith({link(0, 0, "720p")}, MediaType::movie), 1, 1, 0, calls.callbacks());
        const QDateTime eight(QDate(2024, 5, 1), QTime(20, 0));
        // The lambda holds its own copy of the time, so it stays valid until cleanup() takes it
        // away, after this function has returned.
        Clock::setForTest([eight] { return eight.toMSecsSinceEpoch(); });
        c.setSleepTimer(SleepTimer::min30);
        // The deadline is a point in time, not a remaining span: 20:00 and 30 minutes give 20:30
        // as epoch milliseconds.
        QCOMPARE(c.sleepDeadline, eight.addSecs(30 * 60).toMSecsSinceEpoch());
        // The end of an episode has no clock time, so choosing it must also remove the deadline
        // left by the 30 minutes.
        c.setSleepTimer(SleepTimer::episodeEnd);
        QVERIFY(!c.sleepDeadline);
        QCOMPARE(sleepTimerLabel(SleepTimer::min15), QStringLiteral("۱۵ دقیقه"));
        QCOMPARE(sleepTimerLabel(SleepTimer::episodeEnd), QStringLiteral("پایان همین قسمت"));
        QCOMPARE(enumText(SleepTimer::min60), QStringLiteral("SleepTimer.min60"));
        QCOMPARE(enumText(PlayerPhase::playing), QStringLiteral("PlayerPhase.playing"));
    }

    void selectingASource()
    {
        Calls calls;
        // 50 minutes; A and B are versions of S2E3, C is S2E4.
        PlayerController c(titleWith({link(2, 3, "720p"), link(2, 3, "1080p"), link(2, 4, "720p")}), 2, 3, 0,
                           calls.callbacks());
        // Set by hand because the callback just writes the index down; no player is there to open
        // the link. The 50 minutes come from cachedDuration, as the title has no length.
        c.sourceIndex = 0;
        c.cachedDuration = 50LL * 60000;
        c.markPlaying();
        // Choosing the link that is already playing must not start it again, and index 7 in a list
        // of three is ignored.
        c.selectSource(0); // the current one while playing
        QVERIFY(calls.selected.isEmpty());
        c.selectSource(7);
        QVERIFY(calls.selected.isEmpty());

        c.positionNotifier->setValue(20LL * 60000);
        c.externalCues = {SubtitleCue{0, 1000, QStringLiteral("x")}};
        c.externalSubtitlesOn = true;
        c.panel = PlayerPanel::sources;
        c.selectSource(1);
        QCOMPARE(calls.selected, QList<int>{1});
        // The same episode goes on where it was: 20 of 50 minutes is 0.4. The subtitles stay on
        // too, since they still fit this episode.
        QCOMPARE(c.resumeFraction, 0.4);
        QCOMPARE(c.positionNotifier->value(), 20LL * 60000);
        QCOMPARE(c.panel, PlayerPanel::none);
        QVERIFY(c.externalSubtitlesOn);

        // Read right before the change of episode, so the expected step of one covers that change
        // alone.
        const int counter = c.subtitleSearch->requestCounter;
        // Link 2 is S2E4, so what belonged to S2E3 has to go: the position, the resume fraction
        // and the loaded cues. The episode number follows the link.
        c.selectSource(2);
        QCOMPARE(c.resumeFraction, 0.0);
        QCOMPARE(c.positionNotifier->value(), 0);
        QCOMPARE(c.episode, 4);
        QVERIFY(c.externalCues.isEmpty());
        QVERIFY(!c.externalSubtitlesOn);
        QCOMPARE(c.subtitleSearch->requestCounter, counter + 1);

        c.setPlaybackError(QStringLiteral("x"));
        c.selectSource(2); // the current one from the error view reopens it
        QCOMPARE(calls.selected.last(), 2);
    }

    void versionsOfAFilmKeepThePosition()
    {
        Calls calls;
        PlayerController c(titleWith({link(0, 0, "720p"), link(0, 0, "1080p")}, MediaType::movie, 100), 1, 1, 0,
                           calls.callbacks());
        c.sourceIndex = 0;
        c.positionNotifier->setValue(25LL * 60000);
        c.selectSource(1);
        // The title's 100 minutes are used because no duration has been measured: 25 of 100 is
        // 0.25, where the 90-minute fallback would give about 0.28.
        QCOMPARE(c.resumeFraction, 0.25);
        QCOMPARE(c.positionNotifier->value(), 25LL * 60000);
    }

    void tryingAnotherLink()
    {
        Calls calls;
        PlayerController c(titleWith({link(1, 1, "720p"), link(1, 2, "720p"), link(1, 1, "1080p")}), 1, 1, 0,
                           calls.callbacks());
        c.tryNextSource(); // no current link: the first
        QCOMPARE(calls.selected, QList<int>{0});
        // The index is set by hand between the steps, so each call starts from a known link: from
        // 0 the next version of S1E1 is 2, past the S1E2 link.
        c.sourceIndex = 0;
        c.tryNextSource();
        QCOMPARE(calls.selected.last(), 2);
        c.sourceIndex = 1;
        c.tryNextSource(); // no other version of S1E2
        // The count stays at 2, so the callback is not called when the episode has no other link.
        QCOMPARE(calls.selected.size(), 2);
    }

    void nextEpisode()
    {
        Calls calls;
        Title t = titleWith({link(1, 1, "720p", "softsub"), link(1, 2, "720p", "dubbed"), link(1, 2, "1080p", "softsub"),
                             link(1, 2, "720p", "softsub")});
        PlayerController c(t, 1, 1, 0, calls.callbacks());
        c.sourceIndex = 0;
        QCOMPARE(c.nextEpisodeNumbers(), (EpisodePair{1, 2}));
        QVERIFY(!c.isAutoAdvanceBlocked());
        c.dismissNextEpisode();
        QVERIFY(c.isNextDismissed());
        QVERIFY(c.isAutoAdvanceBlocked());
        // Takes the dismissal back, so the next check can be met by the sleep timer alone; either
        // one is enough to block the automatic advance.
        c.dismissedNext.reset();
        c.setSleepTimer(SleepTimer::episodeEnd);
        QVERIFY(c.isAutoAdvanceBlocked());

        QSignalSpy changed(&c, &PlayerController::changed);
        // The sleep timer is still set to the end of the episode, and the command works all the
        // same: the block concerns the automatic advance, not a direct request.
        c.playNextEpisode();
        // Index 3 shares 720p and softsub with the current link, while 1 and 2 share just one of
        // them. Season, episode and source change under a single notification.
        QCOMPARE(calls.selected, QList<int>{3});
        QCOMPARE(c.season, 1);
        QCOMPARE(c.episode, 2);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!c.hasNextEpisode());
        c.playNextEpisode();
        QCOMPARE(calls.selected.size(), 1);
    }

    void preferences()
    {
        // Listening on port 0 lets the system pick a free port. It is closed again before use, so
        // requests to this origin find no listener and the test needs no service.
        QTcpServer free;
        free.listen(QHostAddress::LocalHost, 0);
        setServiceOrigin(QStringLiteral("http://127.0.0.1:%1").arg(free.serverPort()));
        free.close();
        // Declared before the state that stores into it, so the folder is removed after the state
        // is gone.
        StoreFolder folder;
        AppState state(folder.store(), std::make_shared<DownloadsFolder>(folder.dir.filePath("downloads")));
        // The stored preferences must be read back first, so that the update below works on the
        // restored values.
        QCoro::waitFor(state.restored().wait());
        state.prefs().updatePlayerPrefs([](const PlayerPrefs& p) {
            return copyPlayerPrefs(p, {.subtitleScale = 1.4, .subtitleFont = QStringLiteral("sahel"),
                                       .subtitleStyle = QStringLiteral("no-such-style"),
                                       .subtitleColor = 0xFFFFFF00u, .seekStep = 30});
        });
        Calls calls;
        PlayerController c(titleWith({link(0, 0, "720p")}, MediaType::movie), 1, 1, 0, calls.callbacks());
        QSignalSpy changed(&c, &PlayerController::changed);
        c.applyPlayerPrefs(&state);
        // Applying preferences sets the fields without a signal, so a caller that needs a refresh
        // cannot rely on changed() here.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(c.subtitleScale, 1.4);
        QCOMPARE(c.subtitleFont, SubtitleFont::sahel);
        QCOMPARE(c.subtitleStyle, SubtitleStyle::outline); // an unknown name keeps the default
        QCOMPARE(c.subtitleColor, 0xFFFFFF00u);
        QCOMPARE(c.seekStep, 30);
        // The constructor receives no state, so these writes go to the one given to
        // applyPlayerPrefs(), which has to be called before them.
        c.rememberQuality(QStringLiteral("1080p"));
        c.rememberSubtitleLanguage(QStringLiteral("en"));
        QCOMPARE(state.prefs().playerPrefs().quality, QStringLiteral("1080p"));
        QCOMPARE(state.prefs().playerPrefs().subtitleLanguage, QStringLiteral("en"));
        // The home load and the store's writes run on their own; waiting for both keeps them from
        // still being busy when the state and its folder are destroyed.
        QVERIFY(QTest::qWaitFor([&] { return !state.home().homeLoading() && !state.storeWritesPending(); }, 5000));
    }

    void disposing()
    {
        Calls calls;
        PlayerController c(titleWith({link(0, 0, "720p")}, MediaType::movie), 1, 1, 0, calls.callbacks());
        QSignalSpy changed(&c, &PlayerController::changed);
        QSignalSpy search(c.subtitleSearch, &SubtitleSearchState::changed);
        // Commands may still arrive after this, for example from an answer that comes late. They
        // must not crash, and neither the controller nor its subtitle search may signal any more.
        c.disposeController();
        c.markPlaying();
        c.subtitleSearch->notifySearchState();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(search.count(), 0);
        QVERIFY(c.subtitleSearch->closed);
    }
};

QTEST_GUILESS_MAIN(TestPlayerController)
#include "tst_player_controller.moc"
