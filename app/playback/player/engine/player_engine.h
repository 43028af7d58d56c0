#pragma once
// The player screen's engine, without widgets: it owns the controller and the
// media player, opens an episode by trying its candidate links with waits,
// refreshes and start checks, recovers from playback errors, handles the end
// of an episode, reports progress, runs the sleep timer and learns the
// title's intro end. Its tracks are chosen by its TrackChooser and a watch
// party is followed by its PartySync. The page that shows the player hosts
// one and closes it when it goes.
//
// Opening runs are numbered: every run raises the open generation, and a run
// whose number is no longer the current one (or whose screen has closed)
// stops at its next step, including its waits.
#include "core/models/title.h"
#include "playback/player/engine/media_player.h"
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen.h"
#include "playback/player/engine/player_timings.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class AppState;
class PartySync;
class TrackChooser;

class PlayerEngine : public QObject
{
    Q_OBJECT
public:
    using MediaPlayerFactory = std::function<MediaPlayer*(QObject* parent)>;

    PlayerEngine(PlayerScreen screen, AppState* state, MediaPlayerFactory mediaFactory, PlayerTimings timings = {},
                 QObject* parent = nullptr);
    ~PlayerEngine() override;

    // Before start: the app state the engine reads and changes (none: nothing is recorded).
    void setAppState(AppState* state) { m_state = state; }
    // Start-up, once: the controller with the preferences, its listeners, and
    // (when the title has links) the media player and the first opening run.
    void start();
    // Teardown, once: a forced progress report, every run stopped, every
    // timer cancelled, the media player and the controller disposed.
    void close();
    bool isOpen() const { return m_started && !m_closed; }

    // Where a snack bar is shown (text, icon name); the page sets it.
    std::function<void(const QString&, const QString&)> showSnack;
    void snack(const QString& text, const QString& icon);

    const PlayerScreen& screen() const { return m_screen; }
    PlayerController* controller() const { return m_controller; }
    MediaPlayer* mediaPlayer() const { return m_media; }
    const PlayerTimings& timings() const { return m_timings; }
    AppState* appState() const { return m_state; }
    PartySync* party() const { return m_party; }
    TrackChooser* tracks() const { return m_tracks; }

    // The screen's own copy of the links, replaced by every refresh.
    const QList<Link>& links() const { return m_links; }
    int currentLinkIndex() const { return m_currentLinkIndex; }
    bool isOpening() const { return m_opening; }
    bool isRecovering() const { return m_recovering; }
    bool isStreamBuffering() const { return m_streamBuffering; }
    Qt::LayoutDirection subtitleDirection() const { return m_subtitleDirection; }
    // Recoveries within the failure window (past three, the current link is skipped).
    int failureCount() const { return m_failureCount; }

    void reopenAtSource(int index);
    QCoro::Task<> retryPlayback();
    // A progress report, at most once per interval unless forced.
    void reportProgress(bool force = false);
    void skipIntro();
    std::optional<qint64> introEndFor() const;
    qint64 introEndOrDefault() const { return introEndFor().value_or(85000); }
    bool isNearEndTimerActive() const { return m_nearEndTimer.isActive(); }
    bool isSleepTimerActive() const { return m_sleepTimer.isActive(); }

    // For tests: links loaded `ageMs` ago, and no report made yet.
    void ageLinksForTest(qint64 ageMs);
    void forgetLastReportForTest() { m_lastReportAt = 0; }

Q_SIGNALS:
    // A field the screen draws changed (buffering spinner, subtitle direction, party members).
    void changed();
    // Start-up made the controller; the first opening run follows.
    void controllerReady(PlayerController* controller);
    // What the engine did, for the headless run's log.
    void attemptStarted(int candidate, const QString& url);
    void playbackStarted(int linkIndex);
    void mediaSeeked(qint64 positionMs);
    void progressReported(int season, int episode, qint64 positionMs, qint64 durationMs);
    void snackShown(const QString& text);
    void tornDown();
    // In the teardown: the media player is gone and the controller still lives.
    void mediaDisposed();
    // The screen is closing: every wait ends at once.
    void closing();

private:
    void createMediaPlayer();
    QCoro::Task<> openWithFallback(int start, std::optional<QString> statusText = std::nullopt, bool skipStart = false);
    // `localFile`: a file on the disk, which fails at its first error.
    QCoro::Task<StartResult> waitForStart(bool localFile = false);
    QCoro::Task<> resumeAtFraction(std::function<bool()> isStale);
    QCoro::Task<> nudgePlay(std::function<bool()> isStale);
    QCoro::Task<> refreshLinks();
    QCoro::Task<bool> sleepFor(qint64 ms);
    QCoro::Task<qint64> waitForDuration(qint64 limitMs);
    QCoro::Task<> recover(int generation, qint64 positionMs);
    QCoro::Task<> attemptOpen(QString url);
    void handlePlaybackError(const QString& text);
    void checkEndOfEpisode();
    void onPlaybackCompleted();
    void onMediaCompleted(bool completed);
    void armSleepTimer();
    void learnIntroEnd(qint64 targetMs);
    void onPositionChanged();
    void onControllerChanged();
    // Writes the subtitle look and the seek step into the player preferences (nothing when unchanged).
    void savePrefsFromController();
    void onSubtitleLines(const QStringList& lines);
    void onTracks();
    void togglePlayback();
    // The media stands at its end (it reported so, or at most 1 s is left).
    bool isAtEnd() const;
    QCoro::Task<> playFromStart();
    void seekMedia(qint64 positionMs);
    QString downloadsFolderPath() const;

    PlayerScreen m_screen;
    QPointer<AppState> m_state;
    MediaPlayerFactory m_mediaFactory;
    PlayerTimings m_timings;
    PlayerController* m_controller = nullptr;
    QPointer<MediaPlayer> m_media;
    TrackChooser* m_tracks;
    PartySync* m_party;
    // ---- the opening runs ----
    QList<Link> m_links;
    qint64 m_linksLoadedAt = 0; // Clock ms
    int m_currentLinkIndex = -1;
    int m_openGeneration = 0;
    bool m_opening = false;
    bool m_userToggled = false;
    bool m_streamBuffering = false;
    Qt::LayoutDirection m_subtitleDirection = Qt::RightToLeft;
    // ---- recovery, end of episode, progress, sleep timer, intro ----
    int m_failureCount = 0;
    qint64 m_lastFailureAt = 0; // Clock ms; 0 is the epoch
    bool m_recovering = false;
    int m_completedGeneration = -1;
    qint64 m_lastReportAt = 0;
    std::optional<qint64> m_sleepArmedFor;
    qint64 m_lastSkipAt = 0;
    QTimer m_nearEndTimer;
    QTimer m_sleepTimer;
    bool m_started = false;
    bool m_closed = false;
};
