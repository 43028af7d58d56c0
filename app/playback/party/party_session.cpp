#include "playback/party/party_session.h"

#include "core/base/api_error.h"
#include "core/base/clock.h"
#include "core/base/clock_timer.h"
#include "core/base/launch.h"
#include "core/base/reply_wait.h"
#include "core/base/shared_result.h"
#include "core/models/models_json.h"
#include "core/service/api_client.h"
#include "core/service/event_stream.h"
#include "core/service/party_api.h"

#include <QNetworkReply>
#include <algorithm>
#include <cmath>

namespace {

// A refusal's body is read up to this size; its message is all that is wanted.
constexpr qint64 kRefusalBodyLimit = 64 * 1024;

// The message of a refusal body: {"error": {"message": "..."}} with a
// non-empty text; none for anything else (text that is not JSON included).
std::optional<QString> refusalMessage(const QByteArray& body)
{
    const Json parsed = parseJsonBytes(body);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    const auto message = textValue(memberOf(memberOf(parsed, "error"), "message"));
    if (!message || message->isEmpty())
        return std::nullopt;
    return message;
}

QCoro::Task<QByteArray> readRefusalBody(std::shared_ptr<QNetworkReply> reply)
{
    QByteArray body;
    for (;;) {
        body += reply->readAll();
        if (body.size() > kRefusalBodyLimit || reply->isFinished()) {
            body += reply->readAll();
            co_return body.left(kRefusalBodyLimit);
        }
        co_await ReplyWait(reply.get(), ReplyWait::Data);
    }
}

bool endsTheParty(int status)
{
    return status == 401 || status == 403 || status == 404 || status == 409;
}

} // namespace

QString partyEndedFallbackText()
{
    return QStringLiteral("دورهمی تمام شد.");
}

std::optional<qint64> partyExpectedPosition(const PartyState& state, qint64 serverNowMs)
{
    if (!std::isfinite(state.position) || state.position < 0)
        return std::nullopt;
    // A state without a readable time (0) counts no elapsed time: adding the
    // whole time since the epoch would send every member to the end.
    double elapsed = 0;
    if (state.playing && state.at > 0)
        elapsed = double(std::max<qint64>(0, serverNowMs - state.at)) / 1000.0;
    // Far past any video's end, and still a count of milliseconds; the
    // player clamps it to the duration.
    return std::llround(std::min((state.position + elapsed) * 1000.0, kPartyPositionCapMs));
}

PartySession::PartySession(ApiClient* api, QString me, const PartySnapshot& snapshot, QObject* parent)
    : QObject(parent), m_api(api), m_me(std::move(me)), m_code(snapshot.code), m_members(snapshot.members),
      m_chat(snapshot.chat), m_state(snapshot.state), m_backoff(new ClockTimer(this))
{
    addServerTimeSample(snapshot.serverTime);
    launchDetached(runEventLoop(), "party event loop");
}

PartySession::~PartySession()
{
    // Ends the open connection; the event loop sees the session gone.
    m_closed = true;
    if (m_abort)
        m_abort->trigger();
}

ApiClient* PartySession::api() const
{
    return m_api.data();
}

std::optional<qint64> PartySession::reconnectDueMs() const
{
    if (!m_backoff->isActive())
        return std::nullopt;
    return m_backoff->dueMs();
}

qint64 PartySession::partyServerNow() const
{
    return Clock::nowMs() + m_clock.offset();
}

void PartySession::addServerTimeSample(qint64 serverTimeMs)
{
    m_clock.addSample(serverTimeMs, Clock::nowMs());
}

void PartySession::setStatus(PartyConnection status, bool notify)
{
    m_status = status;
    if (notify)
        Q_EMIT changed();
}

void PartySession::endParty(std::optional<QString> message)
{
    if (m_status == PartyConnection::ended)
        return;
    m_endMessage = std::move(message);
    setStatus(PartyConnection::ended, true);
}

void PartySession::closePartySession()
{
    m_closed = true;
    if (m_abort) {
        AbortTrigger* trigger = m_abort;
        m_abort = nullptr;
        trigger->trigger();
    }
    m_backoff->stop();
    m_status = PartyConnection::ended;
    // A back-off wait in progress ends now; the loop sees the session closed.
    Q_EMIT m_backoff->timeout();
}

void PartySession::leavePartySession()
{
    if (m_closed)
        return;
    closePartySession();
    if (!m_api)
        return;
    auto leave = [](QPointer<ApiClient> api, QString code) -> QCoro::Task<> {
        try {
            if (api)
                co_await leavePartyRequest(*api, code);
        } catch (...) {
            // Leaving is best effort: the service drops an idle member anyway.
        }
    };
    launchDetached(leave(m_api, m_code), "party leave");
}

void PartySession::disposePartySession()
{
    if (m_disposed)
        return;
    closePartySession();
    m_disposed = true;
    // The streams end: nobody hears of a state or a chat line any more.
    disconnect(this, &PartySession::stateChanges, nullptr, nullptr);
    disconnect(this, &PartySession::chatMessages, nullptr, nullptr);
    deleteLater();
}

QCoro::Task<> PartySession::pushPartyState(bool playing, double position, std::optional<int> season,
                                           std::optional<int> episode, std::optional<QString> sourceId,
                                           std::optional<QString> audio)
{
    if (m_closed || m_status == PartyConnection::ended)
        co_return;
    const QString audioText = audio.value_or(m_state.audio);
    PartyState next;
    next.playing = playing;
    next.position = std::isfinite(position) ? std::round(position * 1000.0) / 1000.0 : 0;
    next.season = season.value_or(m_state.season);
    next.episode = episode.value_or(m_state.episode);
    next.sourceId = sourceId.value_or(m_state.sourceId);
    next.audio = audioText;
    next.at = partyServerNow();
    next.by = m_me;
    next.seq = m_state.seq;
    m_state = next;
    Q_EMIT changed();

    QPointer<PartySession> self(this);
    QPointer<ApiClient> api = m_api;
    if (!api)
        co_return;
    const QString code = m_code;
    std::optional<ApiError> refusal;
    qint64 serverTime = 0;
    try {
        serverTime = co_await postPartyState(*api, code, playing, next.position, season.value_or(0),
                                             episode.value_or(0), sourceId.value_or(QString()), audioText);
    } catch (const ApiError& e) {
        refusal = e;
    }
    if (!self)
        co_return;
    if (refusal) {
        if (refusal->status() == 403 || refusal->status() == 404)
            endParty(refusal->message());
        co_return;
    }
    addServerTimeSample(serverTime);
}

void PartySession::handleEvent(const QString& name, const QString& data)
{
    const Json object = parseJsonBytes(data.toUtf8());
    if (object.is_discarded() || !object.is_object())
        return;
    const Json& serverTime = memberOf(object, "server_time");
    if (serverTime.is_number())
        addServerTimeSample(int64OrZero(serverTime));
    const Json& d = memberOf(object, "data");
    if (name == QLatin1String("snapshot") && d.is_object()) {
        applySnapshotEvent(readPartySnapshot(d));
    } else if (name == QLatin1String("state") && d.is_object()) {
        applyStateEvent(readPartyState(d));
    } else if (name == QLatin1String("members") && d.is_array()) {
        m_members = readPartyMembers(d);
        Q_EMIT changed();
    } else if (name == QLatin1String("chat") && d.is_object()) {
        applyChatEvent(readPartyChatMessage(d));
    }
}

void PartySession::applySnapshotEvent(const PartySnapshot& snapshot)
{
    const qint64 previousSeq = m_state.seq;
    m_members = snapshot.members;
    m_state = snapshot.state;
    m_chat = snapshot.chat;
    m_status = PartyConnection::live;
    QPointer<PartySession> self(this);
    if (m_state.seq != previousSeq) {
        const PartyState state = m_state;
        Q_EMIT stateChanges(state);
    }
    if (self)
        Q_EMIT changed();
}

void PartySession::applyStateEvent(const PartyState& state)
{
    if (m_state.seq >= state.seq)
        return;
    // The service numbers states one by one, and every connection starts
    // with a snapshot. A number far past the current one is broken: taken,
    // it would make every real state after it look old and freeze the party
    // until the next snapshot.
    if (quint64(state.seq) - quint64(m_state.seq) > quint64(kMaxStateSeqJump))
        return;
    m_state = state;
    QPointer<PartySession> self(this);
    if (state.by != m_me)
        Q_EMIT stateChanges(state);
    if (self)
        Q_EMIT changed();
}

void PartySession::applyChatEvent(const PartyChatMessage& message)
{
    if (!m_chat.isEmpty() && m_chat.last().id >= message.id)
        return;
    m_chat.append(message);
    while (m_chat.size() > kChatCap)
        m_chat.removeFirst();
    QPointer<PartySession> self(this);
    if (message.userId != m_me)
        Q_EMIT chatMessages(message);
    if (self)
        Q_EMIT changed();
}

QCoro::Task<bool> PartySession::waitBeforeReconnect(qint64 ms)
{
    SharedResult<bool> done = SharedResult<bool>::pending();
    auto finish = [done](bool elapsed) mutable {
        if (!done.isFinished())
            done.complete(elapsed);
    };
    // The wait ends when the clock reaches its end, when the session is
    // closed (which fires the timer's timeout by hand) or destroyed.
    QPointer<QObject> scope = new QObject(this);
    connect(m_backoff, &ClockTimer::timeout, scope, [finish]() mutable { finish(true); });
    connect(scope, &QObject::destroyed, [finish]() mutable { finish(false); });
    m_backoff->start(ms);
    const bool elapsed = co_await done.wait();
    if (scope)
        scope->deleteLater();
    co_return elapsed;
}

QCoro::Task<> PartySession::runEventLoop()
{
    QPointer<PartySession> self(this);
    if (!partyCodeFitsPath(m_code)) {
        // A party without a usable code (the service sent none) can never
        // be reached: it ends at once, as a refused one does.
        if (m_status != PartyConnection::ended) {
            m_endMessage = partyEndedFallbackText();
            setStatus(PartyConnection::ended, true);
        }
        co_return;
    }
    int failures = 0;
    // The quick retry after a connection that delivered events is taken once
    // in a row: a stream that keeps breaking soon after its events backs off
    // as a failed one does, until a connection stays open kSteadyConnectionMs.
    bool quickRetryTaken = false;
    while (self && !m_closed) {
        AbortTrigger* trigger = new AbortTrigger(this);
        m_abort = trigger;
        bool delivered = false;
        qint64 openedAtMs = 0;
        std::optional<QByteArray> refusalBody; // set when the service refused the party
        try {
            QPointer<ApiClient> api = m_api;
            if (!api)
                throw ApiError(QStringLiteral("no service"));
            EventStreamResponse response = co_await api->openEventStream(partyEventsPath(m_code), trigger);
            if (!self)
                co_return;
            if (response.status == 200) {
                openedAtMs = Clock::nowMs();
                auto events = parseEventStream(response.reply);
                for (auto it = co_await events.begin(); it != events.end(); co_await ++it) {
                    if (!self)
                        co_return;
                    if (m_closed) {
                        if (!response.reply->isFinished())
                            response.reply->abort();
                        break;
                    }
                    const StreamEvent event = *it;
                    handleEvent(event.event, event.data);
                    if (!self)
                        co_return;
                    delivered = true;
                }
            } else if (endsTheParty(response.status)) {
                const QByteArray body = co_await readRefusalBody(response.reply);
                if (!self)
                    co_return;
                refusalBody = body;
            } else {
                // Any other status is a failed connection, tried again.
                if (!response.reply->isFinished())
                    response.reply->abort();
            }
        } catch (const std::exception&) {
            // A network failure, a broken stream or an invalid code: tried again.
        }
        if (!self)
            co_return;
        if (m_abort == trigger)
            m_abort = nullptr;
        trigger->deleteLater();

        if (refusalBody) {
            // 401, 403, 404 and 409: the party is over for this member; no reconnection.
            if (m_status != PartyConnection::ended) {
                m_endMessage = refusalMessage(*refusalBody).value_or(partyEndedFallbackText());
                setStatus(PartyConnection::ended, true);
            }
            co_return;
        }
        if (m_closed)
            co_return;
        if (delivered && Clock::nowMs() - openedAtMs >= kSteadyConnectionMs)
            quickRetryTaken = false;
        const bool quickRetry = delivered && !quickRetryTaken;
        if (quickRetry) {
            failures = 0;
            quickRetryTaken = true;
        } else {
            ++failures;
        }
        if (failures > 0 && m_status != PartyConnection::reconnecting) {
            setStatus(PartyConnection::reconnecting, true);
            if (!self || m_closed)
                co_return;
        }
        const qint64 waitMs = quickRetry ? kQuickRetryMs
                                         : qint64(std::min(std::max(failures, 1), kMaxBackoffSeconds)) * 1000;
        co_await waitBeforeReconnect(waitMs);
        if (!self)
            co_return;
    }
}
