#pragma once
// The service area of the viewer's playlists as the title page uses it: the
// list to choose from, a new playlist, and adding a title to one.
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
} // namespace PlaylistRequests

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

private:
    ApiClient* m_client;
};
