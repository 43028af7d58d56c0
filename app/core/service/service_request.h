#pragma once
// One request of an API area, described before it is sent: method, path,
// body and query. The areas build them; `sendRequest` sends one through the
// client (GETs through its cache, writes past it).
#include "core/base/json.h"
#include "core/service/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

struct ServiceRequest
{
    QString method;
    QString path;
    std::optional<Json> body;
    std::optional<QueryMap> query;
    // False for requests a refused token must not be refreshed behind.
    bool retryOn401 = true;
};

QCoro::Task<Json> sendRequest(ApiClient* client, ServiceRequest request);

// A request with a method, a path and maybe a body (no query).
ServiceRequest makeRequest(const char* method, QString path, std::optional<Json> body = std::nullopt);

// The paging query of a list: offset and limit, in that order.
QueryMap pageQuery(int offset, int limit);
