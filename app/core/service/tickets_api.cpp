/*
 * Wraps each ticket call in a ServiceRequest and returns the task of sendRequest directly. The
 * methods are not coroutines themselves, so an id that joinPath refuses throws at the call and not
 * when the task is awaited.
 */
#include "core/service/tickets_api.h"
#include "core/base/request_path.h"

QCoro::Task<Json> TicketsApi::page(int offset, int limit) const
{
    // The members are filled by position: nullopt holds the body's place so that the page query
    // lands in the fourth one.
    return sendRequest(m_client, ServiceRequest{QStringLiteral("GET"), QStringLiteral("/tickets"), std::nullopt,
                                                pageQuery(offset, limit)});
}

QCoro::Task<Json> TicketsApi::create(Json values) const
{
    return sendRequest(m_client, ServiceRequest{QStringLiteral("POST"), QStringLiteral("/tickets"), values});
}

QCoro::Task<Json> TicketsApi::ticket(QString id) const
{
    return sendRequest(m_client, ServiceRequest{QStringLiteral("GET"), joinPath({QStringLiteral("tickets"), id})});
}

QCoro::Task<Json> TicketsApi::reply(QString id, QString body) const
{
    Json payload = Json::object();
    payload["body"] = toStd(body);
    return sendRequest(m_client, ServiceRequest{QStringLiteral("POST"),
                                                joinPath({QStringLiteral("tickets"), id, QStringLiteral("messages")}),
                                                payload});
}

// Writes under admin/tickets, not the path that ticket() reads from.
QCoro::Task<Json> TicketsApi::setStatus(QString id, QString status) const
{
    Json payload = Json::object();
    payload["status"] = toStd(status);
    return sendRequest(m_client, ServiceRequest{QStringLiteral("PATCH"),
                                                joinPath({QStringLiteral("admin"), QStringLiteral("tickets"), id}),
                                                payload});
}
