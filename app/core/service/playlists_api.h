#pragma once
// The service area of playlists: the public ones with their search, the
// viewer's own and followed ones, one playlist's detail, and the owner's
// writes (create, edit, delete, add and remove titles) and following.
#include "core/base/json.h"
#include "core/service/service_request.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ApiClient;

namespace PlaylistRequests {
// GET /me/playlists with "limit" only.
ServiceRequest mine(int limit);
// POST /me/playlists with the form's values.
ServiceRequest create(const Json& values);
// POST /me/playlists/<id>/items {"title_id"}.
ServiceRequest addItem(const QString& playlistId, const QString& titleId);
// GET /playlists with "q" (only when not empty), "offset" and "limit".
ServiceRequest publicPage(const QString& query, int offset, int limit);
// GET /me/playlists with "offset" and "limit".
ServiceRequest minePage(int offset, int limit);
// GET /me/follows with "offset" and "limit".
ServiceRequest followsPage(int offset, int limit);
// GET /playlists/<id>.
ServiceRequest detail(const QString& playlistId);
// PATCH /me/playlists/<id> with the body as given.
ServiceRequest update(const QString& playlistId, const Json& body);
// DELETE /me/playlists/<id>.
ServiceRequest remove(const QString& playlistId);
// DELETE /me/playlists/<id>/items/<title id>.
ServiceRequest removeItem(const QString& playlistId, const QString& titleId);
// POST /me/playlists/<id>/follow, no body.
ServiceRequest follow(const QString& playlistId);
} // namespace PlaylistRequests

// The edit's body: "description" as the empty text, overlaid with the form's
// values (the form leaves a cleared description out).
Json playlistEditBody(const Json& values);

class PlaylistsApi
{
public:
    static constexpr int kChooserLimit = 60;

    explicit PlaylistsApi(ApiClient& client) : m_client(&client) {}

    // The JSON objects of "items" of the viewer's first playlists.
    QCoro::Task<QList<Json>> myPlaylists(int limit = kChooserLimit) const;
    // The new playlist's id when the answer names one as a text.
    QCoro::Task<std::optional<QString>> create(Json values) const;
    // The whole answer (its "message" is the snack's text).
    QCoro::Task<Json> addItem(QString playlistId, QString titleId) const;
    // The "data" of the request as it comes (list replies, details, writes' messages).
    QCoro::Task<Json> send(ServiceRequest request) const;
    // Toggles following; true when the viewer follows it now.
    QCoro::Task<bool> follow(QString playlistId) const;

private:
    ApiClient* m_client;
};
