#pragma once
// The administration area of the crawler: its health figures, its jobs and
// their latest runs, the groups of possible duplicates, link sealing and the
// staff's audit log.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

namespace CrawlRequests {
ServiceRequest health();                                  // GET /admin/crawl/health
ServiceRequest jobs();                                    // GET /admin/crawl/jobs
ServiceRequest job(const QString& name);                  // GET /admin/crawl/jobs/<name>
ServiceRequest duplicates();                              // GET /admin/crawl/duplicates
// POST /admin/crawl/<job> ("probe", "repair" or "reprocess") with the form's values.
ServiceRequest runJob(const QString& job, const Json& values);
ServiceRequest sealLinks(const Json& values);             // POST /admin/links/seal
ServiceRequest auditLog();                                // GET /admin/audit-logs?limit=200
} // namespace CrawlRequests

class AdminCrawlApi
{
public:
    static constexpr int kAuditLimit = 200;

    explicit AdminCrawlApi(ApiClient& client) : m_client(&client) {}

    QCoro::Task<Json> send(ServiceRequest request) const;

private:
    ApiClient* m_client;
};
