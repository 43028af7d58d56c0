/*
 * Builds the notification requests and sends them, and recognises links that lead to a title. The
 * builders send nothing themselves: a caller passes their result to NotificationsApi::send, which
 * hands back the answer unread.
 */
#include "core/service/notifications_api.h"
#include "core/base/request_path.h"

#include <QRegularExpression>

namespace NotificationRequests {
ServiceRequest page(int offset, int limit)
{
    ServiceRequest request = makeRequest("GET", QStringLiteral("/notifications"));
    request.query = pageQuery(offset, limit);
    return request;
}

ServiceRequest markRead(const QString& id)
{
    return makeRequest("POST", joinPath({QStringLiteral("notifications"), id, QStringLiteral("read")}));
}

ServiceRequest markAllRead()
{
    return makeRequest("POST", QStringLiteral("/notifications/all/read"));
}

ServiceRequest clearAll()
{
    // The nested braces hold one name and value pair, which the JSON library turns into an object,
    // not an array.
    return makeRequest("POST", QStringLiteral("/notifications/clear"), Json{{"hard", true}});
}

ServiceRequest remove(const QString& id)
{
    return makeRequest("DELETE", joinPath({QStringLiteral("notifications"), id}));
}
} // namespace NotificationRequests

std::optional<QString> titleIdOfLink(const QString& link)
{
    // Compiled once and kept. Anchoring makes the whole link match, so a trailing slash or query
    // gives none; its wrapper captures nothing, which leaves the id as group 1.
    static const QRegularExpression titlePath(
        QRegularExpression::anchoredPattern(QStringLiteral("/titles/([0-9a-fA-F-]{36})")));
    const QRegularExpressionMatch match = titlePath.match(link);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QCoro::Task<Json> NotificationsApi::send(ServiceRequest request) const
{
    Json answer = co_await sendRequest(m_client, std::move(request));
    co_return answer;
}
