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
#include "playback/party/party_session.h"
#include "playback/player/engine/media_player.h"
#include "playback/player/engine/party_hooks.h"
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
    // ---- watch party (player_screen_party.cpp) ----
    // The attached party (the screen owns it), or none.
    QPointer<PartySession> party;
    int partyMemberCount = 0;     // shown by the overlay; 0 without a party or once it ended
    bool partyEndNoticeShown = false;
    bool followingParty = false;  // only while the player switches links because of the party
    std::optional<QString> lastFollowedSource;
    std::optional<QString> lastPartyAudioKey; // link index + ":" + descriptor
    // Follows `session` (its states, its notifications, every 2 s) until detached.
    void attachParty(PartySession* session);
    void detachParty(bool rebuild = true);
    void onPartyChanged();
    // One comparison with the party's state: episode, version, audio, position and play state.
    void followPartyState();
    // Selects the audio track the party's descriptor designates, once per link and descriptor.
    void applyPartyAudio(const PartyState& state);
    // The descriptor of the current audio track, or none.
    std::optional<QString> currentAudioDescriptor() const;
    // Publishes the local playback to the party; missing values are the current ones.
    void broadcastPlaybackState(std::optional<bool> playing = std::nullopt,
                                std::optional<QString> audio = std::nullopt, std::optional<Link> link = std::nullopt,
                                std::optional<qint64> positionMs = std::nullopt);
    // A switch the user made to links[index]: published with the party's audio cleared.
    void broadcastLinkSwitch(int index);
    // Creates a party from the current playback and attaches it (asks for sign-in first).
    QCoro::Task<> startPartyFromPlayer();
    // Detaches the party, closes the side panel and leaves the party.
    QCoro::Task<> leaveParty();
    bool isPartySeekPending() const { return m_partySeekTimer.isActive(); }
    // The sign-in gate of startPartyFromPlayer; the page sets it (none: a
    // signed-in user passes, nobody else).
    std::function<QCoro::Task<bool>()> signInGate;
    // The party views' way to the party sync: the attached session, start and leave.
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
    // What following the party did to the media: "seek" (seconds), "play",
    // "pause", "source" (link index) or "audio" (track id).
    void partyFollowed(const QString& action, const QString& value);
    // A local change handed to the party (its state right after).
    void partyPublished(const PartyState& state);
    // A party was attached (joined at start-up, or started from the player).
    void partyAttached(PartySession* session);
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
    void createPartyFromSnapshot();
    // Switches to a link because of the party, without publishing it.
    void switchLinkForParty(int index);
    // The audio track the screen last asked for on this load, else the media's.
    QString currentAudioTrackId() const;
    QString downloadsFolderPath() const;

    PlayerScreen m_screen;
    QPointer<AppState> m_state;
    MediaPlayerFactory m_mediaFactory;
    PlayerTimings m_timings;
    PlayerController* m_controller = nullptr;
    QPointer<MediaPlayer> m_media;
    QTimer m_nearEndTimer;
    QTimer m_sleepTimer;
    QTimer m_partyFollowTimer;
    QTimer m_partySeekTimer;      // the pending publication of a seek
    qint64 m_partySeekTarget = 0;
    QString m_requestedAudioId;   // reset by every new load
    QMetaObject::Connection m_partyStates;
    QMetaObject::Connection m_partyNotices;
    bool m_started = false;
    bool m_closed = false;
};
