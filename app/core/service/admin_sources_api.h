#pragma once
// The administration area of the crawler's sources: the list and every write
// on a source (switch, interval, synchronise, domain check, redirect, move,
// delete), the synchronisation runs, and the domains and redirects overview.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class ApiClient;

namespace SourceRequests {
// The path form of a source's id: its text form ("7" for the number 7).
QString sourceIdText(const Json& id);

ServiceRequest list();                                        // GET /admin/sources
ServiceRequest create(const Json& values);                    // POST /admin/sources
ServiceRequest update(const Json& id, const Json& values);    // PATCH /admin/sources/<id>
// POST /admin/sync {"source_id": id as given, "full": full}
ServiceRequest sync(const Json& id, bool full);
ServiceRequest checkAllOrigins();                             // GET /admin/sources/origins
ServiceRequest checkOrigin(const Json& id);                   // POST /admin/sources/<id>/origin-check
ServiceRequest addRedirect(const Json& id, const Json& values); // POST /admin/sources/<id>/redirects
// POST /admin/sources/<id>/move with the values (a preview unless they hold "apply": true).
ServiceRequest move(const Json& id, const Json& values);
// DELETE /admin/sources/<id>: without a body the preview, with {"apply": true} the delete.
ServiceRequest remove(const Json& id, std::optional<Json> body);

ServiceRequest syncRuns();                                    // GET /admin/sync-runs?limit=60
ServiceRequest domains();                                     // GET /admin/sources/domains
ServiceRequest redirects();                                   // GET /admin/sources/redirects
ServiceRequest backfillDomains();                             // POST /admin/sources/domains/backfill
ServiceRequest deleteRedirect(const Json& id);                // DELETE /admin/sources/redirects/<id>
} // namespace SourceRequests

class AdminSourcesApi
{
public:
    static constexpr int kSyncRunsLimit = 60;

    explicit AdminSourcesApi(ApiClient& client) : m_client(&client) {}

    // Sends one of the requests above; the reply as the service gave it.
    QCoro::Task<Json> send(ServiceRequest request) const;

private:
    ApiClient* m_client;
};
