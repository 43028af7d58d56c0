/*
 * Describes playlist calls as ServiceRequest values and sends them for PlaylistsApi. The functions
 * in PlaylistRequests do no I/O: they fill in method, path, query and body, and ids enter the path
 * through joinPath. PlaylistsApi hands a request to sendRequest, either one given to send or one
 * it builds itself, and returns the raw answer or narrows it to a flag, an id or a list of
 * objects. Narrowing checks the JSON types first, so an answer of an unexpected shape gives false,
 * no id or an empty list.
 */
#include "core/service/playlists_api.h"
#include "core/base/request_path.h"

namespace PlaylistRequests {
ServiceRequest mine(int limit)
{
    ServiceRequest request;
    request.method = QStringLiteral("GET");
    request.path = QStringLiteral("/me/playlists");
    request.query = QueryMap{{QStringLiteral("limit"), QString::number(limit)}};
    return request;
}

ServiceRequest create(const Json& values)
{
    ServiceRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/me/playlists");
    request.body = values;
    return request;
}

ServiceRequest addItem(const QString& playlistId, const QString& titleId)
{
    ServiceRequest request;
    request.method = QStringLiteral("POST");
    request.path = joinPath({QStringLiteral("me"), QStringLiteral("playlists"), playlistId, QStringLiteral("items")});
    request.body = Json{{"title_id", titleId.toStdString()}};
    return request;
}

ServiceRequest publicPage(const QString& query, int offset, int limit)
{
    ServiceRequest request = makeRequest("GET", QStringLiteral("/playlists"));
    QueryMap map;
    if (!query.isEmpty())
        map.emplace_back(QStringLiteral("q"), query);
    // Appended after the search text, so the order stays fixed: query "jazz", offset 20 and limit
    // 10 give q=jazz, offset=20, limit=10.
    for (auto& pair : pageQuery(offset, limit))
        map.push_back(pair);
    request.query = map;
    return request;
}

ServiceRequest minePage(int offset, int limit)
{
    ServiceRequest request = makeRequest("GET", QStringLiteral("/me/playlists"));
    request.query = pageQuery(offset, limit);
    return request;
}

ServiceRequest followsPage(int offset, int limit)
{
    ServiceRequest request = makeRequest("GET", QStringLiteral("/me/follows"));
    request.query = pageQuery(offset, limit);
    return request;
}

ServiceRequest detail(const QString& playlistId)
{
    return makeRequest("GET", joinPath({QStringLiteral("playlists"), playlistId}));
}

ServiceRequest update(const QString& playlistId, const Json& body)
{
    return makeRequest("PATCH", joinPath({QStringLiteral("me"), QStringLiteral("playlists"), playlistId}), body);
}

ServiceRequest remove(const QString& playlistId)
{
    return makeRequest("DELETE", joinPath({QStringLiteral("me"), QStringLiteral("playlists"), playlistId}));
}

ServiceRequest removeItem(const QString& playlistId, const QString& titleId)
{
    return makeRequest("DELETE", joinPath({QStringLiteral("me"), QStringLiteral("playlists"), playlistId,
                                           QStringLiteral("items"), titleId}));
}

ServiceRequest follow(const QString& playlistId)
{
    return makeRequest("POST",
                       joinPath({QStringLiteral("me"), QStringLiteral("playlists"), playlistId, QStringLiteral("follow")}));
}
} // namespace PlaylistRequests

Json playlistEditBody(const Json& values)
{
    Json body = Json::object();
    // Set before the overlay so that a value from the form replaces it: {"name": "A"} becomes
    // {"description": "", "name": "A"}, while a description in the values wins over the empty one.
    // Values that are not an object leave just the empty description.
    body["description"] = "";
    if (values.is_object())
        for (const auto& [key, value] : values.items())
            body[key] = value;
    return body;
}

// The request is taken by value because the coroutine may still be suspended when the caller's own
// copy is gone.
QCoro::Task<Json> PlaylistsApi::send(ServiceRequest request) const
{
    Json answer = co_await sendRequest(m_client, std::move(request));
    co_return answer;
}

QCoro::Task<bool> PlaylistsApi::follow(QString playlistId) const
{
    // The namespace is spelled out because plain follow names this member function here.
    const Json answer = co_await sendRequest(m_client, PlaylistRequests::follow(playlistId));
    // The object check must come first, since value() throws on other JSON types. A missing
    // "following" falls back to null, and neither null, 1 nor "true" equals the boolean true.
    const bool following = answer.is_object() && answer.value("following", Json()) == Json(true);
    co_return following;
}

QCoro::Task<QList<Json>> PlaylistsApi::myPlaylists(int limit) const
{
    const Json answer = co_await sendRequest(m_client, PlaylistRequests::mine(limit));
    QList<Json> entries;
    // Without an "items" array the list stays empty; entries that are not objects are skipped, so
    // the result can be shorter than the array.
    if (answer.is_object())
        if (const auto items = answer.find("items"); items != answer.end() && items->is_array())
            for (const Json& item : *items)
                if (item.is_object())
                    entries.append(item);
    co_return entries;
}

QCoro::Task<std::optional<QString>> PlaylistsApi::create(Json values) const
{
    const Json answer = co_await sendRequest(m_client, PlaylistRequests::create(values));
    std::optional<QString> id;
    // A numeric id counts as none, so an empty result does not mean that the request failed; a
    // failure arrives as an exception.
    if (answer.is_object())
        if (const auto it = answer.find("id"); it != answer.end() && it->is_string())
            id = QString::fromStdString(it->get<std::string>());
    co_return id;
}

QCoro::Task<Json> PlaylistsApi::addItem(QString playlistId, QString titleId) const
{
    Json answer = co_await sendRequest(m_client, PlaylistRequests::addItem(playlistId, titleId));
    co_return answer;
}
