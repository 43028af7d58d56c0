#pragma once
// Everything one open player shows and lets the user change: the phase of
// the opening run and its texts, the title's sources, the current episode,
// position and buffer, sound and speed, picture, lock, the open panel, the
// sleep timer, and the track, subtitle and appearance state. Every view of
// the player reads it and changes the player only through its commands. It
// never talks to the media player: what must reach it goes through the
// callbacks the screen gives it when it is made.
#include "core/models/progress_entry.h"
#include "core/models/title.h"
#include "playback/player/engine/duration_notifier.h"
#include "playback/player/engine/playback_rules.h"
#include "playback/player/engine/playback_types.h"
#include "playback/player/engine/player_timings.h"
#include "playback/player/engine/subtitle_search_state.h"
#include "playback/player/engine/tracks/subtitle_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class AppState;

// One entry of the source list, made from the title's link at the same index.
struct SourceChoice
{
    QString label;        // the link's label, else its quality label, else "ویدیو"
    QString qualityLabel; // may be empty
    QString size;
    QString dubLabel;     // "Dubbed" or ""

    bool operator==(const SourceChoice&) const = default;
};

SourceChoice sourceChoiceOf(const Link& link);

// What the controller asks of the screen; it calls them and never replaces them.
struct PlayerControllerCallbacks
{
    std::function<void(int)> selectSource;       // reopens playback at a link index
    std::function<void()> togglePlay;
    std::function<void(qint64)> seekTo;          // milliseconds
    std::function<void(int)> chooseAudioTrack;    // an index of the selectable audio tracks
    std::function<void(int)> chooseSubtitleTrack; // applySubtitleTrack: -1 for none
    std::function<void(qint64)> setAudioDelay;    // milliseconds
    std::function<void(qint64)> setSubtitleDelay;
    std::function<void()> retryPlayback;
};

class PlayerController : public QObject
{
    Q_OBJECT
public:
    // A movie is opened with season 1 and episode 1, which nothing reads.
    PlayerController(Title title, int season, int episode, double startFraction, PlayerControllerCallbacks callbacks,
                     PlayerTimings timings = {}, QObject* parent = nullptr);
    ~PlayerController() override;

    // ---- title and place ----
    Title title;
    int season = 1;
    int episode = 1;
    double resumeFraction = 0; // where the next successful start resumes, 0 .. 1
    // ---- phase ----
    PlayerPhase phase = PlayerPhase::connecting;
    std::optional<QString> errorText;
    std::optional<QString> statusText;
    bool started = false; // the current opening run has started playback
    // ---- panels and lock ----
    PlayerPanel panel = PlayerPanel::none;
    bool locked = false;
    // ---- picture ----
    double brightness = 1.0;
    double zoom = 1.0;
    // ---- timing ----
    DurationNotifier* const positionNotifier;
    DurationNotifier* const bufferNotifier;
    std::optional<qint64> cachedDuration; // the last duration the media player reported (ms)
    bool playing = false;                 // the media player's playing flag as last reported
    // ---- sound and speed ----
    double volume = 0.8; // 0 .. 1
    bool muted = false;
    double rate = 1.0;
    // ---- seeking ----
    int seekStep = 10; // seconds
    // ---- sleep timer ----
    SleepTimer sleepTimer = SleepTimer::off;
    std::optional<qint64> sleepDeadline; // milliseconds since the epoch (Clock)
    // ---- next episode ----
    std::optional<EpisodePair> dismissedNext;
    // ---- sources: one entry per link of the title, so sourceIndex indexes both ----
    QList<SourceChoice> sources;
    int sourceIndex = -1;
    // ---- tracks and subtitles ----
    QList<TrackOption> audioTracks;
    QList<TrackOption> subtitleTracks;
    int audioTrackIndex = -1;
    int subtitleTrackIndex = -1; // -1: none
    QList<SubtitleCue> externalCues;
    qint64 externalCuesLongestMs = 0; // the longest of externalCues, for activeCueText
    QString externalSubtitleName;
    bool externalSubtitlesOn = false;
    SubtitleSearchState* const subtitleSearch;
    double audioDelay = 0;    // seconds, -10 .. 10
    double subtitleDelay = 0; // seconds, -10 .. 10
    // ---- subtitle appearance ----
    double subtitleFontSize = 32;
    double subtitleScale = 1.0;
    SubtitleFont subtitleFont = SubtitleFont::vazirmatn;
    SubtitleStyle subtitleStyle = SubtitleStyle::outline;
    quint32 subtitleColor = 0xFFFFFFFFu;      // ARGB
    quint32 subtitleBackground = 0x00000000u; // ARGB
    quint32 subtitleBorder = 0xFF000000u;     // ARGB
    // ---- callbacks ----
    const PlayerControllerCallbacks callbacks;
    // Set by applyPlayerPrefs: store a chosen quality label or subtitle language.
    std::function<void(const QString&)> rememberQuality;
    std::function<void(const QString&)> rememberSubtitleLanguage;

    // ---- queries ----
    qint64 effectiveDuration() const { return effectiveDurationMs(title, cachedDuration); }
    // The Season numbered `season` of a series, or none.
    std::optional<Season> currentSeason() const;
    std::optional<Episode> currentEpisode() const;
    std::optional<NextEpisode> nextEpisode() const { return nextEpisodeOf(title, season, episode); }
    bool hasNextEpisode() const { return nextEpisode().has_value(); }
    std::optional<EpisodePair> nextEpisodeNumbers() const;
    bool isNextDismissed() const { return dismissedNext == EpisodePair{season, episode}; }
    bool isAutoAdvanceBlocked() const { return isNextDismissed() || sleepTimer == SleepTimer::episodeEnd; }
    std::optional<SourceChoice> currentSource() const;

    // ---- commands (each notifies unless said otherwise) ----
    // Clamped to 0 .. effectiveDuration; reaches the media only once started;
    // the shown position moves in every case. Does not notify.
    void seekTo(qint64 positionMs);
    void seekBy(qint64 deltaMs) { seekTo(positionNotifier->value() + deltaMs); }
    void togglePanel(PlayerPanel p);
    void closePanel();
    void setLocked(bool on);
    // Only once started; no notification.
    void togglePlay();
    void setBuffering(std::optional<QString> status = std::nullopt);
    void markPlaying();
    void setPlaybackError(const QString& text);
    void setSleepTimer(SleepTimer mode);
    // volume = clamp(value, 0, 1); muted exactly when it is now 0.
    void setVolumeLevel(double value);
    // Flips muted; unmuting at volume 0 sets 0.5.
    void toggleMute();
    void setSeekStep(int seconds);
    void setRate(double value);
    void dismissNextEpisode();
    // Copies the subtitle appearance and the seek step from the preferences
    // and sets the two remember callbacks (through `state`). No notification.
    void applyPlayerPrefs(AppState* state);
    // resumeFraction = position / duration when the duration is at least 1 ms. No notification.
    void captureResumeFraction();
    void selectSource(int index);
    void tryNextSource();
    // The next episode, on the link that best fits the current one.
    void playNextEpisode();
    // Closes the subtitle search state and stops every notification.
    void disposeController();
    bool isDisposed() const { return m_disposed; }

    // ---- tracks and subtitles ----
    void setTrackOptions(QList<TrackOption> audio, QList<TrackOption> subtitles, int audioIndex, int subtitleIndex);
    // -1: no subtitle track. Hides the external cues.
    void selectSubtitleTrack(int index);
    // The panel's subtitle options: -1 is "off"; remembers "off" or the track's language.
    void chooseSubtitleOption(int index);
    void chooseAudioOption(int index);
    void attachExternalCues(const QString& name, QList<SubtitleCue> cues);
    void showExternalCues();
    void toggleSubtitles();
    // The text of the external cues shown at the position, after the subtitle delay.
    QString activeCueText(qint64 positionMs) const;
    // Clamped to -10 .. 10 s; the media player gets whole milliseconds.
    void changeSubtitleDelay(double seconds);
    void changeAudioDelay(double seconds);
    // ---- subtitle appearance ----
    void setSubtitleFont(SubtitleFont font);
    void setSubtitleStyle(SubtitleStyle style);
    void setSubtitleColor(quint32 argb);
    void setSubtitleBackground(quint32 argb);
    void setSubtitleBorder(quint32 argb);
    void setSubtitleScale(double value); // 0.5 .. 2
    void setSubtitleSize(double value);  // 16 .. 56
    // ---- picture ----
    void setZoom(double value);       // 1 .. 3
    void setBrightness(double value); // 0.15 .. 1

    void notifyListeners();

Q_SIGNALS:
    void changed();

private:
    // Another episode: the subtitle file loaded for this one and its search go.
    void forgetEpisodeSubtitles();

    PlayerTimings m_timings;
    bool m_disposed = false;
};
