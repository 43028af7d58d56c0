#include "core/service/admin_crawl_api.h"

#include "core/base/request_path.h"

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kCrawl = QStringLiteral("crawl");

ServiceRequest make(const char* method, QString path, std::optional<Json> body = std::nullopt)
{
    ServiceRequest request;
    request.method = QString::fromLatin1(method);
    request.path = std::move(path);
    request.body = std::move(body);
    return request;
}
} // namespace

namespace CrawlRequests {
ServiceRequest health() { return make("GET", joinPath({kAdmin, kCrawl, QStringLiteral("health")})); }
ServiceRequest jobs() { return make("GET", joinPath({kAdmin, kCrawl, QStringLiteral("jobs")})); }
ServiceRequest job(const QString& name) { return make("GET", joinPath({kAdmin, kCrawl, QStringLiteral("jobs"), name})); }
ServiceRequest duplicates() { return make("GET", joinPath({kAdmin, kCrawl, QStringLiteral("duplicates")})); }
ServiceRequest runJob(const QString& job, const Json& values) { return make("POST", joinPath({kAdmin, kCrawl, job}), values); }
ServiceRequest sealLinks(const Json& values)
{
    return make("POST", joinPath({kAdmin, QStringLiteral("links"), QStringLiteral("seal")}), values);
}
ServiceRequest auditLog()
{
    ServiceRequest request = make("GET", joinPath({kAdmin, QStringLiteral("audit-logs")}));
    request.query = QueryMap{{QStringLiteral("limit"), QString::number(AdminCrawlApi::kAuditLimit)}};
    return request;
}
} // namespace CrawlRequests

QCoro::Task<Json> AdminCrawlApi::send(ServiceRequest request) const { return sendRequest(m_client, std::move(request)); }
