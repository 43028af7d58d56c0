#pragma once
// The service area of the viewer's notifications: pages with the unread
// count, marking one or all read, deleting one, clearing them all.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class ApiClient;

namespace NotificationRequests {
// GET /notifications with "offset" and "limit".
ServiceRequest page(int offset, int limit);
// POST /notifications/<id>/read, no body.
ServiceRequest markRead(const QString& id);
// POST /notifications/all/read, no body.
ServiceRequest markAllRead();
// POST /notifications/clear {"hard": true}.
ServiceRequest clearAll();
// DELETE /notifications/<id>.
ServiceRequest remove(const QString& id);
} // namespace NotificationRequests

// The 36-character title id of a link that is exactly a title's path
// ("/titles/" and hexadecimal digits and hyphens), or none.
std::optional<QString> titleIdOfLink(const QString& link);

class NotificationsApi
{
public:
    explicit NotificationsApi(ApiClient& client) : m_client(&client) {}

    // The reply's "data" as it comes.
    QCoro::Task<Json> send(ServiceRequest request) const;

private:
    ApiClient* m_client;
};
