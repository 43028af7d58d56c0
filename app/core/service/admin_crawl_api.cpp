/*
 * Builds the crawler area's requests as plain values and hands them to the client. The functions
 * in CrawlRequests only fill in a method, a path and, where needed, a body or a query; sending is
 * left to AdminCrawlApi::send, which takes the finished request.
 */
#include "core/service/admin_crawl_api.h"

#include "core/base/request_path.h"

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kCrawl = QStringLiteral("crawl");
} // namespace

namespace CrawlRequests {
ServiceRequest health() { return makeRequest("GET", joinPath({kAdmin, kCrawl, QStringLiteral("health")})); }
ServiceRequest jobs() { return makeRequest("GET", joinPath({kAdmin, kCrawl, QStringLiteral("jobs")})); }
ServiceRequest job(const QString& name) { return makeRequest("GET", joinPath({kAdmin, kCrawl, QStringLiteral("jobs"), name})); }
ServiceRequest duplicates() { return makeRequest("GET", joinPath({kAdmin, kCrawl, QStringLiteral("duplicates")})); }
// The job's name comes right after "crawl", not under "jobs": "probe" gives POST
// /admin/crawl/probe here, but GET /admin/crawl/jobs/probe from job().
ServiceRequest runJob(const QString& job, const Json& values) { return makeRequest("POST", joinPath({kAdmin, kCrawl, job}), values); }
ServiceRequest sealLinks(const Json& values)
{
    return makeRequest("POST", joinPath({kAdmin, QStringLiteral("links"), QStringLiteral("seal")}), values);
}
ServiceRequest auditLog()
{
    ServiceRequest request = makeRequest("GET", joinPath({kAdmin, QStringLiteral("audit-logs")}));
    request.query = QueryMap{{QStringLiteral("limit"), QString::number(AdminCrawlApi::kAuditLimit)}};
    return request;
}
} // namespace CrawlRequests

QCoro::Task<Json> AdminCrawlApi::send(ServiceRequest request) const { return sendRequest(m_client, std::move(request)); }
