#include "playback/player/engine/media_player.h"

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

void MediaPlayer::reportPosition(qint64 ms)
{
    if (ms == m_positionMs)
        return;
    m_positionMs = ms;
    Q_EMIT positionChanged(ms);
}

void MediaPlayer::reportBuffer(qint64 ms)
{
    if (ms == m_bufferMs)
        return;
    m_bufferMs = ms;
    Q_EMIT bufferChanged(ms);
}

void MediaPlayer::reportDuration(qint64 ms)
{
    if (ms == m_durationMs)
        return;
    m_durationMs = ms;
    Q_EMIT durationChanged(ms);
}

void MediaPlayer::reportPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged(playing);
}

void MediaPlayer::reportBuffering(bool buffering)
{
    if (buffering == m_buffering)
        return;
    m_buffering = buffering;
    Q_EMIT bufferingChanged(buffering);
}

void MediaPlayer::reportCompleted(bool completed)
{
    if (completed == m_completed)
        return;
    m_completed = completed;
    Q_EMIT completedChanged(completed);
}

void MediaPlayer::reportTracks(const QList<MediaTrack>& tracks)
{
    if (tracks == m_tracks)
        return;
    m_tracks = tracks;
    Q_EMIT tracksChanged(tracks);
}

void MediaPlayer::reportChosenTracks(const QString& audioId, const QString& subtitleId)
{
    if (audioId == m_audioTrackId && subtitleId == m_subtitleTrackId)
        return;
    m_audioTrackId = audioId;
    m_subtitleTrackId = subtitleId;
    Q_EMIT chosenTracksChanged(audioId, subtitleId);
}

void MediaPlayer::reportSubtitleLines(const QStringList& lines)
{
    if (lines == m_subtitleLines)
        return;
    m_subtitleLines = lines;
    Q_EMIT subtitleLinesChanged(lines);
}
