#pragma once
// The administration area of the service (staff only): the dashboard's
// figures. Later pages add their lists and writes here.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>

class ApiClient;

namespace AdminRequests {
ServiceRequest stats();
} // namespace AdminRequests

class AdminApi
{
public:
    explicit AdminApi(ApiClient& client) : m_client(&client) {}

    // GET /admin/stats: the counters, "per_source" and any further keys, in the reply's order.
    QCoro::Task<Json> stats() const;

private:
    ApiClient* m_client;
};
