#include "core/models/party_snapshot.h"
#include "core/models/models_json.h"

#include <cmath>
#include <limits>

namespace {

// Texts are kept as they come: only a missing or mistyped value is "".
QString text(const Json& object, const char* key)
{
    return textValue(memberOf(object, key)).value_or(QString());
}

bool flag(const Json& object, const char* key)
{
    const Json& v = memberOf(object, key);
    return v.is_boolean() && v.get<bool>();
}

double real(const Json& object, const char* key)
{
    const double v = realOr(memberOf(object, key), 0);
    return std::isfinite(v) ? v : 0;
}

} // namespace

QString partyConnectionText(PartyConnection connection)
{
    switch (connection) {
    case PartyConnection::connecting: return QStringLiteral("PartyConnection.connecting");
    case PartyConnection::live: return QStringLiteral("PartyConnection.live");
    case PartyConnection::reconnecting: return QStringLiteral("PartyConnection.reconnecting");
    case PartyConnection::ended: return QStringLiteral("PartyConnection.ended");
    }
    return QString();
}

qint64 partyTimeMs(const Json& value)
{
    const auto raw = textValue(value);
    if (!raw)
        return 0;
    const auto time = parseDateOrNull(*raw);
    if (!time || !time->isValid())
        return 0;
    return time->toMSecsSinceEpoch();
}

PartyMember readPartyMember(const Json& value)
{
    PartyMember m;
    m.id = text(value, "id");
    m.name = text(value, "name");
    m.avatarUrl = text(value, "avatar_url");
    return m;
}

PartyState readPartyState(const Json& value)
{
    PartyState s;
    s.playing = flag(value, "playing");
    s.position = real(value, "position");
    s.season = intOrZero(memberOf(value, "season"));
    s.episode = intOrZero(memberOf(value, "episode"));
    s.sourceId = text(value, "source_id");
    s.audio = text(value, "audio");
    s.at = partyTimeMs(memberOf(value, "at"));
    s.by = text(value, "by");
    s.seq = int64OrZero(memberOf(value, "seq"));
    return s;
}

PartyChatMessage readPartyChatMessage(const Json& value)
{
    PartyChatMessage m;
    m.id = int64OrZero(memberOf(value, "id"));
    m.userId = text(value, "user_id");
    m.name = text(value, "name");
    m.avatarUrl = text(value, "avatar_url");
    m.text = text(value, "text");
    m.system = flag(value, "system");
    m.kind = text(value, "kind");
    m.position = real(value, "position");
    m.season = intOrZero(memberOf(value, "season"));
    m.episode = intOrZero(memberOf(value, "episode"));
    const auto at = textValue(memberOf(value, "at"));
    if (at)
        if (const auto time = parseDateOrNull(*at); time && time->isValid())
            m.at = time->toLocalTime();
    return m;
}

PartySnapshot readPartySnapshot(const Json& value)
{
    PartySnapshot s;
    s.code = text(value, "code");
    s.titleId = text(value, "title_id");
    // "host_id" is read and dropped: every member may steer the party.
    for (const Json& m : readObjectList(memberOf(value, "members")))
        s.members.append(readPartyMember(m));
    const Json& state = memberOf(value, "state");
    if (state.is_object())
        s.state = readPartyState(state);
    for (const Json& c : readObjectList(memberOf(value, "chat")))
        s.chat.append(readPartyChatMessage(c));
    s.serverTime = int64OrZero(memberOf(value, "server_time"));
    return s;
}
