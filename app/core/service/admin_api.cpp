#include "core/service/admin_api.h"

ServiceRequest AdminRequests::stats() { return ServiceRequest{QStringLiteral("GET"), QStringLiteral("/admin/stats")}; }

QCoro::Task<Json> AdminApi::stats() const { return sendRequest(m_client, AdminRequests::stats()); }
