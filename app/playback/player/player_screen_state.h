#pragma once
// The player screen's engine, without widgets: it owns the controller and the
// media player, opens an episode by trying its candidate links with waits,
// refreshes and start checks, recovers from playback errors, handles the end
// of an episode, reports progress, runs the sleep timer and learns the
// title's intro end. The page that shows the player hosts one and closes it
// when it goes.
//
// Opening runs are numbered: every run raises openGeneration, and a run
// whose number is no longer the current one (or whose screen has closed)
// stops at its next step, including its waits.
#include "core/models/title.h"
#include "playback/player/media_player.h"
#include "playback/player/party_hooks.h"
#include "playback/player/player_controller.h"
#include "playback/player/player_screen.h"
#include "playback/player/player_timings.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class AppState;

class PlayerScreenState : public QObject
{
    Q_OBJECT
public:
    using MediaPlayerFactory = std::function<MediaPlayer*(QObject* parent)>;

    PlayerScreenState(PlayerScreen screen, AppState* state, MediaPlayerFactory mediaFactory,
                      PlayerTimings timings = {}, QObject* parent = nullptr);
    ~PlayerScreenState() override;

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

    const PlayerScreen& screen() const { return m_screen; }
    PlayerController* controller() const { return m_controller; }
    MediaPlayer* mediaPlayer() const { return m_media; }
    const PlayerTimings& timings() const { return m_timings; }
    AppState* appState() const { return m_state; }

    // ---- state of the opening runs ----
    QList<Link> links;          // the screen's own copy, replaced by refreshLinks
    qint64 linksLoadedAt = 0;   // Clock ms
    int currentLinkIndex = -1;
    int openGeneration = 0;
    bool opening = false;
    bool userToggled = false;
    bool streamBuffering = false;
    Qt::LayoutDirection subtitleDirection = Qt::RightToLeft;
    int failureCount = 0;
    qint64 lastFailureAt = 0;   // Clock ms; 0 is the epoch
    int audioChosenForLink = -1;
    int subtitleChosenForLink = -1;
    // ---- recovery, end of episode, progress, sleep timer, intro ----
    bool recovering = false;
    int completedGeneration = -1;
    qint64 lastReportAt = 0;
    std::optional<qint64> sleepArmedFor;
    qint64 lastSkipAt = 0;

    // ---- opening ----
    void createMediaPlayer();
    QCoro::Task<> openWithFallback(int start, std::optional<QString> statusText = std::nullopt, bool skipStart = false);
    QCoro::Task<StartResult> waitForStart();
    QCoro::Task<> resumeAtFraction(std::function<bool()> isStale);
    QCoro::Task<> nudgePlay(std::function<bool()> isStale);
    QCoro::Task<> refreshLinks();
    void reopenAtSource(int index);
    QCoro::Task<> retryPlayback();
    // ---- while playing ----
    void handlePlaybackError(const QString& text);
    void checkEndOfEpisode();
    void onPlaybackCompleted();
    void reportProgress(bool force = false);
    void armSleepTimer();
    void skipIntro();
    void learnIntroEnd(qint64 targetMs);
    std::optional<qint64> introEndFor() const;
    // ---- tracks and subtitles ----
    QList<MediaTrack> selectableAudioTracks() const;
    QList<MediaTrack> selectableSubtitleTracks() const;
    void refreshTrackOptions();
    void autoChooseAudioTrack();
    void autoChooseSubtitleTrack();
    void applySubtitleTrack(int index);
    void applyAudioTrack(int index);
    void setSubtitleDelay(qint64 ms);
    void setAudioDelay(qint64 ms);
    // Set by a watch party: after the automatic audio choice it may replace
    // the first track by the party's audio choice.
    std::function<void()> applyPartyAudio;
    // The party views' way to the party sync (set where the sync attaches a party).
    PartyHooks partyHooks;
    qint64 introEndOrDefault() const { return introEndFor().value_or(85000); }
    bool isNearEndTimerActive() const { return m_nearEndTimer.isActive(); }
    bool isSleepTimerActive() const { return m_sleepTimer.isActive(); }

Q_SIGNALS:
    // A field the screen draws changed (buffering spinner, subtitle direction).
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
    QCoro::Task<bool> sleepFor(qint64 ms);
    QCoro::Task<qint64> waitForDuration(qint64 limitMs);
    QCoro::Task<> recover(int generation, qint64 positionMs);
    QCoro::Task<> attemptOpen(QString url);
    void onMediaCompleted(bool completed);
    void onPositionChanged();
    void onControllerChanged();
    // Writes the subtitle look and the seek step into the player preferences (nothing when unchanged).
    void savePrefsFromController();
    void onSubtitleLines(const QStringList& lines);
    void onTracks();
    void onChosenTracks();
    void togglePlayback();
    void seekMedia(qint64 positionMs);
    void snack(const QString& text, const QString& icon);
    QString downloadsFolderPath() const;

    PlayerScreen m_screen;
    QPointer<AppState> m_state;
    MediaPlayerFactory m_mediaFactory;
    PlayerTimings m_timings;
    PlayerController* m_controller = nullptr;
    QPointer<MediaPlayer> m_media;
    QTimer m_nearEndTimer;
    QTimer m_sleepTimer;
    bool m_started = false;
    bool m_closed = false;
};
