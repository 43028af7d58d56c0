/*
 * Turns the JSON of a watch party into plain structs, filling in defaults and applying the size
 * limits on the way. The snapshot reader hands members, state and chat lines to the same readers
 * that can be called alone, so a single item and a whole snapshot are read by the same rules. The
 * readers keep no state between calls.
 */
#include "core/models/party_snapshot.h"
#include "core/models/models_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Texts are kept as they come, cut to kPartyTextLimit characters: only a
// missing or mistyped value is "".
QString text(const Json& object, const char* key)
{
    const Json& value = memberOf(object, key);
    if (!value.is_string())
        return QString();
    const std::string& utf8 = value.get_ref<const std::string&>();
    // A UTF-8 text of n bytes holds at most n characters: only long ones are cut.
    if (utf8.size() <= size_t(kPartyTextLimit))
        return fromStd(utf8);
    // A UTF-8 character has at most four bytes, so this prefix of 8000 bytes is enough for 2000
    // characters and bounds the conversion however long the text is. A text of 1500 two-byte
    // letters has 3000 bytes, gets this far and is still returned whole.
    QString all = fromStd(utf8.substr(0, size_t(kPartyTextLimit) * 4));
    if (all.size() <= kPartyTextLimit)
        return all;
    // QString counts UTF-16 units, so the cut can fall inside a surrogate pair. The first half is
    // then dropped as well, which leaves 1999 units.
    all.truncate(kPartyTextLimit);
    if (all.back().isHighSurrogate())
        all.chop(1); // not half a character
    return all;
}

bool flag(const Json& object, const char* key)
{
    const Json& v = memberOf(object, key);
    // Only a JSON boolean counts: the number 1 and the text "true" both read as false.
    return v.is_boolean() && v.get<bool>();
}

double real(const Json& object, const char* key)
{
    const double v = realOr(memberOf(object, key), 0);
    // Infinity and NaN become 0; negative values pass.
    return std::isfinite(v) ? v : 0;
}

// A position in seconds as it comes: a number too large for a double reads
// as infinity, and the readers of positions judge it.
double position(const Json& object)
{
    return realOr(memberOf(object, "position"), 0);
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
    // 0 also stands for the epoch itself, so a caller cannot tell that instant from an unreadable
    // one. "1970-01-01T00:00:01.500Z" gives 1500.
    if (!time || !time->isValid())
        return 0;
    return time->toMSecsSinceEpoch();
}

QList<PartyMember> readPartyMembers(const Json& list)
{
    QList<PartyMember> members;
    if (!list.is_array())
        return members;
    for (const Json& m : list) {
        // Counts the members accepted so far, so skipped items use up no place, and a longer list
        // is not walked to its end.
        if (members.size() >= kPartyMemberLimit)
            break;
        if (m.is_object())
            members.append(readPartyMember(m));
    }
    return members;
}

PartyMember readPartyMember(const Json& value)
{
    // A value that is not an object needs no check here: each lookup then yields null and each
    // field stays empty.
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
    s.position = position(value);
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
    // Left unset when missing or unreadable, unlike the playback state's `at`, so that no line
    // appears to date from 1970.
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
    s.members = readPartyMembers(memberOf(value, "members"));
    // Without a state object the defaults stand: paused at 0 with `seq` 0.
    const Json& state = memberOf(value, "state");
    if (state.is_object())
        s.state = readPartyState(state);
    // The latest kPartyChatLimit lines, oldest first.
    const Json& chat = memberOf(value, "chat");
    if (chat.is_array()) {
        // Walking from the end keeps the newest lines: of 250 objects the last 200 are read. The
        // lines collect newest first, so the reversal below is needed to restore their order.
        for (auto it = chat.crbegin(); it != chat.crend() && s.chat.size() < kPartyChatLimit; ++it)
            if (it->is_object())
                s.chat.append(readPartyChatMessage(*it));
        std::reverse(s.chat.begin(), s.chat.end());
    }
    // This time arrives as a number of milliseconds, not as ISO text like the `at` members; a text
    // here gives 0.
    s.serverTime = int64OrZero(memberOf(value, "server_time"));
    return s;
}
