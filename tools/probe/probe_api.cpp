// The service client: URL functions, the event-stream parser, and live calls
// against a service ("api" and "stream").
#include "probe/probe.h"
#include "core/service/api_client.h"
#include "core/service/event_stream.h"

#include <QCoro/QCoroTimer>
#include <QNetworkReply>

namespace {
// Exercises the service client at three levels: URL functions, an event parser fed from arguments,
// and live requests. The "api" and "stream" commands each make one ApiClient, apply the origin and
// session options before the first request, print results as JSON and finish with the session the
// client then holds. An ApiError becomes a printed result instead of ending the command, so the
// session line still follows a failed call. Exit code 2 marks wrong usage; a service error still
// ends with 0.
Json errorJson(const ApiError& e)
{
    return Json{{"error", {{"message", toStd(e.message())}, {"status", e.status()}, {"code", toStd(e.code())}}}};
}

// The pair is written as access, then refresh, the same order the session option takes, so a
// printed session can be given to a later run. No session prints as null.
Json sessionJson(const OptionalSession& s)
{
    if (!s)
        return Json{{"session", nullptr}};
    return Json{{"session", {toStd(s->access), toStd(s->refresh)}}};
}

void applyCommonOptions(ApiClient& client, const Probe::Options& o)
{
    if (o.has(QStringLiteral("origin")))
        setServiceOrigin(o.value(QStringLiteral("origin")));
    const QString session = o.value(QStringLiteral("session"));
    if (!session.isEmpty()) {
        const QStringList pair = session.split(QLatin1Char(','));
        // Exactly two parts are needed: "A,R" restores access A and refresh R, while "A" or
        // "A,B,C" is passed over and the command goes on without restoring a session.
        if (pair.size() == 2)
            client.restoreSession(Session{pair[0], pair[1]});
    }
}

// A missing option gives no map at all, while a JSON value that is not an object gives an empty
// one; apiGet receives these as different arguments.
std::optional<QueryMap> queryOption(const Probe::Options& o)
{
    if (!o.has(QStringLiteral("query")))
        return std::nullopt;
    const Json q = parseJsonBytes(o.value(QStringLiteral("query")).toUtf8());
    QueryMap out;
    // Text is taken out of its JSON form first, because dump would keep the quotes: {"q": "a",
    // "page": 2} gives q as a and page as 2.
    if (q.is_object())
        for (auto it = q.begin(); it != q.end(); ++it)
            out.emplace_back(fromStd(it.key()), it->is_string() ? fromStd(it->get<std::string>()) : fromStd(it->dump()));
    return out;
}

// The client is a plain pointer and must outlive the task. The other arguments are taken by value,
// so the coroutine keeps its own copies while it is suspended. The query is used only for GET and
// the body only for other methods.
QCoro::Task<Json> oneCall(ApiClient* client, QString method, QString path, std::optional<Json> body,
                          std::optional<QueryMap> query)
{
    try {
        Json data;
        if (method == QLatin1String("GET"))
            data = co_await client->apiGet(path, query);
        else
            data = co_await client->apiWrite(method, path, body);
        // A sign-in answer's pair becomes the session, as the app does.
        client->setTokensFromResponse(data);
        co_return Json{{"data", data}};
    } catch (const ApiError& e) {
        // The error becomes this call's result, so one failure among concurrent calls does not
        // stop the others from being printed.
        co_return errorJson(e);
    }
}
} // namespace

QV_PROBE_FUNCTION("absoluteUrl", [](const std::vector<Json>& a) { return Json(toStd(absoluteUrl(Probe::text(a, 0)))); });
QV_PROBE_FUNCTION("isUsableImageUrl", [](const std::vector<Json>& a) {
    const Json v = Probe::arg(a, 0);
    // A JSON null is passed as no URL, which keeps it apart from an empty text.
    return Json(isUsableImageUrl(v.is_null() ? std::nullopt : std::optional<QString>(Probe::text(a, 0))));
});
QV_PROBE_FUNCTION("fullImageUrl", [](const std::vector<Json>& a) { return Json(toStd(fullImageUrl(Probe::text(a, 0)))); });
QV_PROBE_FUNCTION("isProxiedImageUrl", [](const std::vector<Json>& a) { return Json(isProxiedImageUrl(Probe::text(a, 0))); });
QV_PROBE_FUNCTION("sizedImageUrl", [](const std::vector<Json>& a) {
    const Json w = Probe::arg(a, 1);
    const Json b = Probe::arg(a, 2);
    // A width that is not a number becomes 0, and a third argument that is not a boolean becomes
    // false.
    return Json(toStd(sizedImageUrl(Probe::text(a, 0), w.is_number() ? w.get<int>() : 0, b.is_boolean() && b.get<bool>())));
});

// parseEventStream CHUNK...: every chunk fed in turn; one [event, data] line per pair.
QV_PROBE_FUNCTION("parseEventStream", [](const std::vector<Json>& a) {
    // One parser takes every chunk, so what it holds from one argument carries over to the next.
    // This is what lets an event be split between arguments.
    EventStreamParser parser;
    Json all = Json::array();
    try {
        for (size_t i = 0; i < a.size(); ++i)
            for (const StreamEvent& ev : parser.feed(Probe::text(a, i).toUtf8()))
                all.push_back(Json::array({toStd(ev.event), toStd(ev.data)}));
        for (const StreamEvent& ev : parser.finish())
            all.push_back(Json::array({toStd(ev.event), toStd(ev.data)}));
    } catch (const EventStreamError& e) {
        // The failure is added after the events already read, so those still appear in the output.
        all.push_back(Json{{"failure", e.what()}});
    }
    // Prints all but the last entry, which is returned instead. Writing i + 1 < size() keeps an
    // empty list out of the loop; size() - 1 would wrap around to a huge number.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        Probe::print(all[i]);
    return all.empty() ? Json() : all.back();
});

// api --origin URL [--session A,R] [--concurrent N] [--repeat N] [--query JSON] [--body JSON] METHOD PATH
QV_PROBE_COMMAND("api", [](QStringList args) -> QCoro::Task<int> {
    const Probe::Options o(args);
    if (o.positional.size() < 2) {
        Probe::print(Json{{"failure", "usage: api --origin URL METHOD PATH"}});
        co_return 2;
    }
    ApiClient client;
    applyCommonOptions(client, o);
    const QString method = o.positional[0].toUpper();
    const QString path = o.positional[1];
    std::optional<Json> body;
    if (o.has(QStringLiteral("body")))
        body = parseJsonBytes(o.value(QStringLiteral("body")).toUtf8());
    const auto query = queryOption(o);
    // toInt gives 0 for text that is not a number, so "x", 0 and -3 all end up as 1.
    const int concurrent = qMax(1, o.value(QStringLiteral("concurrent"), QStringLiteral("1")).toInt());
    const int repeat = qMax(1, o.value(QStringLiteral("repeat"), QStringLiteral("1")).toInt());

    // Each round is awaited in full before the next starts, and all use the same client and
    // session. With concurrent 3 and repeat 2, six results are printed in two groups of three.
    for (int r = 0; r < repeat; ++r) {
        std::vector<QCoro::Task<Json>> calls;
        // A QCoro task starts running when it is created, so the whole group is under way before
        // the first result is awaited.
        for (int c = 0; c < concurrent; ++c)
            calls.push_back(oneCall(&client, method, path, body, query));
        // Awaiting in starting order keeps the output in that order even when a later call
        // finishes first.
        for (auto& call : calls)
            Probe::print(co_await std::move(call));
    }
    Probe::print(sessionJson(client.session()));
    co_return 0;
});

// stream --origin URL [--session A,R] PATH: every event as it arrives, then the session.
QV_PROBE_COMMAND("stream", [](QStringList args) -> QCoro::Task<int> {
    const Probe::Options o(args);
    if (o.positional.isEmpty()) {
        Probe::print(Json{{"failure", "usage: stream --origin URL PATH"}});
        co_return 2;
    }
    ApiClient client;
    applyCommonOptions(client, o);
    // Declared outside the try block because the client gets its address; it outlives the response
    // and the event loop below.
    AbortTrigger trigger;
    try {
        EventStreamResponse response = co_await client.openEventStream(o.positional[0], &trigger);
        Probe::print(Json{{"status", response.status}});
        auto events = parseEventStream(response.reply);
        QCORO_FOREACH(const StreamEvent& ev, events) {
            Probe::print(Json::array({toStd(ev.event), toStd(ev.data)}));
        }
    } catch (const ApiError& e) {
        Probe::print(errorJson(e));
    } catch (const EventStreamError& e) {
        Probe::print(Json{{"failure", e.what()}});
    }
    Probe::print(sessionJson(client.session()));
    co_return 0;
});
