#pragma once
// A watch party as the service sends it: its members, the shared playback
// state, the chat and the party itself (created, fetched or sent as the
// "snapshot" event). Every reader is lenient: a missing or mistyped field
// reads as its default, a list skips the items that are not objects. What
// a peer or the service sends is bounded when read: texts (names, chat
// lines, ids) are cut to kPartyTextLimit characters, a member list to its
// first kPartyMemberLimit members, a snapshot's chat to its latest
// kPartyChatLimit lines.
#include "core/base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

inline constexpr int kPartyTextLimit = 2000;   // well above the composer's 500 characters
inline constexpr int kPartyMemberLimit = 1000;
inline constexpr int kPartyChatLimit = 200;    // as many as chat events keep

struct PartyMember
{
    QString id;        // the user's id
    QString name;      // display name
    QString avatarUrl; // "avatar_url"
    bool operator==(const PartyMember&) const = default;
};

// The shared playback state; the service orders states by `seq`.
struct PartyState
{
    bool playing = false;
    double position = 0;  // seconds into the episode at the moment `at`; as sent (infinite or negative too)
    int season = 0;
    int episode = 0;
    QString sourceId;     // the id of the playing link
    QString audio;        // the party's audio descriptor
    qint64 at = 0;        // ms since the Unix epoch; 0 when missing or unreadable
    QString by;           // user id of the member who made the change
    qint64 seq = 0;       // the service's sequence number
    bool operator==(const PartyState&) const = default;
};

// A chat line, or an event line the service made ("system").
struct PartyChatMessage
{
    qint64 id = 0;        // increasing within a party
    QString userId;
    QString name;
    QString avatarUrl;
    QString text;
    bool system = false;
    QString kind;         // event lines: join, leave, pause, play, seek, episode, source, audio
    double position = 0;  // pause, play and seek lines
    int season = 0;       // episode lines
    int episode = 0;
    std::optional<QDateTime> at; // local date-time
    bool operator==(const PartyChatMessage&) const = default;
};

struct PartySnapshot
{
    QString code;    // the party code
    QString titleId; // the title being watched
    QList<PartyMember> members;
    PartyState state;
    QList<PartyChatMessage> chat; // oldest first
    qint64 serverTime = 0;        // the service's clock, ms since the Unix epoch
};

enum class PartyConnection { connecting, live, reconnecting, ended };

// "PartyConnection." followed by the value's name.
QString partyConnectionText(PartyConnection connection);

PartyMember readPartyMember(const Json& value);
// The objects of a list as members (other items skipped), at most kPartyMemberLimit.
QList<PartyMember> readPartyMembers(const Json& list);
PartyState readPartyState(const Json& value);
PartyChatMessage readPartyChatMessage(const Json& value);
PartySnapshot readPartySnapshot(const Json& value);

// An ISO time as ms since the Unix epoch (the instant, the fraction cut to
// milliseconds); 0 when it is not a readable time.
qint64 partyTimeMs(const Json& value);
