#pragma once
// The support area of the service: the user's tickets page by page, a new
// ticket, one ticket with its thread, a reply, and the staff's status change.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

class TicketsApi
{
public:
    explicit TicketsApi(ApiClient& client) : m_client(&client) {}

    QCoro::Task<Json> page(int offset, int limit) const;
    // `values`: the new ticket's form values ({"subject", "body"}).
    QCoro::Task<Json> create(Json values) const;
    QCoro::Task<Json> ticket(QString id) const;
    QCoro::Task<Json> reply(QString id, QString body) const;
    // Staff only.
    QCoro::Task<Json> setStatus(QString id, QString status) const;

private:
    ApiClient* m_client;
};
