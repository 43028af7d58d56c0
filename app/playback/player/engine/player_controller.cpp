/*
 * Holds the state of one open player and changes it through commands that follow one pattern:
 * update the fields, call the engine's callback if there is one, then notify. The engine listens
 * to that notification to save preferences, arm the sleep timer and pass on volume and speed, so
 * the fields must be complete before it goes out. Choosing a source or the next episode ends in
 * the selectSource callback, whose opening run reports back through setBuffering, markPlaying or
 * setPlaybackError. After disposeController the commands still change fields, but changed is no
 * longer emitted.
 */
#include "playback/player/engine/player_controller.h"

#include "core/base/clock.h"
#include "core/state/app_state.h"
#include "core/state/prefs_store.h"
#include "playback/player/engine/tracks/subtitle_text.h"
#include "playback/player/engine/tracks/track_delays.h"

#include <algorithm>

SourceChoice sourceChoiceOf(const Link& link)
{
    SourceChoice c;
    // The first non-empty text wins: a link with no label and the quality label "720p" is listed
    // as "720p".
    c.label = !link.label.isEmpty() ? link.label
        : !link.qualityLabel.isEmpty() ? link.qualityLabel
                                       : QStringLiteral("ویدیو");
    c.qualityLabel = link.qualityLabel;
    c.size = link.size;
    c.dubLabel = link.dubLabel;
    return c;
}

PlayerController::PlayerController(Title titleToPlay, int seasonNumber, int episodeNumber, double startFraction,
                                   PlayerControllerCallbacks givenCallbacks, PlayerTimings timings, QObject* parent)
    : QObject(parent), title(std::move(titleToPlay)), season(seasonNumber), episode(episodeNumber),
      resumeFraction(std::clamp(startFraction, 0.0, 1.0)), positionNotifier(new DurationNotifier(this)),
      bufferNotifier(new DurationNotifier(this)), subtitleSearch(new SubtitleSearchState(this)),
      callbacks(std::move(givenCallbacks)), m_timings(timings)
{
    // The entries keep the order of the links, which is what lets sourceIndex serve both lists.
    // The body reads the member title, because the parameter was moved from in the initialiser
    // list.
    for (const Link& link : title.links)
        sources.append(sourceChoiceOf(link));
    // With no links there is nothing to open, so the player starts in the error phase. No
    // notification is needed, since nobody can be connected during construction.
    if (title.links.isEmpty()) {
        phase = PlayerPhase::error;
        errorText = QStringLiteral("برای این عنوان لینک پخشی موجود نیست.");
    }
}

PlayerController::~PlayerController() = default;

void PlayerController::notifyListeners()
{
    if (!m_disposed)
        Q_EMIT changed();
}

std::optional<Season> PlayerController::currentSeason() const
{
    // A movie has no current season, and so no current episode either, whatever numbers it was
    // opened with.
    if (!title.isSeries())
        return std::nullopt;
    for (const Season& s : title.seasons)
        if (s.number == season)
            return s;
    return std::nullopt;
}

std::optional<Episode> PlayerController::currentEpisode() const
{
    const std::optional<Season> s = currentSeason();
    if (!s)
        return std::nullopt;
    // The search goes by episode number and not by list position, so gaps or an unusual order in
    // the list do no harm.
    for (const Episode& e : s->episodes)
        if (e.number == episode)
            return e;
    return std::nullopt;
}

std::optional<EpisodePair> PlayerController::nextEpisodeNumbers() const
{
    const std::optional<NextEpisode> next = nextEpisode();
    if (!next)
        return std::nullopt;
    return EpisodePair{next->season, next->episode.number};
}

std::optional<SourceChoice> PlayerController::currentSource() const
{
    // Covers the initial -1 as well as an index beyond the list.
    if (sourceIndex < 0 || sourceIndex >= sources.size())
        return std::nullopt;
    return sources[sourceIndex];
}

void PlayerController::seekTo(qint64 positionMs)
{
    const qint64 clamped = std::clamp<qint64>(positionMs, 0, effectiveDuration());
    // The callback must run before the notifier is set: the engine's seekMedia reads the notifier
    // as the position the seek starts from when it decides whether to learn the intro's end. Set
    // first, start and target would be equal.
    if (started && callbacks.seekTo)
        callbacks.seekTo(clamped);
    positionNotifier->setValue(clamped);
}

void PlayerController::togglePanel(PlayerPanel p)
{
    // Asking for the panel that is already open closes it; asking for another replaces it in one
    // step, so at most one panel is open.
    panel = panel == p ? PlayerPanel::none : p;
    notifyListeners();
}

void PlayerController::closePanel()
{
    if (panel == PlayerPanel::none)
        return;
    panel = PlayerPanel::none;
    notifyListeners();
}

void PlayerController::setLocked(bool on)
{
    if (locked == on)
        return;
    locked = on;
    // Locking also closes the open panel; unlocking does not bring it back.
    if (on)
        panel = PlayerPanel::none;
    notifyListeners();
}

void PlayerController::togglePlay()
{
    if (started && callbacks.togglePlay)
        callbacks.togglePlay();
}

void PlayerController::setBuffering(std::optional<QString> status)
{
    // The old status is replaced even when none is given, so a text from an earlier attempt cannot
    // linger.
    statusText = std::move(status);
    phase = PlayerPhase::buffering;
    errorText.reset();
    notifyListeners();
}

void PlayerController::markPlaying()
{
    phase = PlayerPhase::playing;
    errorText.reset();
    // Must be set before the notification: the engine passes volume and speed to the media player
    // just when it finds started true.
    started = true;
    notifyListeners();
}

void PlayerController::setPlaybackError(const QString& text)
{
    playing = false;
    // With started cleared, seekTo moves only the shown position and togglePlay does nothing until
    // a later run calls markPlaying.
    started = false;
    phase = PlayerPhase::error;
    errorText = text;
    notifyListeners();
}

void PlayerController::setSleepTimer(SleepTimer mode)
{
    sleepTimer = mode;
    const std::optional<qint64> duration = sleepTimerDurationMs(mode);
    // The deadline is an absolute time, so choosing the same mode again restarts the countdown.
    // Modes without a duration clear it, and the notification lets the engine arm or stop its
    // timer to match.
    sleepDeadline = duration ? std::optional<qint64>(Clock::nowMs() + m_timings.sleepMs(*duration)) : std::nullopt;
    notifyListeners();
}

void PlayerController::dismissNextEpisode()
{
    // The dismissal belongs to the episode playing now. It stops counting by itself once season or
    // episode changes, because isNextDismissed compares it with the current pair.
    dismissedNext = EpisodePair{season, episode};
    notifyListeners();
}

void PlayerController::applyPlayerPrefs(AppState* state)
{
    if (!state)
        return;
    const PlayerPrefs& prefs = state->prefs().playerPrefs();
    subtitleScale = prefs.subtitleScale;
    subtitleFontSize = prefs.subtitleFontSize;
    subtitleColor = prefs.subtitleColor;
    subtitleBackground = prefs.subtitleBackground;
    subtitleBorder = prefs.subtitleBorder;
    seekStep = prefs.seekStep;
    // A stored name that matches no known font leaves the current font in place; the style below
    // is treated the same way.
    if (const std::optional<SubtitleFont> font = subtitleFontByName(prefs.subtitleFont))
        subtitleFont = *font;
    if (const std::optional<SubtitleStyle> style = subtitleStyleByName(prefs.subtitleStyle))
        subtitleStyle = *style;
    // The two callbacks are kept in this object and may be called after the state is gone; the
    // guarded pointer then turns them into no-ops.
    const QPointer<AppState> guard(state);
    rememberQuality = [guard](const QString& quality) {
        if (guard)
            guard->prefs().updatePlayerPrefs([&](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.quality = quality}); });
    };
    rememberSubtitleLanguage = [guard](const QString& language) {
        if (guard)
            guard->prefs().updatePlayerPrefs(
                [&](const PlayerPrefs& p) { return copyPlayerPrefs(p, {.subtitleLanguage = language}); });
    };
}

void PlayerController::captureResumeFraction()
{
    const qint64 duration = effectiveDuration();
    // With an unknown duration the earlier resumeFraction is kept. At 600,000 ms of 2,400,000 ms
    // it becomes 0.25.
    if (duration >= 1)
        resumeFraction = double(positionNotifier->value()) / double(duration);
}

void PlayerController::selectSource(int index)
{
    if (index < 0 || index >= sources.size())
        return;
    // Choosing the source that is already playing does nothing. In another phase, such as after an
    // error, the same choice goes on and opens it again.
    if (index == sourceIndex && phase == PlayerPhase::playing)
        return;
    const QList<Link>& links = title.links;
    const bool keep = switchKeepsPosition(links, sourceIndex, index);
    const qint64 duration = effectiveDuration();
    // The place is carried over as a fraction because two sources may differ in length: 300,000 of
    // 1,200,000 ms gives 0.25. It has to be read before the position is reset below.
    resumeFraction = keep && duration >= 1 ? double(positionNotifier->value()) / double(duration) : 0;
    if (!keep)
        positionNotifier->setValue(0);
    const Link& next = links[index];
    const bool namesEpisode = next.season >= 1 && next.episode >= 1;
    // A loaded subtitle file is dropped just when the link names an episode and the position is
    // not kept; a switch that keeps the position keeps the file too.
    if (namesEpisode && !keep)
        forgetEpisodeSubtitles();
    panel = PlayerPanel::none;
    sourceIndex = index;
    // A link without valid numbers leaves the current season and episode as they are.
    if (namesEpisode) {
        season = next.season;
        episode = next.episode;
    }
    // Comes last because the opening run it starts uses the fields set above. That run's
    // setBuffering also sends the notification for this change.
    if (callbacks.selectSource)
        callbacks.selectSource(index);
}

void PlayerController::forgetEpisodeSubtitles()
{
    // The cues, their longest length, the name and the flag describe one file and must be cleared
    // together. The callers take care of the notification.
    externalCues.clear();
    externalCuesLongestMs = 0;
    externalSubtitleName.clear();
    externalSubtitlesOn = false;
    subtitleSearch->reset();
}

void PlayerController::tryNextSource()
{
    if (const std::optional<int> next = nextSourceIndex(title.links, sourceIndex))
        selectSource(*next);
}

void PlayerController::playNextEpisode()
{
    const std::optional<NextEpisode> next = nextEpisode();
    if (!next)
        return;
    // selectSource may already have moved season and episode here, if the link names them. The
    // comparison below then finds them equal and the subtitles are not cleared a second time.
    if (const std::optional<int> index = nextEpisodeLinkIndex(title.links, sourceIndex, next->season,
                                                             next->episode.number))
        selectSource(*index);
    if (season != next->season || episode != next->episode.number)
        forgetEpisodeSubtitles();
    // Set even when no link was found or the link carries no numbers, so the shown place moves on
    // in every case.
    season = next->season;
    episode = next->episode.number;
    notifyListeners();
}

void PlayerController::disposeController()
{
    if (m_disposed)
        return;
    // Set first, so that closing the search below can no longer cause a notification; it also
    // makes a second call return at once.
    m_disposed = true;
    subtitleSearch->close();
    positionNotifier->disconnect();
    bufferNotifier->disconnect();
    disconnect();
}

void PlayerController::setVolumeLevel(double value)
{
    volume = std::clamp(value, 0.0, 1.0);
    // Muting follows the level: a new level of 0.4 unmutes a muted player, and -0.2 is clamped to
    // 0 and mutes it.
    muted = volume == 0;
    notifyListeners();
}

void PlayerController::toggleMute()
{
    muted = !muted;
    // Without this, unmuting at level 0 would show sound as on while nothing could be heard.
    if (!muted && volume == 0)
        volume = 0.5;
    notifyListeners();
}

void PlayerController::setSeekStep(int seconds)
{
    seekStep = seconds;
    notifyListeners();
}

void PlayerController::setRate(double value)
{
    rate = value;
    notifyListeners();
}

// ---- tracks and subtitles ----------------------------------------------------------

void PlayerController::setTrackOptions(QList<TrackOption> audio, QList<TrackOption> subtitles, int audioIndex,
                                       int subtitleIndex)
{
    // This records what the media player offers and has chosen, so the choose callbacks are not
    // called. Lists and indexes change together, before the one notification.
    audioTracks = std::move(audio);
    subtitleTracks = std::move(subtitles);
    audioTrackIndex = audioIndex;
    subtitleTrackIndex = subtitleIndex;
    notifyListeners();
}

void PlayerController::selectSubtitleTrack(int index)
{
    externalSubtitlesOn = false;
    subtitleTrackIndex = index;
    if (callbacks.chooseSubtitleTrack)
        callbacks.chooseSubtitleTrack(index);
    notifyListeners();
}

void PlayerController::chooseSubtitleOption(int index)
{
    // Remembering is kept out of selectSubtitleTrack, because toggleSubtitles and showExternalCues
    // use it too and must not change the stored language.
    selectSubtitleTrack(index);
    if (!rememberSubtitleLanguage)
        return;
    // "off" is stored as a choice of its own. A track without a language, or an index outside the
    // list, leaves the stored value alone.
    if (index == -1)
        rememberSubtitleLanguage(QStringLiteral("off"));
    else if (index >= 0 && index < subtitleTracks.size() && !subtitleTracks[index].language.isEmpty())
        rememberSubtitleLanguage(subtitleTracks[index].language);
}

void PlayerController::chooseAudioOption(int index)
{
    audioTrackIndex = index;
    if (callbacks.chooseAudioTrack)
        callbacks.chooseAudioTrack(index);
    notifyListeners();
}

void PlayerController::attachExternalCues(const QString& name, QList<SubtitleCue> cues)
{
    externalSubtitleName = name;
    externalCues = std::move(cues);
    // Recomputed with every new list, since activeCueText hands it on together with the cues.
    externalCuesLongestMs = longestCueMs(externalCues);
    showExternalCues();
}

void PlayerController::showExternalCues()
{
    // An empty list leaves the current subtitle choice untouched and sends no notification.
    if (externalCues.isEmpty())
        return;
    // The built-in track goes off first, so that two subtitles are not shown together. The call
    // also clears externalSubtitlesOn, so the flag must be set after it.
    selectSubtitleTrack(-1);
    externalSubtitlesOn = true;
    notifyListeners();
}

void PlayerController::toggleSubtitles()
{
    // Visible external cues are hidden first; otherwise a loaded file is preferred to the built-in
    // tracks. With built-in tracks alone, track 2 switches to -1, and -1 switches to track 0, not
    // back to 2.
    if (externalSubtitlesOn)
        selectSubtitleTrack(-1);
    else if (!externalCues.isEmpty())
        showExternalCues();
    else if (!subtitleTracks.isEmpty())
        selectSubtitleTrack(subtitleTrackIndex != -1 ? -1 : 0);
}

QString PlayerController::activeCueText(qint64 positionMs) const
{
    if (!externalSubtitlesOn)
        return {};
    // The leading :: selects the free function; without it the name would mean this method.
    return ::activeCueText(externalCues, positionMs, subtitleDelay, externalCuesLongestMs);
}

void PlayerController::changeSubtitleDelay(double seconds)
{
    const qint64 ms = trackDelayMs(seconds);
    // The kept seconds are derived from the milliseconds sent, so both agree: 1250 ms is kept as
    // 1.25.
    subtitleDelay = double(ms) / 1000.0;
    if (callbacks.setSubtitleDelay)
        callbacks.setSubtitleDelay(ms);
    notifyListeners();
}

void PlayerController::changeAudioDelay(double seconds)
{
    const qint64 ms = trackDelayMs(seconds);
    audioDelay = double(ms) / 1000.0;
    if (callbacks.setAudioDelay)
        callbacks.setAudioDelay(ms);
    notifyListeners();
}

// ---- subtitle appearance ----------------------------------------------------------

void PlayerController::setSubtitleFont(SubtitleFont font)
{
    // This setter and those below do not save anything themselves; the engine writes the
    // appearance to the preferences when it gets the notification.
    subtitleFont = font;
    notifyListeners();
}

void PlayerController::setSubtitleStyle(SubtitleStyle style)
{
    subtitleStyle = style;
    notifyListeners();
}

void PlayerController::setSubtitleColor(quint32 argb)
{
    subtitleColor = argb;
    notifyListeners();
}

void PlayerController::setSubtitleBackground(quint32 argb)
{
    subtitleBackground = argb;
    notifyListeners();
}

void PlayerController::setSubtitleBorder(quint32 argb)
{
    subtitleBorder = argb;
    notifyListeners();
}

void PlayerController::setSubtitleScale(double value)
{
    // Out-of-range input is pulled to the nearest limit and not refused: 0.3 becomes 0.5 and 5
    // becomes 2.
    subtitleScale = std::clamp(value, 0.5, 2.0);
    notifyListeners();
}

void PlayerController::setSubtitleSize(double value)
{
    subtitleFontSize = std::clamp(value, 16.0, 56.0);
    notifyListeners();
}

void PlayerController::setZoom(double value)
{
    zoom = std::clamp(value, 1.0, 3.0);
    notifyListeners();
}

void PlayerController::setBrightness(double value)
{
    // The lower limit is above zero, so a request for 0 gives 0.15.
    brightness = std::clamp(value, 0.15, 1.0);
    notifyListeners();
}
