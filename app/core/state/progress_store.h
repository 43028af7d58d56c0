#pragma once
// The progress area of the state: how far the user watched each title (the
// most recent first, at most 200), the throttled pushes to the service and
// the watched marks, under its own stored key.
#include "core/base/clock_timer.h"
#include "core/base/ordered_map.h"
#include "core/models/progress_entry.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <optional>

class SessionStore;
class StoreWriter;

class ProgressStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLimit = 200;
    static constexpr int kDefaultPushIntervalMs = 30000;

    ProgressStore(SessionStore& session, StoreWriter& writer, QObject* parent = nullptr);

    // By title id, the most recent first.
    const OrderedMap<ProgressEntry>& entries() const { return m_progress; }
    std::optional<ProgressEntry> progressFor(const Title& title) const;
    // Whether the title's fraction for that episode (0 and 0: the film) is at least 0.92.
    bool isEpisodeWatched(const Title& title, int season = 0, int episode = 0) const;

    // A report of the player: `positionMs` into an episode (or film) of
    // `runtimeMs`; `next` is the episode that follows, when there is one.
    void recordProgress(const Title& title, int season, int episode, qint64 positionMs, qint64 runtimeMs,
                        std::optional<EpisodePair> next = std::nullopt);
    // Pushes the title's entry at once, or at the end of the 30 s since its
    // last push; nothing when signed out or when a push is already pending.
    void scheduleProgressPush(const QString& id);
    void removeProgress(const Title& title);
    // Marks the episodes watched or clears their marks; `order` is the
    // title's episodeOrder (the resume point follows it).
    void setWatched(const Title& title, const QList<EpisodePair>& pairs, const QList<EpisodePair>& order,
                    bool watched);
    // Forgets all watch progress: every pending push is cancelled, the empty
    // list is notified and stored, and when signed in DELETE /me/progress is
    // sent (its failure dropped).
    void clearWatchHistory();

    // Merges the service's entries with ours (the newer of each wins, ties go
    // to the service) and pushes the ones where ours won or the service had none.
    QCoro::Task<> syncProgress();
    QCoro::Task<> pushProgress(QString id);
    // Joins the stored entries, unless the session changed since `epoch`.
    QCoro::Task<> restore(quint64 epoch);
    // Forgets everything of the user who signed out, without notifying.
    void clearForSignOut();

    // At most one push per title in this time (shortened by tests).
    void setPushIntervalMs(int ms) { m_pushIntervalMs = ms; }
    // For tests: the pushes waiting for their time, when each title was last
    // pushed, and pushes sent and not answered yet.
    const QHash<QString, ClockTimer*>& progressTimers() const { return m_timers; }
    const QHash<QString, qint64>& progressPushTimes() const { return m_pushTimes; }
    int progressPushesRunning() const { return m_pushesRunning; }

Q_SIGNALS:
    void changed();

private:
    void put(ProgressEntry entry);
    void cancelPush(const QString& id);
    void cancelAllPushes();
    void saveLater();

    SessionStore& m_session;
    StoreWriter& m_writer;
    OrderedMap<ProgressEntry> m_progress;
    QHash<QString, ClockTimer*> m_timers; // on the injectable clock
    QHash<QString, qint64> m_pushTimes;
    int m_pushIntervalMs = kDefaultPushIntervalMs;
    int m_pushesRunning = 0;
};
