/*
 * Builds the requests for moderating comments, reports and playlists, which
 * AdminModerationApi::send then passes to the client. The two queues that can be filtered share
 * queue(), which puts the query together; playlists have no filter and set their page directly.
 * Status changes of comments and playlists share statusBody, while a report takes a whole body
 * from the caller.
 */
#include "core/service/admin_moderation_api.h"

#include "core/base/request_path.h"

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kComments = QStringLiteral("comments");
const QString kReports = QStringLiteral("reports");
const QString kPlaylists = QStringLiteral("playlists");

// An empty status is still written, as {"status": ""}; only queue() treats empty as "none chosen".
Json statusBody(const QString& status) { return Json{{"status", toStd(status)}}; }
} // namespace

namespace ModerationRequests {
// Expects a path already put together by joinPath and uses it unchanged.
ServiceRequest queue(const QString& path, const QString& status, int offset, int limit)
{
    QueryMap q;
    // The filter is added before the page values because QueryMap keeps the order of insertion. An
    // empty status leaves the key out altogether, so the query holds the page values alone.
    if (!status.isEmpty())
        q.emplace_back(QStringLiteral("status"), status);
    for (auto& p : pageQuery(offset, limit))
        q.push_back(p);
    ServiceRequest request = makeRequest("GET", path);
    request.query = std::move(q);
    return request;
}

ServiceRequest comments(const QString& status, int offset, int limit)
{
    return queue(joinPath({kAdmin, kComments}), status, offset, limit);
}

ServiceRequest reports(const QString& status, int offset, int limit)
{
    return queue(joinPath({kAdmin, kReports}), status, offset, limit);
}

ServiceRequest playlists(int offset, int limit)
{
    ServiceRequest request = makeRequest("GET", joinPath({kAdmin, kPlaylists}));
    request.query = pageQuery(offset, limit);
    return request;
}

ServiceRequest setCommentStatus(const QString& commentId, const QString& status)
{
    return makeRequest("PATCH", joinPath({kAdmin, kComments, commentId}), statusBody(status));
}

ServiceRequest deleteComment(const QString& commentId)
{
    return makeRequest("DELETE", joinPath({kAdmin, kComments, commentId}));
}

ServiceRequest resolveReport(const QString& reportId, Json body)
{
    return makeRequest("PATCH", joinPath({kAdmin, kReports, reportId}), std::move(body));
}

ServiceRequest setPlaylistStatus(const QString& playlistId, const QString& status)
{
    return makeRequest("PATCH", joinPath({kAdmin, kPlaylists, playlistId}), statusBody(status));
}

ServiceRequest deletePlaylist(const QString& playlistId)
{
    return makeRequest("DELETE", joinPath({kAdmin, kPlaylists, playlistId}));
}
} // namespace ModerationRequests

QCoro::Task<Json> AdminModerationApi::send(ServiceRequest request) const
{
    return sendRequest(m_client, std::move(request));
}
