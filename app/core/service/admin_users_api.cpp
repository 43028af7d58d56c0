/*
 * Builds the requests for listing, creating, changing and deleting accounts and for sending
 * notifications, which AdminUsersApi::send passes to the client. Bodies are taken by value and
 * moved into the request, without a check of their fields.
 */
#include "core/service/admin_users_api.h"

#include "core/base/request_path.h"

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kUsers = QStringLiteral("users");
} // namespace

namespace AdminUserRequests {
ServiceRequest list(const QString& query, int offset, int limit)
{
    QueryMap q;
    // Only an empty query drops "q"; one made of spaces is not trimmed and is still sent.
    if (!query.isEmpty())
        q.emplace_back(QStringLiteral("q"), query);
    for (auto& p : pageQuery(offset, limit))
        q.push_back(p);
    ServiceRequest request = makeRequest("GET", joinPath({kAdmin, kUsers}));
    request.query = std::move(q);
    return request;
}

ServiceRequest create(Json values) { return makeRequest("POST", joinPath({kAdmin, kUsers}), std::move(values)); }

ServiceRequest update(const QString& userId, Json body)
{
    return makeRequest("PATCH", joinPath({kAdmin, kUsers, userId}), std::move(body));
}

ServiceRequest remove(const QString& userId) { return makeRequest("DELETE", joinPath({kAdmin, kUsers, userId})); }

ServiceRequest broadcast(Json values)
{
    return makeRequest("POST", joinPath({kAdmin, QStringLiteral("notifications")}), std::move(values));
}
// Returned with "<id>" still in it; this function fills in no title.
QString titleLinkPattern() { return QStringLiteral("/titles/<id>"); }
} // namespace AdminUserRequests

QCoro::Task<Json> AdminUsersApi::send(ServiceRequest request) const { return sendRequest(m_client, std::move(request)); }
