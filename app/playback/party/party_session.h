#pragma once
// One watch party while a player shows it: follows the party's event stream
// (one connection at a time, reconnecting with back-off), keeps the members,
// the chat and the latest playback state, estimates the service's clock and
// ends the party when the service refuses it. The player owns it; the party
// screens read it and listen to `changed`.
#include "core/models/party_snapshot.h"
#include "playback/party/party_clock.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class AbortTrigger;
class ApiClient;
class ClockTimer;

class PartySession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChatCap = kPartyChatLimit; // messages kept by chat events
    static constexpr int kClockSampleCap = PartyClock::kSampleCap; // clock samples kept
    static constexpr qint64 kQuickRetryMs = 150; // after a connection that delivered events, once in a row
    static constexpr qint64 kSteadyConnectionMs = 10000; // open this long, it earns the quick retry again
    static constexpr int kMaxBackoffSeconds = 8;
    static constexpr qint64 kMaxStateSeqJump = 1 << 20; // a state further ahead of the current one is dropped

    // Takes the snapshot (members, state, chat, a clock sample from its
    // server time) and starts following the event stream at once. `api` is
    // shared, not owned; `me` is the signed-in user's id ("" when unknown).
    PartySession(ApiClient* api, QString me, const PartySnapshot& snapshot, QObject* parent = nullptr);
    ~PartySession() override;

    ApiClient* api() const;
    const QString& me() const { return m_me; }
    const QString& code() const { return m_code; }
    const QList<PartyMember>& members() const { return m_members; }
    const QList<PartyChatMessage>& chat() const { return m_chat; } // oldest first
    const PartyState& state() const { return m_state; }
    PartyConnection status() const { return m_status; }
    // Why the party ended; none while it goes on (readers fall back to "دورهمی تمام شد.").
    const std::optional<QString>& endMessage() const { return m_endMessage; }
    bool isClosed() const { return m_closed; }
    // Milliseconds to add to the local clock to get the service's.
    qint64 clockOffset() const { return m_clock.offset(); }
    const QList<qint64>& clockSamples() const { return m_clock.samples(); } // oldest first

    // While the session waits before it connects again: the clock time (ms)
    // the wait ends; none while a connection is open or the session is closed.
    std::optional<qint64> reconnectDueMs() const;

    // Publishes a local change: the state changes at once (listeners are
    // notified), then the service is told. Missing values keep the current
    // state's. A refusal with 403 or 404 ends the party, other ApiErrors are
    // dropped; nothing happens on a closed or ended session.
    QCoro::Task<> pushPartyState(bool playing, double position, std::optional<int> season = std::nullopt,
                                 std::optional<int> episode = std::nullopt,
                                 std::optional<QString> sourceId = std::nullopt,
                                 std::optional<QString> audio = std::nullopt);
    // Ends the party with a message (none: readers use their fallback) and
    // notifies, unless it has ended already.
    void endParty(std::optional<QString> message);
    // Stops talking to the service for good: aborts the open connection and
    // marks the party ended, without a notification.
    void closePartySession();
    // Closes the session and tells the service this member left (every
    // failure ignored). Does nothing on a closed session.
    void leavePartySession();
    // Closes the session, ends both streams (no stateChanges or chatMessages
    // reach anyone after it) and deletes the session on the event loop: the
    // owner keeps it through a QPointer (or as a child) and forgets it here.
    void disposePartySession();

    // The service's clock now: the local clock (ms since the epoch) plus the offset.
    qint64 partyServerNow() const;
    // Adds one sample (server time − local time); 0 and below are ignored.
    // The offset becomes the largest of the last twelve samples.
    void addServerTimeSample(qint64 serverTimeMs);

Q_SIGNALS:
    // After every accepted event, a local push, the status becoming
    // reconnecting, and the end of the party.
    void changed();
    // States that other members caused (never my own confirmed change).
    void stateChanges(const PartyState& state);
    // Chat and event lines written by others or by the service.
    void chatMessages(const PartyChatMessage& message);

private:
    QCoro::Task<> runEventLoop();
    QCoro::Task<bool> waitBeforeReconnect(qint64 ms);
    void handleEvent(const QString& name, const QString& data);
    void applySnapshotEvent(const PartySnapshot& snapshot);
    void applyStateEvent(const PartyState& state);
    void applyChatEvent(const PartyChatMessage& message);
    void setStatus(PartyConnection status, bool notify);

    QPointer<ApiClient> m_api;
    QString m_me;
    QString m_code;
    QList<PartyMember> m_members;
    QList<PartyChatMessage> m_chat;
    PartyState m_state;
    PartyConnection m_status = PartyConnection::connecting;
    std::optional<QString> m_endMessage;
    bool m_closed = false;
    bool m_disposed = false;
    QPointer<AbortTrigger> m_abort; // the current connection's; none between connections
    ClockTimer* m_backoff = nullptr;
    PartyClock m_clock;
};

// The position (whole ms) the party's video has reached at the service time
// `serverNowMs`: a paused state stays at its position; a playing one adds
// the time since its `at` (none when `at` lies ahead, or is unknown (0)).
// None for a position that is no position (infinite, negative): the player
// keeps its own then. A huge one gives kPartyPositionCapMs, past any end.
std::optional<qint64> partyExpectedPosition(const PartyState& state, qint64 serverNowMs);
inline constexpr double kPartyPositionCapMs = 1e15;

// The end message shown when the service gave none.
QString partyEndedFallbackText();
