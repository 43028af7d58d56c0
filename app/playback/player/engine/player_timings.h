#pragma once
// Every duration the player's engine waits for or compares against, at a
// scale: 1 in the program; tests and headless runs shorten them all at once.
// Times inside the media (positions, the 60 s of a recorded runtime, the
// intro's 15 to 300 s) are not durations of the engine and never scale.
#include <QtGlobal>
#include <cmath>

struct PlayerTimings
{
    double scale = 1;

    qint64 scaled(qint64 ms) const { return qint64(std::llround(double(ms) * scale)); }

    // Opening runs.
    qint64 attemptWaitMs(int attempt) const { return scaled(1000LL * qBound(1, attempt, 3)); } // 1, 2, 3, 3 … s
    qint64 startLimitMs() const { return scaled(30000); }
    qint64 errorGraceMs() const { return scaled(3000); }
    qint64 linkLifetimeMs() const { return scaled(600000); }
    qint64 resumeWaitMs() const { return scaled(10000); }
    qint64 nudgeWaitMs(int round) const { return scaled(round == 0 ? 100 : round == 1 ? 700 : 1500); }
    qint64 probeHeadLimitMs() const { return scaled(8000); }
    qint64 detailsLimitMs() const { return scaled(6000); }
    // Recovery, end of episode, progress and intro.
    qint64 recoveryWaitMs() const { return scaled(4000); }
    qint64 failureWindowMs() const { return scaled(120000); }
    qint64 nearEndWaitMs() const { return scaled(5000); }
    qint64 progressIntervalMs() const { return scaled(10000); }
    qint64 skipCorrectionMs() const { return scaled(20000); }
    // The player screen: the controls hide after 3.2 s, the lock hint after 2.5 s.
    qint64 controlsHideMs() const { return scaled(3200); }
    qint64 lockHintMs() const { return scaled(2500); }
    // The sleep timer's 15, 30 and 60 minutes.
    qint64 sleepMs(qint64 modeMs) const { return scaled(modeMs); }
    // A watch party: the periodic follow, and the wait before a seek is published.
    qint64 partyFollowMs() const { return scaled(2000); }
    qint64 partySeekPushMs() const { return scaled(300); }
};
