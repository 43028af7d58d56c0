#pragma once
// The administration area of the service (staff only): the dashboard's
// figures. Later pages add their lists and writes here.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <utility>

class ApiClient;

namespace AdminRequests {
ServiceRequest stats();
} // namespace AdminRequests

// The titles of the panel: the admin record of a title and its writes, its
// links and episodes, the genres to choose from, and the list's search.
// Every id becomes one encoded path segment.
namespace AdminTitleRequests {
// GET /admin/titles/<id>: the admin record (with admin_locked and sources).
ServiceRequest adminTitle(const QString& titleId);
// GET /titles/<id>: the public record (links, episodes, genres).
ServiceRequest publicTitle(const QString& titleId);
// PATCH /admin/titles/<id> with the changed fields.
ServiceRequest editTitle(const QString& titleId, Json changes);
// PATCH /admin/titles/<id> with {"is_active": visible}.
ServiceRequest setTitleVisible(const QString& titleId, bool visible);
// POST /admin/titles/<id>/unlock with {"fields": [...]} (empty: every field).
ServiceRequest unlockTitle(const QString& titleId, const QStringList& fields);
// GET /admin/titles/<id>/merges.
ServiceRequest titleMerges(const QString& titleId);
// POST /admin/titles/<id>/merge-into with {"target_id": target}.
ServiceRequest mergeTitleInto(const QString& titleId, const QString& targetId);
// DELETE /admin/titles/<id>.
ServiceRequest deleteTitle(const QString& titleId);
// POST /admin/titles with the new title's values.
ServiceRequest createTitle(Json values);
// GET /admin/genres.
ServiceRequest genres();
// PUT /admin/titles/<id>/genres with {"genre_ids": ids in the order given}.
ServiceRequest setTitleGenres(const QString& titleId, Json genreIds);
// POST /admin/titles/<id>/links with the form's values.
ServiceRequest addTitleLink(const QString& titleId, Json values);
// GET /admin/links/<id>/checks.
ServiceRequest linkChecks(const QString& linkId);
// DELETE /admin/links/<id>.
ServiceRequest deleteLink(const QString& linkId);
// POST /admin/titles/<id>/episodes, or PATCH /admin/episodes/<episode id> when one is given.
ServiceRequest saveEpisode(const QString& titleId, const QString& episodeId, Json values);
// DELETE /admin/episodes/<id>.
ServiceRequest deleteEpisode(const QString& episodeId);
// GET /search: "q" only for a non-empty query, "sort" relevance with one and
// latest without, then offset and limit.
ServiceRequest searchTitles(const QString& query, int offset, int limit);
} // namespace AdminTitleRequests

class AdminApi
{
public:
    explicit AdminApi(ApiClient& client) : m_client(&client) {}

    // GET /admin/stats: the counters, "per_source" and any further keys, in the reply's order.
    QCoro::Task<Json> stats() const;

    // Sends any request of the panel and gives the reply's data.
    QCoro::Task<Json> send(ServiceRequest request) const;
    // The admin record and the public record of a title, both asked for at
    // once; when either fails the pair fails as one (not as an ApiError, so
    // no single service message stands for both).
    QCoro::Task<std::pair<Json, Json>> loadTitleRecords(QString titleId) const;

private:
    ApiClient* m_client;
};
