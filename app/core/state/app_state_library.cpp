// The personal library's operations of the app state: progress with its
// throttled push, watched marks and my list.
#include "core/state/app_state.h"
#include "core/base/clock.h"
#include "core/base/launch.h"
#include "core/base/request_path.h"
#include "core/models/models_json.h"

#include <QDebug>
#include <QPointer>

namespace {
QString progressPath(const QString& id)
{
    return joinPath({QStringLiteral("me"), QStringLiteral("progress"), id});
}

QString favoritePath(const QString& id)
{
    return joinPath({QStringLiteral("me"), QStringLiteral("favorites"), id});
}

// DELETE of a title's progress; any failure is dropped (the local removal stands).
QCoro::Task<> deleteProgressQuietly(QPointer<ApiClient> client, QString id)
{
    // The pointer and the id are copied into the coroutine, which runs detached; if the client is
    // already destroyed, the pointer reads null and nothing is sent.
    if (!client)
        co_return;
    try {
        co_await client->apiDelete(progressPath(id));
    } catch (const std::exception& e) {
        qDebug().noquote() << "Progress removal was not sent:" << e.what();
    } catch (...) {
        qDebug().noquote() << "Progress removal was not sent";
    }
}
// DELETE of all progress; any failure is dropped (the local history is already gone).
QCoro::Task<> deleteAllProgressQuietly(QPointer<ApiClient> client)
{
    if (!client)
        co_return;
    try {
        co_await client->apiDelete(QStringLiteral("/me/progress"));
    } catch (const std::exception& e) {
        qDebug().noquote() << "History clearing was not sent:" << e.what();
    } catch (...) {
        qDebug().noquote() << "History clearing was not sent";
    }
}
} // namespace

std::optional<ProgressEntry> AppState::progressFor(const Title& title) const
{
    return m_progress.value(title.id);
}

bool AppState::isEpisodeWatched(const Title& title, int season, int episode) const
{
    const ProgressEntry* entry = m_progress.find(title.id);
    return entry && episodeFraction(*entry, season, episode) >= kWatchedFraction;
}

void AppState::recordProgress(const Title& title, int season, int episode, qint64 positionMs, qint64 runtimeMs,
                              std::optional<EpisodePair> next)
{
    // The new entry is worked out from the earlier one, if any. An empty result leaves the list,
    // its saved copy and the service untouched.
    std::optional<ProgressEntry> entry = recordedProgress(m_progress.find(title.id), title, season, episode,
                                                          positionMs, runtimeMs, next, Clock::now());
    if (!entry)
        return;
    putProgressFirst(m_progress, std::move(*entry));
    notify(Area::progress);
    saveProgressLater();
    scheduleProgressPush(title.id);
}

// Throttles the pushes of each title: with no earlier push one goes out at once, later ones wait
// until m_progressPushIntervalMs has passed since the last. With an interval of 10000 and a last
// push 4000 ms ago, the timer is set to 6000 ms; from 10000 ms on, the push is immediate.
void AppState::scheduleProgressPush(const QString& id)
{
    if (!isSignedIn() || m_progressTimers.contains(id))
        return; // a pending push sends the newest entry
    const auto last = m_progressPushTimes.constFind(id);
    // -1 stands for no earlier push. A clock that was set back also gives a negative value, so the
    // push goes out instead of waiting longer than the interval.
    const qint64 since = last == m_progressPushTimes.constEnd() ? -1 : Clock::nowMs() - *last;
    if (since < 0 || since >= m_progressPushIntervalMs) {
        launchDetached(pushProgress(id), "Progress push");
        return;
    }
    auto* timer = new ClockTimer(this);
    connect(timer, &ClockTimer::timeout, this, [this, id, timer] {
        // The timer leaves the map before the push, so progress recorded from then on can schedule
        // another. The comparison keeps it from removing a different timer stored under the same
        // id.
        if (m_progressTimers.value(id) == timer)
            m_progressTimers.remove(id);
        timer->deleteLater();
        launchDetached(pushProgress(id), "Progress push");
    });
    m_progressTimers.insert(id, timer);
    timer->start(int(m_progressPushIntervalMs - since));
}

void AppState::cancelProgressPush(const QString& id)
{
    // Without a waiting timer this does nothing. The stop is needed because deleteLater deletes
    // only once control is back in the event loop, and the timer could fire before that.
    if (ClockTimer* timer = m_progressTimers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

void AppState::removeProgress(const Title& title)
{
    if (!m_progress.remove(title.id))
        return;
    notify(Area::progress);
    saveProgressLater();
    cancelProgressPush(title.id);
    if (isSignedIn())
        launchDetached(deleteProgressQuietly(m_api, title.id), "Progress removal");
}

void AppState::setWatched(const Title& title, const QList<EpisodePair>& pairs, const QList<EpisodePair>& order,
                          bool watched)
{
    WatchedChange change = watchedChange(m_progress.find(title.id), title, pairs, order, watched, Clock::now());
    if (change.remove) {
        removeProgress(title);
        return;
    }
    if (!change.entry)
        return;
    putProgressFirst(m_progress, std::move(*change.entry));
    notify(Area::progress);
    saveProgressLater();
    // A watched mark skips the throttle: the waiting push is dropped and the entry goes out now,
    // so the timer does not send it a second time.
    cancelProgressPush(title.id);
    launchDetached(pushProgress(title.id), "Progress push");
}

bool AppState::isInMyList(const Title& title) const
{
    return m_myList.contains(title.id);
}

void AppState::applyMyList(const Title& title, bool inList)
{
    // Asking for the state the list already has does nothing, so an answer that agrees with the
    // local change causes no second notification or save.
    if (title.id.isEmpty() || m_myList.contains(title.id) == inList)
        return;
    if (inList)
        m_myList.prepend(title.id, title);
    else
        m_myList.remove(title.id);
    notify(Area::library);
    saveMyListLater();
}

bool AppState::toggleMyList(const Title& title)
{
    const bool inList = !isInMyList(title);
    applyMyList(title, inList);
    if (isSignedIn() && !title.id.isEmpty())
        launchDetached(sendFavorite(title, inList, m_sessionEpoch), "My list change");
    return inList;
}

// The request names the title but not the wanted state, so the answer decides. If the title was
// added here and the service answers favorited false, applyMyList takes it out again; a value that
// is not a boolean counts as false. A failed request puts the list back to !inList.
QCoro::Task<> AppState::sendFavorite(Title title, bool inList, quint64 epoch)
{
    const QPointer<AppState> self(this);
    bool favorited = !inList;
    bool answered = false;
    try {
        const Json data = co_await m_api->apiPost(favoritePath(title.id));
        const Json& value = memberOf(data, "favorited");
        favorited = value.is_boolean() && value.get<bool>();
        answered = true;
    } catch (...) {
        // Undone below: the list shows what the service holds.
    }
    // The list of another session is not this answer's to change.
    if (!self || !isCurrentSession(epoch))
        co_return;
    applyMyList(title, answered ? favorited : !inList);
}

// No value means that no flag is held for the title, which callers must keep apart from false, a
// known missing subscription.
std::optional<bool> AppState::alertFlagFor(const Title& title) const
{
    const auto it = m_alertFlags.constFind(title.id);
    if (it == m_alertFlags.constEnd())
        return std::nullopt;
    return *it;
}

void AppState::clearWatchHistory()
{
    // The timers go first, so that no waiting push runs for a title after the history is cleared.
    for (ClockTimer* timer : std::as_const(m_progressTimers)) {
        timer->stop();
        timer->deleteLater();
    }
    m_progressTimers.clear();
    m_progress.clear();
    notify(Area::progress);
    saveProgressLater();
    if (isSignedIn())
        launchDetached(deleteAllProgressQuietly(m_api), "History clearing");
}

QList<Title> myListTitles(const AppState& state)
{
    return state.myList().values();
}

QList<ProgressEntry> progressEntries(const AppState& state)
{
    return state.progress().values();
}

// ---- title reactions and release alerts ----

void AppState::setReactionMember(Reaction reaction, const QString& titleId, bool member)
{
    // The first use of a reaction creates its empty set. This setter and setAlertFlag do not
    // notify; notifyLibrary does, so one notification can cover several changes.
    QSet<QString>& ids = m_reactionSets[reaction];
    if (member)
        ids.insert(titleId);
    else
        ids.remove(titleId);
}

void AppState::setAlertFlag(const QString& titleId, bool subscribed)
{
    m_alertFlags.insert(titleId, subscribed);
}

bool AppState::markAlertChecked(const QString& titleId)
{
    // Tests and marks in one step: the first call for an id returns true, a repeat returns false
    // while the id stays in the set.
    if (m_alertChecked.contains(titleId))
        return false;
    m_alertChecked.insert(titleId);
    return true;
}

void AppState::forgetTitleDetails(const QString& titleId)
{
    m_titleDetails.remove(titleId);
}

void AppState::notifyLibrary()
{
    notify(Area::library);
}
