/*
 * Keeps the player preferences and intro ends in memory, and passes changes to the local store
 * through the writer. A preference change is stamped with the time, and that stamp later decides
 * in a sync whether the local or the service's copy wins. The single-shot timer gathers quick
 * changes into one push.
 */
#include "core/state/prefs_store.h"
#include "core/state/session_store.h"
#include "core/state/store_writer.h"
#include "core/base/clock.h"
#include "core/base/launch.h"
#include "core/models/intro_points.h"
#include "core/models/models_json.h"

PrefsStore::PrefsStore(SessionStore& session, StoreWriter& writer, QObject* parent)
    : QObject(parent), m_session(session), m_writer(writer)
{
    m_pushTimer.setSingleShot(true);
    connect(&m_pushTimer, &QTimer::timeout, this,
            [this] { launchDetached(runTimedPush(), "Player preferences push"); });
}

void PrefsStore::updatePlayerPrefs(const std::function<PlayerPrefs(const PlayerPrefs&)>& change)
{
    const PlayerPrefs next = change(m_playerPrefs);
    if (playerPrefsEqual(next, m_playerPrefs))
        return;
    m_playerPrefs = copyPlayerPrefs(next, {.updatedAt = Clock::now()});
    Q_EMIT changed();
    m_writer.later(m_writer.store().savePlayerPrefs(m_playerPrefs), "Player preferences could not be saved");
    if (m_session.isSignedIn())
        m_pushTimer.start(m_pushDelayMs); // restarts a pending one
}

QCoro::Task<> PrefsStore::syncPlayerPrefs()
{
    // Taken before the request, so a reply that arrives after the session has changed is dropped
    // instead of overwriting the preferences.
    const quint64 epoch = m_session.sessionEpoch();
    const Json data = co_await m_session.api().apiGet(QStringLiteral("/me/preferences"));
    if (!m_session.isCurrentSession(epoch))
        co_return;
    const Json& player = memberOf(data, "player");
    std::optional<PlayerPrefs> remote;
    if (player.is_object())
        remote = playerPrefsFromJson(player);
    const auto& localTime = m_playerPrefs.updatedAt;
    // Remote wins only with a strictly later time, or when there is no local time. Equal times
    // fall through to the push, and with no time on either side nothing happens.
    if (remote && remote->updatedAt && (!localTime || *localTime < *remote->updatedAt)) {
        m_playerPrefs = *remote;
        Q_EMIT changed();
        co_await m_writer.store().savePlayerPrefs(*remote);
    } else if (localTime) {
        co_await pushPlayerPrefs();
    }
}

QCoro::Task<> PrefsStore::pushPlayerPrefs()
{
    // Nothing to push to without a session (a push left pending at sign-out).
    if (!m_session.isSignedIn())
        co_return;
    Json body = Json::object();
    body["player"] = playerPrefsToJson(m_playerPrefs);
    try {
        // An ApiError is dropped here: the change keeps its local time, so a later sync can push
        // it again. Other exceptions reach the caller.
        co_await m_session.api().apiPut(QStringLiteral("/me/preferences"), body);
    } catch (const ApiError&) {
    }
}

QCoro::Task<> PrefsStore::runTimedPush()
{
    // A count, not a flag: the timer can fire again while a slow push is still waiting for its
    // reply.
    ++m_pushesRunning;
    try {
        co_await pushPlayerPrefs();
    } catch (...) {
        --m_pushesRunning;
        throw;
    }
    --m_pushesRunning;
}

void PrefsStore::rememberIntroEnd(const QString& titleId, double positionSeconds)
{
    if (!putIntroPoint(m_introPoints, titleId, positionSeconds, kIntroPointsLimit))
        return;
    m_writer.later(m_writer.store().saveIntroPoints(m_introPoints.entries()), "Intro points could not be saved");
}

QCoro::Task<> PrefsStore::restore()
{
    const std::optional<PlayerPrefs> storedPrefs = co_await m_writer.store().readPlayerPrefs();
    if (storedPrefs && !m_playerPrefs.updatedAt)
        m_playerPrefs = *storedPrefs;

    // Stored points are older than any learnt since start-up: they go first.
    const IntroPoints storedIntro = co_await m_writer.store().readIntroPoints();
    OrderedMap<qint64> merged;
    for (const auto& [id, seconds] : storedIntro)
        if (!m_introPoints.contains(id))
            merged.append(id, seconds);
    // Must be read before the merged list replaces the points, or stored points alone would cause
    // a save.
    const bool changed = !m_introPoints.isEmpty();
    for (const auto& [id, seconds] : m_introPoints)
        merged.append(id, seconds);
    // With 200 stored points and 3 learnt, one of them already stored, 199 + 3 = 202, so the two
    // oldest go.
    while (merged.size() > kIntroPointsLimit)
        merged.removeFirst();
    m_introPoints = merged;
    if (changed)
        m_writer.later(m_writer.store().saveIntroPoints(m_introPoints.entries()), "Intro points could not be saved");
}
