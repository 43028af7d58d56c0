/*
 * Holds the watch progress in memory and mirrors it in two places: the whole list in the local
 * store, single entries at the service. A player report or a watched mark becomes a new entry in
 * put(), which notifies and saves, and is then pushed, throttled for reports and at once for
 * marks. Syncing merges the service's list with the local one and uploads what the service lacks
 * or has older. Work that waits on a request or the store compares the session epoch afterwards,
 * so a result for another session is dropped.
 */
#include "core/state/progress_store.h"
#include "core/state/session_store.h"
#include "core/state/store_writer.h"
#include "core/base/clock.h"
#include "core/base/launch.h"
#include "core/base/request_path.h"
#include "core/models/models_json.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {
QString progressPath(const QString& id)
{
    return joinPath({QStringLiteral("me"), QStringLiteral("progress"), id});
}

// A DELETE whose failure is dropped (the local removal stands).
QCoro::Task<> deleteQuietly(QPointer<ApiClient> client, QString path, const char* what)
{
    // The pointer is guarded because the task runs detached and can start or continue without the
    // caller; with the client gone nothing is sent.
    if (!client)
        co_return;
    try {
        co_await client->apiDelete(path);
    } catch (const std::exception& e) {
        qDebug().noquote() << what << "was not sent:" << e.what();
    } catch (...) {
        qDebug().noquote() << what << "was not sent";
    }
}
} // namespace

ProgressStore::ProgressStore(SessionStore& session, StoreWriter& writer, QObject* parent)
    : QObject(parent), m_session(session), m_writer(writer)
{
}

void ProgressStore::saveLater()
{
    m_writer.later(m_writer.store().saveProgress(m_progress.values()), "Progress could not be saved");
}

std::optional<ProgressEntry> ProgressStore::progressFor(const Title& title) const
{
    return m_progress.value(title.id);
}

bool ProgressStore::isEpisodeWatched(const Title& title, int season, int episode) const
{
    const ProgressEntry* entry = m_progress.find(title.id);
    // A title without an entry counts as not watched.
    return entry && episodeFraction(*entry, season, episode) >= kWatchedFraction;
}

void ProgressStore::put(ProgressEntry entry)
{
    putProgressFirst(m_progress, std::move(entry));
    Q_EMIT changed();
    saveLater();
}

void ProgressStore::recordProgress(const Title& title, int season, int episode, qint64 positionMs,
                                   qint64 runtimeMs, std::optional<EpisodePair> next)
{
    // The existing entry goes in and the new one comes out; no result means the report changes
    // nothing, so there is no notification, save or push.
    std::optional<ProgressEntry> entry = recordedProgress(m_progress.find(title.id), title, season, episode,
                                                          positionMs, runtimeMs, next, Clock::now());
    if (!entry)
        return;
    // Each accepted report is notified and saved locally; only the push to the service is
    // throttled.
    put(std::move(*entry));
    scheduleProgressPush(title.id);
}

void ProgressStore::scheduleProgressPush(const QString& id)
{
    if (!m_session.isSignedIn() || m_timers.contains(id))
        return; // a pending push sends the newest entry
    const auto last = m_pushTimes.constFind(id);
    // -1 stands for a title never pushed, and a clock set back also gives a negative value; both
    // push at once. With the default interval of 30000 ms and a last push 12000 ms ago, the timer
    // below runs for 18000 ms.
    const qint64 since = last == m_pushTimes.constEnd() ? -1 : Clock::nowMs() - *last;
    if (since < 0 || since >= m_pushIntervalMs) {
        launchDetached(pushProgress(id), "Progress push");
        return;
    }
    auto* timer = new ClockTimer(this);
    connect(timer, &ClockTimer::timeout, this, [this, id, timer] {
        // Only the timer still registered for the title clears the slot, so a newer timer under
        // the same id would keep its place.
        if (m_timers.value(id) == timer)
            m_timers.remove(id);
        // Deletion waits for the event loop because this lambda runs inside the timer's own signal
        // and still needs its captured id on the next line.
        timer->deleteLater();
        launchDetached(pushProgress(id), "Progress push");
    });
    m_timers.insert(id, timer);
    timer->start(int(m_pushIntervalMs - since));
}

void ProgressStore::cancelPush(const QString& id)
{
    // Taking the timer out of the map frees the slot, so the title can be scheduled again straight
    // away.
    if (ClockTimer* timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

void ProgressStore::cancelAllPushes()
{
    for (ClockTimer* timer : std::as_const(m_timers)) {
        timer->stop();
        timer->deleteLater();
    }
    m_timers.clear();
}

void ProgressStore::removeProgress(const Title& title)
{
    // Without an entry nothing is notified, saved or sent.
    if (!m_progress.remove(title.id))
        return;
    Q_EMIT changed();
    saveLater();
    // The last push time stays, so an entry recorded again soon afterwards still waits for the
    // rest of its interval.
    cancelPush(title.id);
    if (m_session.isSignedIn())
        launchDetached(deleteQuietly(&m_session.api(), progressPath(title.id), "Progress removal"),
                       "Progress removal");
}

void ProgressStore::setWatched(const Title& title, const QList<EpisodePair>& pairs,
                               const QList<EpisodePair>& order, bool watched)
{
    // The result has three outcomes: remove the whole entry, store a new one, or leave everything
    // as it is when neither is set.
    WatchedChange change = watchedChange(m_progress.find(title.id), title, pairs, order, watched, Clock::now());
    if (change.remove) {
        removeProgress(title);
        return;
    }
    if (!change.entry)
        return;
    put(std::move(*change.entry));
    // The mark is pushed without regard to the interval, so a waiting push would only send the
    // same entry again. pushProgress notes the new time, and later player reports are throttled
    // from there.
    cancelPush(title.id);
    launchDetached(pushProgress(title.id), "Progress push");
}

void ProgressStore::clearWatchHistory()
{
    cancelAllPushes();
    m_progress.clear();
    Q_EMIT changed();
    saveLater();
    if (m_session.isSignedIn())
        launchDetached(deleteQuietly(&m_session.api(), QStringLiteral("/me/progress"), "History clearing"),
                       "History clearing");
}

void ProgressStore::clearForSignOut()
{
    cancelAllPushes();
    // Push times are kept per title, not per user; left in place they would delay the first pushes
    // of the next user to sign in.
    m_pushTimes.clear();
    m_progress.clear();
    saveLater();
}

QCoro::Task<> ProgressStore::syncProgress()
{
    // Taken before the request, so that an answer arriving after a sign-out or a new sign-in is
    // thrown away.
    const quint64 epoch = m_session.sessionEpoch();
    const Json data = co_await m_session.api().apiGet(QStringLiteral("/me/progress"));
    if (!m_session.isCurrentSession(epoch))
        co_return;

    // A copy, because m_progress is rebuilt below and can change again while the save and the
    // pushes are awaited.
    const OrderedMap<ProgressEntry> local = m_progress;
    OrderedMap<ProgressEntry> winners; // in the service's order
    QSet<QString> returned;
    QSet<QString> upload;
    for (const Json& item : readObjectList(memberOf(data, "items"))) {
        const QString id = idTextOf(item, "title_id");
        if (id.isEmpty())
            continue;
        Json object = item;
        const ProgressEntry* mine = local.find(id);
        if (mine) {
            // The title data we already hold replaces the service's, so an entry the service wins
            // still keeps our title.
            object["media"] = writeTitle(mine->media);
        } else {
            // Set before the copy below is made, so the nested media carries the id as well.
            object["id"] = toStd(id);
            if (!memberOf(object, "media").is_object()) {
                Json media = object;
                object["media"] = media; // the item carries the title's own keys
            }
        }
        const std::optional<ProgressEntry> theirs = progressEntryFromJson(object);
        // An item that cannot be read is not noted as returned, so a local entry for that title is
        // kept and uploaded further down.
        if (!theirs)
            continue;
        returned.insert(id);
        // If ours was updated at 10:05 and theirs at 10:00, ours stays and is uploaded; with equal
        // times theirs is taken and nothing is sent.
        if (!mine || theirs->updatedAt >= mine->updatedAt) {
            winners.append(id, *theirs); // ties go to the service
        } else {
            winners.append(id, *mine);
            upload.insert(id);
        }
    }

    QList<ProgressEntry> kept = winners.values();
    for (const auto& [id, entry] : local) {
        // An entry missing from the answer is treated as not yet uploaded, not as removed
        // elsewhere.
        if (!returned.contains(id)) {
            kept.append(entry);
            upload.insert(id);
        }
    }
    // Sorting has to come before the cut so that the oldest entries fall away: 150 from the
    // service and 80 local ones make 230, and the last 30 go. Entries of equal time keep their
    // order, the service's first.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ProgressEntry& a, const ProgressEntry& b) { return a.updatedAt > b.updatedAt; });
    if (kept.size() > kLimit)
        kept.resize(kLimit);

    m_progress.clear();
    for (const ProgressEntry& entry : kept)
        m_progress.append(entry.media.id, entry);
    Q_EMIT changed();
    co_await m_writer.store().saveProgress(m_progress.values());

    for (const QString& id : local.keys()) {
        // Each push is awaited in turn, so the session can end between two of them.
        if (!m_session.isCurrentSession(epoch))
            co_return;
        // Skips entries cut by the limit or removed since the merge.
        if (upload.contains(id) && m_progress.contains(id))
            co_await pushProgress(id);
    }
}

QCoro::Task<> ProgressStore::pushProgress(QString id)
{
    // This pointer into m_progress is used only until the request is awaited; after that the map
    // may have changed. The id is taken by value because the task can outlive its caller's string.
    const ProgressEntry* entry = m_progress.find(id);
    if (!entry || !m_session.isSignedIn())
        co_return;
    // Noted when sending, not on success, so a failed push also holds back the next one for the
    // interval.
    m_pushTimes.insert(id, Clock::nowMs());
    // Counted until the answer has come, whatever it is.
    struct Running
    {
        // The store can be destroyed while the request runs; the guarded pointer then skips the
        // decrement.
        QPointer<ProgressStore> store;
        explicit Running(ProgressStore* s) : store(s) { ++store->m_pushesRunning; }
        ~Running()
        {
            if (store)
                --store->m_pushesRunning;
        }
    } running(this);
    Json episodes = Json::object();
    for (const auto& [key, fraction] : entry->episodes.items())
        episodes[toStd(key)] = fraction;
    Json body = Json::object();
    body["season"] = entry->season;
    body["episode"] = entry->episode;
    body["fraction"] = entry->fraction;
    body["episodes"] = episodes;
    body["updated_at"] = toStd(isoUtcText(entry->updatedAt));
    // Only ApiError is dropped here; anything else thrown goes on to the caller.
    try {
        co_await m_session.api().apiPut(progressPath(id), body);
    } catch (const ApiError&) {
        // Pushed again after its next change or at the next synchronisation.
    }
}

QCoro::Task<> ProgressStore::restore(quint64 epoch)
{
    // What the user did since start-up wins over what was stored; a list
    // already changed is saved again with the stored entries added.
    const QList<ProgressEntry> stored = co_await m_writer.store().readProgress();
    // Compares the epoch alone, since isCurrentSession would also refuse a user who is signed out.
    if (epoch != m_session.sessionEpoch())
        co_return;
    // Read before the stored entries join: an empty list ends up holding just what was stored and
    // needs no new save.
    const bool changed = !m_progress.isEmpty();
    for (const ProgressEntry& entry : stored)
        if (!entry.media.id.isEmpty() && !m_progress.contains(entry.media.id))
            m_progress.append(entry.media.id, entry);
    // Stored entries were appended behind the newer ones, so the cut takes them first.
    m_progress.truncate(kLimit);
    if (changed)
        saveLater();
}
