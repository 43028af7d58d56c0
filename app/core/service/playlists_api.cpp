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
} // namespace PlaylistRequests

QCoro::Task<QList<Json>> PlaylistsApi::myPlaylists(int limit) const
{
    const Json answer = co_await sendRequest(m_client, PlaylistRequests::mine(limit));
    QList<Json> entries;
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
