/*
 * Holds the reporting half of the media player: a subclass passes in what its engine says, and
 * listeners hear only real changes. Each report compares with the mirrored value, stores the new
 * one and then emits. resetLoadMirrors() starts the comparison afresh for a new load.
 */
#include "playback/player/engine/media_player.h"

namespace {
// Keeps `value` in `mirror` and tells the listeners, only when it changed.
template <typename T, typename Signal>
void reportChange(MediaPlayer* player, T& mirror, const T& value, Signal signal)
{
    if (mirror == value)
        return;
    // Stored before the signal goes out, so a listener that reads the player's getters already
    // sees the new value.
    mirror = value;
    Q_EMIT(player->*signal)(value);
}
} // namespace

// Emits nothing, so listeners that show these values must reset on their own. A first report equal
// to the reset value, such as position 0, is no change and stays silent too.
void MediaPlayer::resetLoadMirrors()
{
    m_durationMs = 0;
    m_positionMs = 0;
    m_bufferMs = 0;
    m_playing = false;
    m_buffering = false;
    m_completed = false;
    m_tracks.clear();
    m_audioTrackId.clear();
    m_subtitleTrackId.clear();
    m_subtitleLines.clear();
}

void MediaPlayer::reportPosition(qint64 ms) { reportChange(this, m_positionMs, ms, &MediaPlayer::positionChanged); }
void MediaPlayer::reportBuffer(qint64 ms) { reportChange(this, m_bufferMs, ms, &MediaPlayer::bufferChanged); }
void MediaPlayer::reportDuration(qint64 ms) { reportChange(this, m_durationMs, ms, &MediaPlayer::durationChanged); }
void MediaPlayer::reportPlaying(bool playing) { reportChange(this, m_playing, playing, &MediaPlayer::playingChanged); }

void MediaPlayer::reportBuffering(bool buffering)
{
    reportChange(this, m_buffering, buffering, &MediaPlayer::bufferingChanged);
}

void MediaPlayer::reportCompleted(bool completed)
{
    reportChange(this, m_completed, completed, &MediaPlayer::completedChanged);
}

void MediaPlayer::reportTracks(const QList<MediaTrack>& tracks)
{
    reportChange(this, m_tracks, tracks, &MediaPlayer::tracksChanged);
}

void MediaPlayer::reportChosenTracks(const QString& audioId, const QString& subtitleId)
{
    // The two ids travel in one signal: a change of both gives one notification, and both mirrors
    // are set before it is emitted.
    if (audioId == m_audioTrackId && subtitleId == m_subtitleTrackId)
        return;
    m_audioTrackId = audioId;
    m_subtitleTrackId = subtitleId;
    Q_EMIT chosenTracksChanged(audioId, subtitleId);
}

void MediaPlayer::reportSubtitleLines(const QStringList& lines)
{
    reportChange(this, m_subtitleLines, lines, &MediaPlayer::subtitleLinesChanged);
}
