/*
 * Coroutines that send a party's requests through the caller's ApiClient, with helpers that build
 * the paths under /parties. A call that takes a code runs it through partyPath first, so a code
 * that cannot be a path segment fails before anything is sent. Creating and fetching decode the
 * answer with readPartySnapshot, publishing the state picks one number out of it, and leaving and
 * chatting drop it. The client is held by reference across each co_await, so it has to outlive the
 * returned task.
 */
#include "core/service/party_api.h"
#include "core/base/request_path.h"
#include "core/models/models_json.h"
#include "core/service/api_client.h"

namespace {
// Code "AB12" with tail "chat" gives the segments parties, AB12 and chat; without a tail the path
// ends at the code.
QString partyPath(const QString& code, const char* tail = nullptr)
{
    QStringList segments{QStringLiteral("parties"), code};
    if (tail)
        segments << QString::fromLatin1(tail);
    return joinPath(segments);
}
} // namespace

QCoro::Task<PartySnapshot> createParty(ApiClient& api, QString titleId, bool playing, double position,
                                       int season, int episode, QString sourceId, QString audio)
{
    const Json body{{"title_id", titleId.toStdString()}, {"playing", playing}, {"position", position},
                    {"season", season}, {"episode", episode}, {"source_id", sourceId.toStdString()},
                    {"audio", audio.toStdString()}};
    const Json data = co_await api.apiPost(QStringLiteral("/parties"), body);
    const PartySnapshot snapshot = readPartySnapshot(data);
    co_return snapshot;
}

QCoro::Task<PartySnapshot> fetchParty(ApiClient& api, QString code)
{
    const QString path = partyPath(code);
    const Json data = co_await api.apiGet(path);
    const PartySnapshot snapshot = readPartySnapshot(data);
    co_return snapshot;
}

QCoro::Task<> leavePartyRequest(ApiClient& api, QString code)
{
    const QString path = partyPath(code, "leave");
    co_await api.apiPost(path);
}

QCoro::Task<> sendPartyChat(ApiClient& api, QString code, QString text)
{
    const QString path = partyPath(code, "chat");
    co_await api.apiPost(path, Json{{"text", text.toStdString()}});
}

QCoro::Task<qint64> postPartyState(ApiClient& api, QString code, bool playing, double position, int season,
                                   int episode, QString sourceId, QString audio)
{
    const QString path = partyPath(code, "state");
    const Json body{{"playing", playing}, {"position", position}, {"season", season}, {"episode", episode},
                    {"source_id", sourceId.toStdString()}, {"audio", audio.toStdString()}};
    const Json data = co_await api.apiPost(path, body);
    co_return int64OrZero(memberOf(data, "server_time"));
}

QString partyEventsPath(const QString& code)
{
    return partyPath(code, "events");
}

bool partyCodeFitsPath(const QString& code)
{
    // Builds the path only to see whether it throws; an exception other than InvalidPathSegment
    // still reaches the caller.
    try {
        (void)partyPath(code);
        return true;
    } catch (const InvalidPathSegment&) {
        return false;
    }
}
