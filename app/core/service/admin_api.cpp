/*
 * Describes the admin requests as plain values and sends them through the client. The request
 * builders only fill in method, path, query and body; nothing goes out until AdminApi hands a
 * request to sendRequest. loadTitleRecords joins two of them, reading the admin and the public
 * record of a title side by side and returning both or throwing.
 */
#include "core/service/admin_api.h"

#include "core/base/request_path.h"

#include <exception>
#include <optional>
#include <stdexcept>

ServiceRequest AdminRequests::stats() { return ServiceRequest{QStringLiteral("GET"), QStringLiteral("/admin/stats")}; }

QCoro::Task<Json> AdminApi::stats() const { return sendRequest(m_client, AdminRequests::stats()); }

namespace {
// Leaving out the body gives nullopt, as the GET and DELETE requests here do, which is not the
// same as an empty JSON object.
ServiceRequest titleRequest(const char* method, const QStringList& segments, std::optional<Json> body = std::nullopt)
{
    return ServiceRequest{QString::fromLatin1(method), joinPath(segments), std::move(body)};
}

const QString kAdmin = QStringLiteral("admin");
const QString kTitles = QStringLiteral("titles");
} // namespace

ServiceRequest AdminTitleRequests::adminTitle(const QString& titleId)
{
    return titleRequest("GET", {kAdmin, kTitles, titleId});
}

ServiceRequest AdminTitleRequests::publicTitle(const QString& titleId) { return titleRequest("GET", {kTitles, titleId}); }

ServiceRequest AdminTitleRequests::editTitle(const QString& titleId, Json changes)
{
    return titleRequest("PATCH", {kAdmin, kTitles, titleId}, std::move(changes));
}

ServiceRequest AdminTitleRequests::setTitleVisible(const QString& titleId, bool visible)
{
    // The inner braces form a pair that starts with a text, which the JSON library reads as a key
    // and its value: the body is {"is_active": true}, not an array.
    return titleRequest("PATCH", {kAdmin, kTitles, titleId}, Json{{"is_active", visible}});
}

ServiceRequest AdminTitleRequests::unlockTitle(const QString& titleId, const QStringList& fields)
{
    // Started as an array so that an empty field list is sent as [] and not as null.
    Json list = Json::array();
    for (const QString& f : fields)
        list.push_back(toStd(f));
    return titleRequest("POST", {kAdmin, kTitles, titleId, QStringLiteral("unlock")}, Json{{"fields", list}});
}

ServiceRequest AdminTitleRequests::titleMerges(const QString& titleId)
{
    return titleRequest("GET", {kAdmin, kTitles, titleId, QStringLiteral("merges")});
}

ServiceRequest AdminTitleRequests::mergeTitleInto(const QString& titleId, const QString& targetId)
{
    return titleRequest("POST", {kAdmin, kTitles, titleId, QStringLiteral("merge-into")},
                        Json{{"target_id", toStd(targetId)}});
}

ServiceRequest AdminTitleRequests::deleteTitle(const QString& titleId)
{
    return titleRequest("DELETE", {kAdmin, kTitles, titleId});
}

ServiceRequest AdminTitleRequests::createTitle(Json values)
{
    return ServiceRequest{QStringLiteral("POST"), QStringLiteral("/admin/titles"), std::move(values)};
}

ServiceRequest AdminTitleRequests::genres()
{
    return ServiceRequest{QStringLiteral("GET"), QStringLiteral("/admin/genres")};
}

ServiceRequest AdminTitleRequests::setTitleGenres(const QString& titleId, Json genreIds)
{
    return titleRequest("PUT", {kAdmin, kTitles, titleId, QStringLiteral("genres")}, Json{{"genre_ids", genreIds}});
}

ServiceRequest AdminTitleRequests::addTitleLink(const QString& titleId, Json values)
{
    return titleRequest("POST", {kAdmin, kTitles, titleId, QStringLiteral("links")}, std::move(values));
}

ServiceRequest AdminTitleRequests::linkChecks(const QString& linkId)
{
    return titleRequest("GET", {kAdmin, QStringLiteral("links"), linkId, QStringLiteral("checks")});
}

ServiceRequest AdminTitleRequests::deleteLink(const QString& linkId)
{
    return titleRequest("DELETE", {kAdmin, QStringLiteral("links"), linkId});
}

ServiceRequest AdminTitleRequests::saveEpisode(const QString& titleId, const QString& episodeId, Json values)
{
    // An empty episode id means a new episode, which is posted under its title. An existing one is
    // addressed by its own id alone, and titleId then plays no part.
    if (episodeId.isEmpty())
        return titleRequest("POST", {kAdmin, kTitles, titleId, QStringLiteral("episodes")}, std::move(values));
    return titleRequest("PATCH", {kAdmin, QStringLiteral("episodes"), episodeId}, std::move(values));
}

ServiceRequest AdminTitleRequests::deleteEpisode(const QString& episodeId)
{
    return titleRequest("DELETE", {kAdmin, QStringLiteral("episodes"), episodeId});
}

ServiceRequest AdminTitleRequests::searchTitles(const QString& query, int offset, int limit)
{
    // The text decides two things at once: "abc" gives q=abc with sort=relevance, while an empty
    // query leaves out "q" and sorts by latest. The paging pairs follow in both cases.
    QueryMap q;
    if (!query.isEmpty())
        q.emplace_back(QStringLiteral("q"), query);
    q.emplace_back(QStringLiteral("sort"), query.isEmpty() ? QStringLiteral("latest") : QStringLiteral("relevance"));
    for (auto& p : pageQuery(offset, limit))
        q.push_back(p);
    return ServiceRequest{QStringLiteral("GET"), QStringLiteral("/search"), std::nullopt, std::move(q)};
}

QCoro::Task<Json> AdminApi::send(ServiceRequest request) const { return sendRequest(m_client, std::move(request)); }

namespace {
// The outcome of one of two requests that run side by side.
struct Outcome
{
    // Means something only while error is null.
    Json value;
    std::exception_ptr error;
};

// Turns a failure into a value, so awaiting the result does not rethrow the request's exception.
// Without this, a failed first request would leave loadTitleRecords before it had awaited the
// second. The task is taken by value so that this coroutine owns it while suspended.
QCoro::Task<Outcome> settle(QCoro::Task<Json> task)
{
    Outcome out;
    try {
        out.value = co_await std::move(task);
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}
} // namespace

QCoro::Task<std::pair<Json, Json>> AdminApi::loadTitleRecords(QString titleId) const
{
    // Both start here; each is awaited to its end, so neither outlives this call.
    QCoro::Task<Outcome> admin = settle(send(AdminTitleRequests::adminTitle(titleId)));
    QCoro::Task<Outcome> pub = settle(send(AdminTitleRequests::publicTitle(titleId)));
    // Awaiting in turn adds no delay, since the second request is already under way: with 300 ms
    // and 500 ms the wait is about 500 ms.
    Outcome a = co_await std::move(admin);
    Outcome p = co_await std::move(pub);
    // Tested only after both have ended. One failure is enough to discard the other record, and
    // callers get a single general error in place of the stored exception.
    if (a.error || p.error)
        throw std::runtime_error("The title's records could not be loaded");
    std::pair<Json, Json> records{std::move(a.value), std::move(p.value)};
    co_return records;
}
