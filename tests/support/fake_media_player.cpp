/*
 * Records each request and answers it at once with the matching report, so no coroutine here ever
 * suspends.
 */
#include "support/fake_media_player.h"

#include <QDateTime>

QCoro::Task<> FakeMediaPlayer::open(QString url, MediaHeaders headers)
{
    opened << url;
    openedAtMs << QDateTime::currentMSecsSinceEpoch();
    openHeaders << headers;
    reportPlaying(false);
    resetLoadMirrors();
    // Runs last, so what the hook reports comes after the old load's playing state and mirrors are
    // reset, not before.
    if (onOpen)
        onOpen(*this, url);
    co_return;
}

QCoro::Task<> FakeMediaPlayer::play()
{
    ++plays;
    if (playStarts)
        reportPlaying(true);
    co_return;
}

QCoro::Task<> FakeMediaPlayer::pause()
{
    ++pauses;
    reportPlaying(false);
    co_return;
}

QCoro::Task<> FakeMediaPlayer::seek(qint64 positionMs)
{
    seeks << positionMs;
    reportPosition(positionMs);
    co_return;
}

void FakeMediaPlayer::startPlaying(qint64 durationMs, qint64 positionMs)
{
    reportDuration(durationMs);
    reportPosition(positionMs);
    reportPlaying(true);
}
