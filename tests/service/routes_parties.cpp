// Watch parties: create, fetch (which joins), leave, chat, the shared
// playback state, and the party's event stream. Every open stream of a party
// gets every change (the sender's own stream too), each as
// "event: NAME\ndata: {"data": ..., "server_time": ms}\n\n", after a
// "snapshot" event first on every connection. Event lines the service makes
// (join, leave, pause, play, seek, episode, source, audio) are chat messages
// with "system": true and a "kind".
#include "control.h"
#include "router.h"
#include "service_state.h"

#include <QRandomGenerator>
#include <QString>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <regex>

namespace {

// Runs each party as shared memory plus a queue per open connection. A request handler locks the
// state, gets the hub and the party, changes it, and calls broadcast, which queues the finished
// event text on every stream and wakes the waiting connections. partyEvents is the other end: the
// HTTP library calls its content provider over and over, and each call writes at most one queued
// event. The hub, its parties and the queues are touched only with the mutex held, and a new
// stream generation empties the hub and ends the open streams.
const std::string kApi = "/api/v1";
const char* const kPartyNotFound = "دورهمی پیدا نشد.";
constexpr size_t kChatKept = 200;
constexpr int kChatMaxLength = 500;
// A state whose position is this far from where the last one would be now is a seek.
constexpr double kSeekThresholdSeconds = 2.0;

// Shared between the party's list and the connection's callbacks, so it outlives whichever lets go
// first, for instance when hub() clears the parties.
struct PartyStream
{
    std::deque<std::string> queue; // event texts not yet written
    std::string userId;
    int dropAfter = -1;            // >= 0: the connection ends after this many more events
};

struct Party
{
    std::string code;
    std::string titleId;
    // Set once on creation; leaving doesn't hand it on.
    std::string hostId;
    std::vector<std::string> memberIds; // in the order they joined
    Json state = Json::object();
    std::int64_t stateAtMs = 0;
    // Counts states, from 1 at creation; chatSeq counts messages separately and goes on when old
    // ones are dropped.
    std::int64_t seq = 0;
    Json chat = Json::array();
    std::int64_t chatSeq = 0;
    std::vector<std::shared_ptr<PartyStream>> streams;
};

// Guarded by the service's mutex; emptied when the service is reset (the
// stream generation moves on).
struct PartyHub
{
    std::map<std::string, Party> parties;
    int generation = 0;
    std::condition_variable wake;
};

// Call it with the mutex held, and before taking a Party&: the first call after a reset clears the
// map. The hub itself lives as long as the process.
PartyHub& hub(ServiceState& st)
{
    static PartyHub h;
    const int generation = st.streamGeneration.load();
    if (h.generation != generation) {
        h.parties.clear();
        h.generation = generation;
    }
    return h;
}

// ISO 8601 in UTC with milliseconds.
std::string isoMs(std::int64_t ms)
{
    std::string text = svc::isoTime(ms);
    char frac[8];
    // The double remainder keeps the value in 0 to 999 for negative times too: 1234 gives .234 and
    // -1 gives .999.
    std::snprintf(frac, sizeof frac, ".%03d", static_cast<int>(((ms % 1000) + 1000) % 1000));
    // Goes in before the last character, the zone mark that svc::isoTime has to end with: 05Z
    // becomes 05.234Z.
    text.insert(text.size() - 1, frac);
    return text;
}

// The 8 characters from newCode must stay within this pattern, or requireParty would answer 404
// for a party that exists.
bool validCode(const std::string& code)
{
    static const std::regex pattern("[a-z0-9]{6,12}");
    return std::regex_match(code, pattern);
}

std::string newCode(const PartyHub& h)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        std::string code;
        for (int i = 0; i < 8; ++i)
            code += alphabet[QRandomGenerator::global()->bounded(36)];
        if (!h.parties.count(code))
            return code;
    }
}

std::string nameOf(const User& u)
{
    if (!u.displayName.empty())
        return u.displayName;
    return u.username.empty() ? u.email : u.username;
}

Json memberJson(ServiceState& st, const std::string& userId)
{
    // A member whose account can't be found stays in the list with a blank name and avatar.
    const User* u = st.findUserById(userId);
    return Json{{"id", userId}, {"name", u ? nameOf(*u) : std::string()}, {"avatar_url", u ? u->avatarUrl : std::string()}};
}

Json membersJson(ServiceState& st, const Party& p)
{
    Json list = Json::array();
    for (const std::string& id : p.memberIds)
        list.push_back(memberJson(st, id));
    return list;
}

Json snapshotJson(ServiceState& st, const Party& p)
{
    return Json{{"code", p.code},       {"title_id", p.titleId},        {"host_id", p.hostId},
                {"members", membersJson(st, p)}, {"state", p.state}, {"chat", p.chat},
                {"server_time", svc::nowMs()}};
}

std::string eventText(const std::string& name, const Json& data)
{
    // dump() writes one line, with line breaks inside strings escaped, so the blank line after it
    // is the only one and ends the event.
    const Json envelope{{"data", data}, {"server_time", svc::nowMs()}};
    return "event: " + name + "\ndata: " + envelope.dump() + "\n\n";
}

void broadcast(PartyHub& h, Party& p, const std::string& name, const Json& data)
{
    // Built once, so all streams carry the same server_time. One condition variable serves all
    // connections; each wakes and checks its own queue.
    const std::string text = eventText(name, data);
    for (auto& s : p.streams)
        s->queue.push_back(text);
    h.wake.notify_all();
}

Party& requireParty(PartyHub& h, const std::string& code)
{
    auto it = validCode(code) ? h.parties.find(code) : h.parties.end();
    if (it == h.parties.end())
        throw HttpError(404, "party_not_found", kPartyNotFound);
    return it->second;
}

bool isMember(const Party& p, const std::string& userId)
{
    return std::find(p.memberIds.begin(), p.memberIds.end(), userId) != p.memberIds.end();
}

// Appends a chat message (a line of a member or of the service) and sends it.
void addChat(ServiceState& st, PartyHub& h, Party& p, const std::string& userId, Json fields)
{
    const Json member = memberJson(st, userId);
    Json m{{"id", ++p.chatSeq}, {"user_id", userId}, {"name", member["name"]}, {"avatar_url", member["avatar_url"]}};
    // The caller's fields come after the defaults and can replace them; "at" is set last and can't
    // be replaced.
    for (auto& [key, value] : fields.items())
        m[key] = value;
    if (!m.contains("text"))
        m["text"] = "";
    if (!m.contains("system"))
        m["system"] = false;
    m["at"] = isoMs(svc::nowMs());
    // postChat answers with chat.back(), so the new message has to stay last. Trimming takes from
    // the front: the 201st message pushes out the oldest.
    p.chat.push_back(m);
    while (p.chat.size() > kChatKept)
        p.chat.erase(p.chat.begin());
    broadcast(h, p, "chat", m);
}

void systemLine(ServiceState& st, PartyHub& h, Party& p, const std::string& userId, const std::string& kind, Json extra = Json::object())
{
    extra["system"] = true;
    extra["kind"] = kind;
    addChat(st, h, p, userId, std::move(extra));
}

void join(ServiceState& st, PartyHub& h, Party& p, const std::string& userId)
{
    // Fetching again or reconnecting as a member makes no events.
    if (isMember(p, userId))
        return;
    p.memberIds.push_back(userId);
    broadcast(h, p, "members", membersJson(st, p));
    systemLine(st, h, p, userId, "join");
}

// Reads the playback fields of a body into a state.
Json stateFromBody(const Json& body, const std::string& userId, std::int64_t seq, std::int64_t nowMs)
{
    // Missing or wrongly typed numbers read as 0, and the result replaces the old state whole.
    // After season 2, a body without season becomes season 0 and counts as an episode change.
    auto num = [&](const char* key) { return body.contains(key) && body[key].is_number() ? body[key].get<double>() : 0.0; };
    auto integer = [&](const char* key) { return static_cast<std::int64_t>(num(key)); };
    const double position = num("position");
    return Json{{"playing", body.value("playing", Json(false)) == Json(true)},
                {"position", std::isfinite(position) && position > 0 ? position : 0.0},
                {"season", integer("season")},
                {"episode", integer("episode")},
                {"source_id", svc::textField(body, "source_id")},
                {"audio", svc::textField(body, "audio", false)},
                {"at", isoMs(nowMs)},
                {"by", userId},
                {"seq", seq}};
}

void createParty(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const std::string titleId = svc::textField(body, "title_id");
    if (titleId.empty() || !c.st.findTitle(titleId))
        throw HttpError(404, "not_found", msg::notFound);
    PartyHub& h = hub(c.st);
    Party p;
    p.code = newCode(h);
    p.titleId = titleId;
    p.hostId = user.id;
    p.memberIds.push_back(user.id);
    const std::int64_t now = svc::nowMs();
    p.seq = 1;
    p.state = stateFromBody(body, user.id, p.seq, now);
    p.stateAtMs = now;
    // std::move is only a cast here: p.code is read as the key before the assignment empties p.
    // The answer uses stored because p is moved from by then.
    Party& stored = h.parties[p.code] = std::move(p);
    svc::sendData(c.res, snapshotJson(c.st, stored), 201);
}

void fetchParty(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    PartyHub& h = hub(c.st);
    Party& p = requireParty(h, c.arg(1));
    join(c.st, h, p, user.id);
    svc::sendData(c.res, snapshotJson(c.st, p));
}

void leaveParty(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    PartyHub& h = hub(c.st);
    Party& p = requireParty(h, c.arg(1));
    // A caller who isn't a member gets the same answer with no events. Leaving doesn't close the
    // caller's streams, nor does it remove a party that is now empty.
    if (isMember(p, user.id)) {
        p.memberIds.erase(std::find(p.memberIds.begin(), p.memberIds.end(), user.id));
        broadcast(h, p, "members", membersJson(c.st, p));
        systemLine(c.st, h, p, user.id, "leave");
    }
    svc::sendData(c.res, Json{{"left", true}});
}

void postChat(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    PartyHub& h = hub(c.st);
    Party& p = requireParty(h, c.arg(1));
    if (!isMember(p, user.id))
        throw HttpError(403, "not_a_member", "شما عضو این دورهمی نیستید.");
    const std::string text = svc::textField(body, "text");
    if (text.empty())
        throw HttpError(400, "empty_message", "متن پیام خالی است.");
    // Counts UTF-16 units, not bytes: 500 Persian letters pass though they take 1000 bytes in
    // UTF-8, and many emoji count as 2.
    if (QString::fromStdString(text).size() > kChatMaxLength)
        throw HttpError(400, "message_too_long", "پیام طولانی است.");
    addChat(c.st, h, p, user.id, Json{{"text", text}});
    svc::sendData(c.res, p.chat.back(), 201);
}

// The event line of a change from `before` to `after`, if it makes one.
std::string changeKind(const Json& before, std::int64_t beforeAtMs, const Json& after, std::int64_t nowMs)
{
    // The first difference found wins and later ones are not reported, so a new episode that
    // starts at 0 isn't also a seek, and a pause with a jump is only a pause.
    if (before.value("season", 0) != after.value("season", 0) || before.value("episode", 0) != after.value("episode", 0))
        return "episode";
    if (before.value("source_id", "") != after.value("source_id", ""))
        return "source";
    if (before.value("audio", "") != after.value("audio", ""))
        return "audio";
    const bool wasPlaying = before.value("playing", false);
    const bool playing = after.value("playing", false);
    if (wasPlaying != playing)
        return playing ? "play" : "pause";
    // If the last state was playing at 100 and is 5 s old, 105 is expected, so 106 makes no event
    // and 110 is a seek. Had it been paused, 100 would be expected.
    double expected = before.value("position", 0.0);
    if (wasPlaying)
        expected += double(std::max<std::int64_t>(0, nowMs - beforeAtMs)) / 1000.0;
    if (std::fabs(after.value("position", 0.0) - expected) > kSeekThresholdSeconds)
        return "seek";
    return std::string();
}

void postState(Ctx& c)
{
    const Json body = svc::bodyObject(c.req);
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    PartyHub& h = hub(c.st);
    Party& p = requireParty(h, c.arg(1));
    if (!isMember(p, user.id))
        throw HttpError(403, "not_a_member", "شما عضو این دورهمی نیستید.");
    const std::int64_t now = svc::nowMs();
    const Json next = stateFromBody(body, user.id, p.seq + 1, now);
    // Has to run before the old state and its time are overwritten below. The state event goes out
    // even when no kind results.
    const std::string kind = changeKind(p.state, p.stateAtMs, next, now);
    p.seq += 1;
    p.state = next;
    p.stateAtMs = now;
    broadcast(h, p, "state", p.state);
    if (!kind.empty()) {
        Json extra = Json::object();
        if (kind == "pause" || kind == "play" || kind == "seek")
            extra["position"] = next["position"];
        if (kind == "episode") {
            extra["season"] = next["season"];
            extra["episode"] = next["episode"];
        }
        systemLine(c.st, h, p, user.id, kind, extra);
    }
    svc::sendData(c.res, Json{{"state", p.state}, {"server_time", svc::nowMs()}});
}

void partyEvents(Ctx& c)
{
    auto stream = std::make_shared<PartyStream>();
    std::string code = c.arg(1);
    int generation = 0;
    {
        std::lock_guard lock(c.st.mutex);
        const User& user = c.st.requireUser(c.req);
        PartyHub& h = hub(c.st);
        Party& p = requireParty(h, code);
        // Join, snapshot and attaching share one lock, so no change falls between the snapshot and
        // the queue. Joining first puts the new member in the snapshot instead of sending the join
        // events to this stream.
        join(c.st, h, p, user.id);
        stream->userId = user.id;
        stream->queue.push_back(eventText("snapshot", snapshotJson(c.st, p)));
        p.streams.push_back(stream);
        generation = h.generation;
    }
    if (const auto drop = takeStreamDropScript(c.req, c.st))
        stream->dropAfter = *drop;

    // The callbacks run after this handler returns, so they take the state's address and not c.
    ServiceState* st = &c.st;
    c.res.status = 200;
    c.res.set_header("Cache-Control", "no-cache");
    auto detach = [st, code, stream]() {
        std::lock_guard lock(st->mutex);
        PartyHub& h = hub(*st);
        // Looked up by code, since a reset may have removed the party.
        auto it = h.parties.find(code);
        if (it == h.parties.end())
            return;
        auto& streams = it->second.streams;
        streams.erase(std::remove(streams.begin(), streams.end(), stream), streams.end());
    };
    c.res.set_chunked_content_provider(
        "text/event-stream",
        [st, stream, generation](size_t, httplib::DataSink& sink) {
            std::string text;
            {
                std::unique_lock lock(st->mutex);
                PartyHub& h = hub(*st);
                // Waiting frees the mutex. The 50 ms limit lets an idle connection return often
                // enough to notice a client that left.
                h.wake.wait_for(lock, std::chrono::milliseconds(50), [&] {
                    return !stream->queue.empty() || st->streamGeneration.load() != generation;
                });
                if (st->streamGeneration.load() != generation)
                    return false;
                // With dropAfter 2 the snapshot and one more event are written, then the stream
                // ends; -1 never reaches 0.
                if (stream->dropAfter == 0) {
                    sink.done();
                    return true;
                }
                if (stream->queue.empty())
                    return sink.is_writable();
                // Taken out under the lock and written after it, so a slow client doesn't hold up
                // the whole service.
                text = std::move(stream->queue.front());
                stream->queue.pop_front();
                if (stream->dropAfter > 0)
                    --stream->dropAfter;
            }
            return sink.write(text.data(), text.size());
        },
        [detach](bool) { detach(); });
}

} // namespace

void registerPartyRoutes(Router& r)
{
    r.add("POST", kApi + "/parties", createParty);
    r.add("GET", kApi + "/parties/([^/]+)", fetchParty);
    r.add("POST", kApi + "/parties/([^/]+)/leave", leaveParty);
    r.add("POST", kApi + "/parties/([^/]+)/chat", postChat);
    r.add("POST", kApi + "/parties/([^/]+)/state", postState);
    r.add("GET", kApi + "/parties/([^/]+)/events", partyEvents);
}
