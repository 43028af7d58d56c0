#pragma once
// The administration area of user accounts: the staff's list of accounts
// with its search, creating, changing (role or active state) and deleting an
// account, and sending a notification to one user or to everyone.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

namespace AdminUserRequests {
// GET /admin/users with "q" (only for a non-empty query), then offset and limit.
ServiceRequest list(const QString& query, int offset, int limit);
// POST /admin/users with the form's values.
ServiceRequest create(Json values);
// PATCH /admin/users/<id> with the given body ({"role": …} or {"is_active": …}).
ServiceRequest update(const QString& userId, Json body);
// DELETE /admin/users/<id>.
ServiceRequest remove(const QString& userId);
// POST /admin/notifications with the form's values.
ServiceRequest broadcast(Json values);
// How a notification's link names a title: "/titles/<id>".
QString titleLinkPattern();
} // namespace AdminUserRequests

class AdminUsersApi
{
public:
    explicit AdminUsersApi(ApiClient& client) : m_client(&client) {}

    QCoro::Task<Json> send(ServiceRequest request) const;

private:
    ApiClient* m_client;
};
