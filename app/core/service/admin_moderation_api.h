#pragma once
// The administration area of what users add: the comments and reports
// queues (filtered by status) and the playlists under review, with their
// status changes and deletions.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QString>

class ApiClient;

namespace ModerationRequests {
// GET <path> with "status" (only when one is chosen), then offset and limit.
ServiceRequest queue(const QString& path, const QString& status, int offset, int limit);
// GET /admin/comments, /admin/reports (status-filtered pages).
ServiceRequest comments(const QString& status, int offset, int limit);
ServiceRequest reports(const QString& status, int offset, int limit);
// GET /admin/playlists with offset and limit.
ServiceRequest playlists(int offset, int limit);
// PATCH /admin/comments/<id> with {"status": status}.
ServiceRequest setCommentStatus(const QString& commentId, const QString& status);
// DELETE /admin/comments/<id>.
ServiceRequest deleteComment(const QString& commentId);
// PATCH /admin/reports/<id> with the body ({"status": …, "note": …}).
ServiceRequest resolveReport(const QString& reportId, Json body);
// PATCH /admin/playlists/<id> with {"status": status}.
ServiceRequest setPlaylistStatus(const QString& playlistId, const QString& status);
// DELETE /admin/playlists/<id>.
ServiceRequest deletePlaylist(const QString& playlistId);
} // namespace ModerationRequests

class AdminModerationApi
{
public:
    explicit AdminModerationApi(ApiClient& client) : m_client(&client) {}

    QCoro::Task<Json> send(ServiceRequest request) const;

private:
    ApiClient* m_client;
};
