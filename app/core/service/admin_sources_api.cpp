/*
 * Builds the requests for the crawler's sources, their redirects and domains, and the
 * synchronisation runs; AdminSourcesApi::send passes them to the client. An id is JSON throughout:
 * it becomes text through sourceIdText where it goes into a path, but stays JSON where it goes
 * into a body. The functions hold no state, so they can be called in any order.
 */
#include "core/service/admin_sources_api.h"

#include "core/base/digits.h"
#include "core/base/request_path.h"

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kSources = QStringLiteral("sources");
} // namespace

namespace SourceRequests {
// A null id gives an empty text, so callers need a real id before they build a request on one
// source.
QString sourceIdText(const Json& id) { return id.is_null() ? QString() : valueText(id); }

ServiceRequest list() { return makeRequest("GET", joinPath({kAdmin, kSources})); }

ServiceRequest create(const Json& values) { return makeRequest("POST", joinPath({kAdmin, kSources}), values); }

ServiceRequest update(const Json& id, const Json& values)
{
    return makeRequest("PATCH", joinPath({kAdmin, kSources, sourceIdText(id)}), values);
}

ServiceRequest sync(const Json& id, bool full)
{
    Json body = Json::object();
    // The id keeps its JSON type here: the number 7 is sent as 7, not as the "7" used in paths,
    // and a null id is sent as null.
    body["source_id"] = id;
    body["full"] = full;
    return makeRequest("POST", joinPath({kAdmin, QStringLiteral("sync")}), body);
}

// "origins" stands where other paths have a source's id, as do "domains" and "redirects" below.
ServiceRequest checkAllOrigins() { return makeRequest("GET", joinPath({kAdmin, kSources, QStringLiteral("origins")})); }

ServiceRequest checkOrigin(const Json& id)
{
    return makeRequest("POST", joinPath({kAdmin, kSources, sourceIdText(id), QStringLiteral("origin-check")}));
}

ServiceRequest addRedirect(const Json& id, const Json& values)
{
    return makeRequest("POST", joinPath({kAdmin, kSources, sourceIdText(id), QStringLiteral("redirects")}), values);
}

ServiceRequest move(const Json& id, const Json& values)
{
    return makeRequest("POST", joinPath({kAdmin, kSources, sourceIdText(id), QStringLiteral("move")}), values);
}

ServiceRequest remove(const Json& id, std::optional<Json> body)
{
    // The optional is passed on as it is, so no value means no body at all, which differs from an
    // empty object.
    return makeRequest("DELETE", joinPath({kAdmin, kSources, sourceIdText(id)}), std::move(body));
}

ServiceRequest syncRuns()
{
    ServiceRequest request = makeRequest("GET", joinPath({kAdmin, QStringLiteral("sync-runs")}));
    request.query = QueryMap{{QStringLiteral("limit"), QString::number(AdminSourcesApi::kSyncRunsLimit)}};
    return request;
}

ServiceRequest domains() { return makeRequest("GET", joinPath({kAdmin, kSources, QStringLiteral("domains")})); }

ServiceRequest redirects() { return makeRequest("GET", joinPath({kAdmin, kSources, QStringLiteral("redirects")})); }

ServiceRequest backfillDomains()
{
    return makeRequest("POST", joinPath({kAdmin, kSources, QStringLiteral("domains"), QStringLiteral("backfill")}));
}

ServiceRequest deleteRedirect(const Json& id)
{
    // This id is the redirect's own and follows "redirects"; in addRedirect the id is the source's
    // and comes before it.
    return makeRequest("DELETE", joinPath({kAdmin, kSources, QStringLiteral("redirects"), sourceIdText(id)}));
}
} // namespace SourceRequests

QCoro::Task<Json> AdminSourcesApi::send(ServiceRequest request) const { return sendRequest(m_client, std::move(request)); }
