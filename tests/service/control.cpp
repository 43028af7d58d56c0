/*
 * Answers the control paths and replays queued scripts in place of the normal routes. A request
 * passes handleControl first; if that declines it, logRequest records it and serveScript may
 * answer it, while takeMediaScript and takeStreamDropScript hand two kinds of script to other
 * code. The log and the script queue sit in ServiceState under st.mutex, which is held only to
 * read or change them and not while an answer is delayed or streamed. Long answers instead compare
 * st.streamGeneration with the value read when their script was picked, and stop once it differs.
 */
#include "control.h"

#include "router.h"
#include "service_state.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

void sleepMs(std::int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool isPseudoHeader(const std::string& name)
{
    // httplib adds these to the request's headers; they were not sent by the client.
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// Anything that is not a number under the key gives the fallback, and so does a value that is not
// an object, since find() then returns end(). Fractions are cut toward zero: 2.9 becomes 2.
std::int64_t intOf(const Json& o, const char* key, std::int64_t fallback)
{
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? static_cast<std::int64_t>(it->get<double>()) : fallback;
}

Script parseScript(const Json& spec)
{
    // The object and contains() tests must come first, because operator[] on a const object needs
    // an existing key.
    if (!spec.is_object() || !spec.contains("path") || !spec["path"].is_string())
        throw HttpError(400, "invalid_script", "a script needs a \"path\"");
    Script s;
    // Upper case lets "get" match the request's "GET". A missing method stays empty, which the
    // matching code takes as any method.
    s.method = upper(spec.value("method", ""));
    s.path = spec["path"].get<std::string>();
    // Counts the uses left. With "repeat": 3 it goes 3, 2, 1, and the third use erases the script;
    // zero or less becomes -1, which the "remaining > 0" tests never count down.
    s.remaining = static_cast<int>(intOf(spec, "repeat", 1));
    if (s.remaining <= 0)
        s.remaining = -1;
    s.spec = spec;
    return s;
}

void answerControl(const httplib::Request& req, httplib::Response& res, ServiceState& st)
{
    const std::string& path = req.path;
    if (path == "/__service/log" && (req.method == "GET" || req.method == "HEAD")) {
        std::lock_guard lock(st.mutex);
        res.status = 200;
        res.set_content(svc::dumpJson(Json{{"requests", st.log}}), "application/json; charset=utf-8");
        return;
    }
    if (path == "/__service/reset" && req.method == "POST") {
        std::lock_guard lock(st.mutex);
        st.reset();
        svc::sendJson(res, 200, Json{{"ok", true}});
        return;
    }
    if (path == "/__service/script" && req.method == "POST") {
        // With exceptions turned off, bad JSON comes back as a discarded value and is answered
        // with 400 instead of falling into the 500 handler.
        Json body = Json::parse(req.body, nullptr, false);
        if (body.is_discarded())
            throw HttpError(400, "invalid_json", "the script is not JSON");
        // Every script is parsed before the queue is touched, so one invalid entry in an array
        // throws and none of them is queued.
        std::vector<Script> parsed;
        if (body.is_array())
            for (const Json& one : body)
                parsed.push_back(parseScript(one));
        else
            parsed.push_back(parseScript(body));
        std::lock_guard lock(st.mutex);
        for (Script& s : parsed)
            st.scripts.push_back(std::move(s));
        // The count is the length of the whole queue, including scripts that were already waiting.
        svc::sendJson(res, 200, Json{{"queued", st.scripts.size()}});
        return;
    }
    if (path == "/__service/set" && req.method == "POST") {
        Json body = svc::bodyObject(req);
        std::lock_guard lock(st.mutex);
        st.applySettings(body);
        // The entries stay in the map; only their expiry moves back to the epoch.
        if (body.value("expire_access_tokens", false))
            for (auto& [token, info] : st.accessTokens)
                info.expiresMs = 0;
        if (body.value("revoke_all_sessions", false))
            for (const User& u : st.users)
                st.revokeAllSessions(u.id);
        svc::sendJson(res, 200, Json{{"settings", st.settings.toJson()}});
        return;
    }
    const std::string media = "/__service/media/";
    const std::string tail = "/sha256";
    // The length test demands a name of at least one character and keeps the subtraction below
    // from wrapping. For "/__service/media/bytes/1000.bin/sha256" the sizes are 38 - 17 - 7 = 14,
    // which is "bytes/1000.bin".
    if (svc::startsWith(path, media) && path.size() > media.size() + tail.size()
        && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 && req.method == "GET") {
        const std::string sum = mediaFileSha256(path.substr(media.size(), path.size() - media.size() - tail.size()));
        if (sum.empty())
            throw HttpError(404, "not_found", "unknown media file");
        svc::sendJson(res, 200, Json{{"sha256", sum}});
        return;
    }
    // A known path with the wrong method ends up here too, so it gets 404 and not 405.
    throw HttpError(404, "not_found", "unknown control path");
}

} // namespace

// False leaves the response untouched for the caller to go on with. Once the prefix matches the
// result is true even after an error, so a failed control request is neither logged nor routed.
bool handleControl(const httplib::Request& req, httplib::Response& res, ServiceState& st)
{
    if (!svc::startsWith(req.path, "/__service/"))
        return false;
    try {
        answerControl(req, res, st);
    } catch (const HttpError& e) {
        // Keeps the status and code that the thrower chose; other exceptions, such as a JSON value
        // of the wrong type, become a plain 500 below.
        svc::sendError(res, e.status, e.code, e.message);
    } catch (const std::exception& e) {
        svc::sendError(res, 500, "internal", e.what());
    }
    return true;
}

void logRequest(const httplib::Request& req, ServiceState& st)
{
    // Splits the undecoded target at the first '?': "/a?x=1" is logged as raw_path "/a" and
    // raw_query "x=1".
    const size_t q = req.target.find('?');
    Json headers = Json::object();
    for (const auto& [name, value] : req.headers) {
        if (isPseudoHeader(name))
            continue;
        if (headers.contains(name))
            headers[name] = headers[name].get<std::string>() + ", " + value;
        else
            headers[name] = value;
    }
    Json query = Json::object();
    // Only the first value of a repeated key is kept here; "a=1&a=2" still shows both in
    // raw_query.
    for (const auto& [key, value] : req.params)
        if (!query.contains(key))
            query[key] = value;
    Json entry{{"method", req.method},
               {"path", req.path},
               {"raw_path", q == std::string::npos ? req.target : req.target.substr(0, q)},
               {"query", query},
               {"raw_query", q == std::string::npos ? std::string() : req.target.substr(q + 1)},
               {"headers", headers},
               {"body", req.body},
               {"time", svc::nowMs()}};
    // The entry is complete by now, so the lock covers just the append.
    std::lock_guard lock(st.mutex);
    st.log.push_back(std::move(entry));
}

// Picks one script, then chooses the kind of answer in a fixed order: events, body, raw,
// raw_base64, body_parts. A spec that holds several of them is answered by the first.
bool serveScript(const httplib::Request& req, httplib::Response& res, ServiceState& st)
{
    Json spec;
    int generation = 0;
    {
        std::lock_guard lock(st.mutex);
        auto it = std::find_if(st.scripts.begin(), st.scripts.end(), [&](const Script& s) {
            // Media and drop scripts are passed over, even at the head of the queue, and stay
            // there for the two take functions.
            return s.path == req.path && (s.method.empty() || s.method == req.method) && !s.spec.contains("media")
                && !s.spec.contains("drop_after_events");
        });
        if (it == st.scripts.end())
            return false;
        // The copy has to precede erase(), which destroys the element, and it lets the rest of the
        // function run without the lock.
        spec = it->spec;
        if (it->remaining > 0 && --it->remaining == 0)
            st.scripts.erase(it);
        // Read under the lock that a reset also takes, so the value belongs to the same state as
        // the picked script.
        generation = st.streamGeneration.load();
    }

    sleepMs(intOf(spec, "delay_ms", 0));

    res.status = static_cast<int>(intOf(spec, "status", 200));
    std::string contentType = spec.value("content_type", "");
    Json headers = spec.value("headers", Json::object());
    // A string Content-Type among the headers overrides "content_type". The second loop leaves
    // that header out because the content calls below set it, and the response should carry it
    // once.
    for (const auto& [name, value] : headers.items())
        if (svc::toLowerAscii(name) == "content-type" && value.is_string())
            contentType = value.get<std::string>();
    for (const auto& [name, value] : headers.items())
        if (svc::toLowerAscii(name) != "content-type")
            res.set_header(name, value.is_string() ? value.get<std::string>() : value.dump());

    if (spec.contains("events") && spec["events"].is_array()) {
        struct StreamState
        {
            Json events;
            size_t next = 0;
            bool keepOpen = false;
            int generation = 0;
        };
        // httplib calls the provider after this function has returned, so the position in the
        // stream lives in a shared object that the lambda keeps alive.
        auto state = std::make_shared<StreamState>();
        state->events = spec["events"];
        state->keepOpen = spec.value("keep_open", false);
        state->generation = generation;
        if (contentType.empty())
            contentType = "text/event-stream";
        res.set_header("Cache-Control", "no-cache");
        // Each call sends at most one event. Returning false breaks the connection off, while
        // sink.done() ends the chunked body properly.
        res.set_chunked_content_provider(contentType, [state, &st](size_t, httplib::DataSink& sink) {
            if (state->next < state->events.size()) {
                const Json& ev = state->events[state->next++];
                sleepMs(intOf(ev, "delay_ms", 0));
                // Checked after the wait, so a reset during the delay stops the event from going
                // out.
                if (st.streamGeneration.load() != state->generation)
                    return false;
                // An event may be an object with "text" or a bare string. Empty text is not
                // written, since a zero-length chunk marks the end of a chunked body.
                const std::string text = ev.is_object() ? ev.value("text", "") : ev.is_string() ? ev.get<std::string>() : "";
                if (!text.empty() && !sink.write(text.data(), text.size()))
                    return false;
                return true;
            }
            if (!state->keepOpen) {
                sink.done();
                return true;
            }
            // Held open until the client goes away or the service is reset.
            sleepMs(50);
            // Returning true without writing makes httplib call again, which turns this into a
            // poll about every 50 ms.
            if (st.streamGeneration.load() != state->generation || !sink.is_writable())
                return false;
            return true;
        });
        return true;
    }

    std::string body;
    bool hasBody = false;
    if (spec.contains("body")) {
        body = svc::dumpJson(spec["body"]);
        hasBody = true;
        if (contentType.empty())
            contentType = "application/json; charset=utf-8";
    } else if (spec.contains("raw") && spec["raw"].is_string()) {
        body = spec["raw"].get<std::string>();
        hasBody = true;
        if (contentType.empty())
            contentType = "text/plain; charset=utf-8";
    } else if (spec.contains("raw_base64") && spec["raw_base64"].is_string()) {
        // Qt's default decoding skips characters outside the Base64 alphabet instead of failing.
        body = QByteArray::fromBase64(QByteArray::fromStdString(spec["raw_base64"].get<std::string>())).toStdString();
        hasBody = true;
        if (contentType.empty())
            contentType = "application/octet-stream";
    } else if (spec.contains("body_parts") && spec["body_parts"].is_array() && spec.value("chunked", false)) {
        // Made as it goes out, in chunks of about 1 MiB.
        struct Parts
        {
            std::vector<std::pair<std::string, std::int64_t>> parts; // text, times left
            size_t at = 0;
        };
        auto parts = std::make_shared<Parts>();
        std::int64_t total = 0;
        for (const Json& part : spec["body_parts"]) {
            const std::string text = part.value("text", "");
            const std::int64_t times = std::clamp<std::int64_t>(intOf(part, "times", 1), 0, 1LL << 34);
            total += std::int64_t(text.size()) * times;
            // Empty or zero-times parts must not get in: the provider decrements before it
            // compares with zero, so a count of 0 would never finish, and an empty text would
            // never fill the chunk.
            if (!text.empty() && times > 0)
                parts->parts.emplace_back(text, times);
        }
        if (total > (1LL << 34))
            throw HttpError(400, "invalid_script", "chunked body_parts longer than 16 GiB");
        if (contentType.empty())
            contentType = "application/json; charset=utf-8";
        res.set_chunked_content_provider(contentType, [parts, generation, &st](size_t, httplib::DataSink& sink) {
            if (st.streamGeneration.load() != generation)
                return false;
            std::string out;
            // The limit is tested before each copy, so a chunk may run over by less than one text:
            // a 3-byte text is copied 349,526 times, giving 1,048,578 bytes. The position and the
            // count left persist in parts, and the next call carries on from there.
            while (out.size() < 1024 * 1024 && parts->at < parts->parts.size()) {
                auto& [text, left] = parts->parts[parts->at];
                out += text;
                if (--left == 0)
                    ++parts->at;
            }
            if (out.empty()) {
                sink.done();
                return true;
            }
            return sink.write(out.data(), out.size());
        });
        return true;
    } else if (spec.contains("body_parts") && spec["body_parts"].is_array()) {
        // Long or deep bodies without sending them: each part's text repeated.
        for (const Json& part : spec["body_parts"]) {
            const std::string text = part.value("text", "");
            const std::int64_t times = std::clamp<std::int64_t>(intOf(part, "times", 1), 0, 1LL << 30);
            // Checked before reserving, so an oversized script is refused without allocating its
            // body.
            if (body.size() + text.size() * size_t(times) > (size_t(1) << 30))
                throw HttpError(400, "invalid_script", "body_parts longer than 1 GiB");
            body.reserve(body.size() + text.size() * size_t(times));
            for (std::int64_t i = 0; i < times; ++i)
                body += text;
        }
        hasBody = true;
        if (contentType.empty())
            contentType = "application/json; charset=utf-8";
    }

    // Compression comes before truncation, so "truncate_to" cuts the compressed bytes and can
    // leave an incomplete gzip stream.
    if (hasBody && spec.value("gzip", false)) {
        body = svc::gzipped(body);
        res.set_header("Content-Encoding", "gzip");
    }
    if (hasBody && spec.contains("truncate_to")) {
        // n bytes kept; a negative n drops the last -n.
        const std::int64_t n = intOf(spec, "truncate_to", 0);
        const std::int64_t size = std::int64_t(body.size());
        // For a 10-byte body, 4 keeps 4 bytes, -3 keeps 7, 20 keeps all 10 and -20 keeps none.
        body.resize(size_t(std::clamp<std::int64_t>(n < 0 ? size + n : n, 0, size)));
    }
    if (hasBody && spec.value("chunked", false)) {
        // Chunked framing, properly ended: the body has no declared length.
        auto shared = std::make_shared<std::string>(std::move(body));
        auto sent = std::make_shared<size_t>(0);
        // A 10,000-byte body goes out as 4096, 4096 and 1808 bytes, and a fourth call ends it.
        // This branch returns before trickle, cut and stall are looked at.
        res.set_chunked_content_provider(contentType, [shared, sent](size_t, httplib::DataSink& sink) {
            if (*sent >= shared->size()) {
                sink.done();
                return true;
            }
            const size_t n = std::min<size_t>(shared->size() - *sent, 4096);
            const bool written = sink.write(shared->data() + *sent, n);
            *sent += n;
            return written;
        });
        return true;
    }

    const Json trickle = spec.value("trickle", Json::object());
    const std::int64_t cutAfter = intOf(spec, "cut_after_bytes", -1);
    const std::int64_t stallAfter = intOf(spec, "stall_after_bytes", -1);
    if (hasBody && !body.empty() && ((trickle.is_object() && !trickle.empty()) || cutAfter >= 0 || stallAfter >= 0)) {
        // Without "chunk_bytes" the whole body is one chunk. The size has to be read before the
        // body is moved away below, and the minimum of 1 guarantees progress.
        const size_t chunk = static_cast<size_t>(std::max<std::int64_t>(1, intOf(trickle, "chunk_bytes", body.size())));
        const std::int64_t interval = intOf(trickle, "interval_ms", 0);
        auto shared = std::make_shared<std::string>(std::move(body));
        // Waits that long unless the service is reset meanwhile; false then.
        auto pause = [generation, &st](std::int64_t ms) {
            // Sleeping in slices lets a reset be noticed within about 50 ms: pause(120) sleeps 50,
            // 50 and 20. pause(0) only compares the generation.
            for (std::int64_t left = ms; left > 0; left -= 50) {
                if (st.streamGeneration.load() != generation)
                    return false;
                sleepMs(std::min<std::int64_t>(left, 50));
            }
            return st.streamGeneration.load() == generation;
        };
        // The full size is declared even when a cut or stall will hold bytes back, so the client
        // can tell that the body is incomplete.
        res.set_content_provider(shared->size(), contentType,
                                 [shared, chunk, interval, cutAfter, stallAfter, pause](size_t offset, size_t length,
                                                                                       httplib::DataSink& sink) {
                                     if (offset > 0 && !pause(interval))
                                         return false;
                                     // Tested before the stall, so a cut at the same offset wins.
                                     if (cutAfter >= 0 && offset >= static_cast<size_t>(cutAfter))
                                         return false; // the connection breaks off
                                     if (stallAfter >= 0 && offset >= static_cast<size_t>(stallAfter)) {
                                         // Silent, the connection open, until the client leaves or a reset.
                                         while (sink.is_writable() && pause(50)) {
                                         }
                                         return false;
                                     }
                                     // With chunk 8 and a cut after 20, the writes are 8, 8 and 4
                                     // bytes, and the call at offset 20 breaks off. The
                                     // subtractions cannot wrap, because the checks above have
                                     // returned for offsets at or past either limit.
                                     size_t n = std::min(chunk, length);
                                     if (cutAfter >= 0)
                                         n = std::min(n, static_cast<size_t>(cutAfter) - offset);
                                     if (stallAfter >= 0)
                                         n = std::min(n, static_cast<size_t>(stallAfter) - offset);
                                     return sink.write(shared->data() + offset, n);
                                 });
        return true;
    }
    if (hasBody)
        res.set_content(body, contentType);
    else if (!contentType.empty())
        res.set_header("Content-Type", contentType);
    return true;
}

// Null means that no script matched. A matching script whose "media" is not an object gives an
// empty object, so the caller can tell the two apart.
Json takeMediaScript(const httplib::Request& req, ServiceState& st)
{
    std::lock_guard lock(st.mutex);
    auto it = std::find_if(st.scripts.begin(), st.scripts.end(), [&](const Script& s) {
        return s.path == req.path && (s.method.empty() || s.method == req.method) && s.spec.contains("media");
    });
    if (it == st.scripts.end())
        return Json();
    Json media = it->spec["media"];
    if (it->remaining > 0 && --it->remaining == 0)
        st.scripts.erase(it);
    return media.is_object() ? media : Json::object();
}

std::optional<int> takeStreamDropScript(const httplib::Request& req, ServiceState& st)
{
    std::lock_guard lock(st.mutex);
    auto it = std::find_if(st.scripts.begin(), st.scripts.end(), [&](const Script& s) {
        return s.path == req.path && (s.method.empty() || s.method == req.method) && s.spec.contains("drop_after_events");
    });
    if (it == st.scripts.end())
        return std::nullopt;
    // Read before the script may be erased. Negative or non-numeric values become 0, which differs
    // from nullopt: a drop script did match.
    const int count = static_cast<int>(std::max<std::int64_t>(0, intOf(it->spec, "drop_after_events", 0)));
    if (it->remaining > 0 && --it->remaining == 0)
        st.scripts.erase(it);
    return count;
}
