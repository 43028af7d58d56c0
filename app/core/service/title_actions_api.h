#pragma once
// The service area behind a title page's actions: the user's reactions to a
// title, the new-episode alerts of a series, and reports of a title, a link
// or a comment.
#include "core/base/json.h"
#include "core/models/models_enums.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

namespace TitleActionRequests {
// POST /titles/<id>/reactions/<kind> without a body.
ServiceRequest titleReaction(const QString& titleId, Reaction kind);
// GET /me/alerts/<id>.
ServiceRequest seriesAlert(const QString& titleId);
// POST /me/alerts/<id> without a body: the service toggles the subscription.
ServiceRequest toggleSeriesAlert(const QString& titleId);
// POST /reports with reportBody.
ServiceRequest report(const Json& body);
} // namespace TitleActionRequests

// The body of a report: {"entity_type", "entity_id"} followed by the form's
// values in their order (an entity key in the values does not replace the
// first two).
Json reportBody(const QString& entityType, const QString& entityId, const Json& values);

class TitleActionsApi
{
public:
    explicit TitleActionsApi(ApiClient& client) : m_client(&client) {}

    // Whether the reaction is active after the service toggled it.
    QCoro::Task<bool> toggleReaction(QString titleId, Reaction kind) const;
    // Whether the user is subscribed to the series' new episodes.
    QCoro::Task<bool> seriesAlert(QString titleId) const;
    // Toggles the subscription; whether it is on now.
    QCoro::Task<bool> toggleSeriesAlert(QString titleId) const;
    // Sends a report; the service's "message" when it gave a text, else empty.
    QCoro::Task<QString> sendReport(Json body) const;

private:
    ApiClient* m_client;
};
