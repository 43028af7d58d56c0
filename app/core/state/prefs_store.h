#pragma once
// The preferences area of the state: the player preferences (kept locally
// and pushed to the service a moment after the last change) and the
// remembered intro ends, each under its own stored key.
#include "core/base/ordered_map.h"
#include "core/models/player_prefs.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <functional>

class SessionStore;
class StoreWriter;

class PrefsStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntroPointsLimit = 200;
    static constexpr int kDefaultPushDelayMs = 2000;

    PrefsStore(SessionStore& session, StoreWriter& writer, QObject* parent = nullptr);

    const PlayerPrefs& playerPrefs() const { return m_playerPrefs; }
    // Applies the change; when it changes anything, stamps the time,
    // notifies, saves, and (signed in) pushes after the push delay, counted
    // from the last change.
    void updatePlayerPrefs(const std::function<PlayerPrefs(const PlayerPrefs&)>& change);
    // The service's preferences when newer than ours; ours pushed when newer.
    QCoro::Task<> syncPlayerPrefs();
    QCoro::Task<> pushPlayerPrefs();

    // Title id to whole seconds, the most recently set last.
    const OrderedMap<qint64>& introPoints() const { return m_introPoints; }
    // Remembers (and saves) where the title's intro ends; does not notify:
    // no view shows the points.
    void rememberIntroEnd(const QString& titleId, double positionSeconds);

    // Takes the stored preferences (unless changed since start-up) and the
    // stored intro points (older than any learnt since).
    QCoro::Task<> restore();

    // The push delay, shortened by tests.
    void setPushDelayMs(int ms) { m_pushDelayMs = ms; }
    int pushDelayMs() const { return m_pushDelayMs; }
    // For tests: a push is waiting for its delay; one started by the delay
    // has not ended yet.
    bool pushPending() const { return m_pushTimer.isActive(); }
    bool pushRunning() const { return m_pushesRunning > 0; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runTimedPush();

    SessionStore& m_session;
    StoreWriter& m_writer;
    PlayerPrefs m_playerPrefs = defaultPlayerPrefs();
    OrderedMap<qint64> m_introPoints;
    QTimer m_pushTimer;
    int m_pushDelayMs = kDefaultPushDelayMs;
    int m_pushesRunning = 0;
};
