/*
 * Builds and sends the requests for a title's reactions, its series alert and reports, and reduces
 * each answer to one value. The functions in TitleActionRequests only describe a request; the
 * TitleActionsApi coroutines pass it to sendRequest and read a single field of the answer. A field
 * that is missing or of another type becomes false or an empty text instead of an error.
 */
#include "core/service/title_actions_api.h"
#include "core/base/request_path.h"

namespace {
ServiceRequest post(QString path, std::optional<Json> body = std::nullopt)
{
    ServiceRequest request;
    request.method = QStringLiteral("POST");
    request.path = std::move(path);
    request.body = std::move(body);
    return request;
}

bool isTrue(const Json& answer, const char* key)
{
    if (!answer.is_object())
        return false;
    // The type is checked before get<bool>(), which throws on anything but a boolean; 1 or "true"
    // therefore counts as false.
    const auto it = answer.find(key);
    return it != answer.end() && it->is_boolean() && it->get<bool>();
}
} // namespace

namespace TitleActionRequests {
ServiceRequest titleReaction(const QString& titleId, Reaction kind)
{
    return post(joinPath({QStringLiteral("titles"), titleId, QStringLiteral("reactions"), reactionName(kind)}));
}

ServiceRequest seriesAlert(const QString& titleId)
{
    ServiceRequest request;
    request.method = QStringLiteral("GET");
    request.path = joinPath({QStringLiteral("me"), QStringLiteral("alerts"), titleId});
    return request;
}

// Same path as seriesAlert; only the method tells the toggle from the query.
ServiceRequest toggleSeriesAlert(const QString& titleId)
{
    return post(joinPath({QStringLiteral("me"), QStringLiteral("alerts"), titleId}));
}

ServiceRequest report(const Json& body)
{
    return post(QStringLiteral("/reports"), body);
}
} // namespace TitleActionRequests

Json reportBody(const QString& entityType, const QString& entityId, const Json& values)
{
    Json body = Json::object();
    body["entity_type"] = entityType.toStdString();
    body["entity_id"] = entityId.toStdString();
    // The entity keys of the arguments win over the form's: for entity "42", values {"entity_id":
    // "7", "reason": "x"} keep entity_id "42" and add the reason.
    if (values.is_object())
        for (const auto& [key, value] : values.items())
            if (key != "entity_type" && key != "entity_id")
                body[key] = value;
    return body;
}

QCoro::Task<bool> TitleActionsApi::toggleReaction(QString titleId, Reaction kind) const
{
    const Json answer = co_await sendRequest(m_client, TitleActionRequests::titleReaction(titleId, kind));
    // This is the state after the toggle as the service reports it, so false can mean that the
    // reaction was just taken back.
    co_return isTrue(answer, "active");
}

QCoro::Task<bool> TitleActionsApi::seriesAlert(QString titleId) const
{
    // /me paths never come from the client's GET cache.
    const Json answer = co_await sendRequest(m_client, TitleActionRequests::seriesAlert(titleId));
    co_return isTrue(answer, "subscribed");
}

QCoro::Task<bool> TitleActionsApi::toggleSeriesAlert(QString titleId) const
{
    const Json answer = co_await sendRequest(m_client, TitleActionRequests::toggleSeriesAlert(titleId));
    co_return isTrue(answer, "subscribed");
}

QCoro::Task<QString> TitleActionsApi::sendReport(Json body) const
{
    const Json answer = co_await sendRequest(m_client, TitleActionRequests::report(body));
    QString message;
    if (answer.is_object())
        if (const auto it = answer.find("message"); it != answer.end() && it->is_string())
            message = QString::fromStdString(it->get<std::string>());
    co_return message;
}
