#pragma once
// What the player's engine asks of a media player, and what it hears from
// it. The real one is libmpv (playback/mpv/mpv_media_player.h); tests use a
// fake. Every value mirrored here belongs to the current load: opening a URL
// starts a new load, which resets the mirrored duration, position, buffer,
// completion and tracks, and events of older loads are never reported.
#include "playback/player/engine/tracks/media_track.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

using MediaHeaders = QList<QPair<QByteArray, QByteArray>>;

class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MediaPlayer(QObject* parent = nullptr) : QObject(parent) {}

    // ---- commands ----
    // Starts a new load of `url` (an http or https address, or a local file's
    // path) with these request headers; playback starts by itself. Completes
    // once the media player has taken the command; fails when it cannot.
    virtual QCoro::Task<> open(QString url, MediaHeaders headers) = 0;
    virtual QCoro::Task<> play() = 0;
    virtual QCoro::Task<> pause() = 0;
    // To a position of the current load, in milliseconds.
    virtual QCoro::Task<> seek(qint64 positionMs) = 0;
    // A track id, or the pseudo-tracks "no" and "auto".
    virtual void selectAudioTrack(const QString& id) = 0;
    virtual void selectSubtitleTrack(const QString& id) = 0;
    // 0 .. 100.
    virtual void setVolume(double percent) = 0;
    virtual void setSpeed(double rate) = 0;
    // "sub-delay" and "audio-delay" as seconds with three decimals ("0.250").
    virtual void setStringProperty(const QString& name, const QString& value) = 0;
    // Stops everything; no event follows. Idempotent.
    virtual void dispose() = 0;

    // ---- the current load, as last reported ----
    qint64 durationMs() const { return m_durationMs; }
    qint64 positionMs() const { return m_positionMs; }
    qint64 bufferMs() const { return m_bufferMs; }
    bool isPlaying() const { return m_playing; }
    bool isBuffering() const { return m_buffering; }
    bool isCompleted() const { return m_completed; }
    const QList<MediaTrack>& tracks() const { return m_tracks; }
    const QString& audioTrackId() const { return m_audioTrackId; }
    const QString& subtitleTrackId() const { return m_subtitleTrackId; }

Q_SIGNALS:
    void positionChanged(qint64 positionMs);
    void bufferChanged(qint64 bufferMs);
    void durationChanged(qint64 durationMs);
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void completedChanged(bool completed);
    void errorOccurred(const QString& text);
    void subtitleLinesChanged(const QStringList& lines);
    void tracksChanged(const QList<MediaTrack>& tracks);
    void chosenTracksChanged(const QString& audioId, const QString& subtitleId);

protected:
    // A new load: the mirrors go back to nothing, silently; the first value
    // the new load reports is then a change.
    void resetLoadMirrors();
    // Each updates its mirror and emits its signal when the value changed.
    void reportPosition(qint64 ms);
    void reportBuffer(qint64 ms);
    void reportDuration(qint64 ms);
    void reportPlaying(bool playing);
    void reportBuffering(bool buffering);
    void reportCompleted(bool completed);
    void reportTracks(const QList<MediaTrack>& tracks);
    void reportChosenTracks(const QString& audioId, const QString& subtitleId);
    void reportSubtitleLines(const QStringList& lines);
    void reportError(const QString& text) { Q_EMIT errorOccurred(text); }

private:
    qint64 m_durationMs = 0;
    qint64 m_positionMs = 0;
    qint64 m_bufferMs = 0;
    bool m_playing = false;
    bool m_buffering = false;
    bool m_completed = false;
    QList<MediaTrack> m_tracks;
    QString m_audioTrackId;
    QString m_subtitleTrackId;
    QStringList m_subtitleLines;
};
