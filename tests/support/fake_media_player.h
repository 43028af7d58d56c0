#pragma once
// A media player that plays nothing: it records what the engine asks of it,
// and the test (or a script run at every open) makes it report events.
#include "playback/player/engine/media_player.h"

#include <QStringList>
#include <functional>

class FakeMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit FakeMediaPlayer(QObject* parent = nullptr) : MediaPlayer(parent) {}

    // Runs at every open, after the new load has begun; it may report
    // events at once or schedule them.
    std::function<void(FakeMediaPlayer&, const QString& url)> onOpen;

    QCoro::Task<> open(QString url, MediaHeaders headers) override;
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    void selectAudioTrack(const QString& id) override { audioChoices << id; }
    void selectSubtitleTrack(const QString& id) override { subtitleChoices << id; }
    void setVolume(double percent) override { volume = percent; }
    void setSpeed(double rate) override { speed = rate; }
    void setStringProperty(const QString& name, const QString& value) override { properties << name + "=" + value; }
    void dispose() override { disposed = true; }

    // Whether play() makes it play (a stalled stream does not).
    bool playStarts = true;

    // What the engine asked.
    QStringList opened;
    QList<qint64> openedAtMs; // QDateTime ms of each open
    QList<MediaHeaders> openHeaders;
    QList<qint64> seeks;
    int plays = 0;
    int pauses = 0;
    QStringList audioChoices;
    QStringList subtitleChoices;
    QStringList properties;
    double volume = -1;
    double speed = -1;
    bool disposed = false;

    // Events of the current load, as libmpv would report them.
    void startPlaying(qint64 durationMs, qint64 positionMs = 0);
    void emitDuration(qint64 ms) { reportDuration(ms); }
    void emitPosition(qint64 ms) { reportPosition(ms); }
    void emitPlaying(bool playing) { reportPlaying(playing); }
    void emitBuffering(bool buffering) { reportBuffering(buffering); }
    void emitCompleted() { reportCompleted(true); }
    void emitError(const QString& text) { reportError(text); }
    void emitSubtitleLines(const QStringList& lines) { reportSubtitleLines(lines); }
    void emitTracks(const QList<MediaTrack>& tracks) { reportTracks(tracks); }
};
