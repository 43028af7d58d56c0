/*
 * Runs the writes on a playlist as coroutines that wait for a dialog or a request and then report
 * the outcome. A screen or the service client can be destroyed during such a wait, so they are
 * held in QPointers and tested again before later use. The ids are taken by value, which keeps
 * them alive in the coroutine while it is suspended.
 */
#include "library/playlists/playlist_actions.h"
#include "core/service/api_client_scope.h"
#include "core/service/playlists_api.h"
#include "kit/forms/form_dialog.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/layers/run_with_snack.h"
#include "library/playlists/playlist_form.h"

#include <QPointer>

const QString kEditPlaylistTitle = QStringLiteral("ویرایش لیست پخش");
const QString kDeletePlaylistQuestion = QStringLiteral("این لیست پخش حذف شود؟");
const QString kFollowingText = QStringLiteral("این لیست را دنبال می‌کنید");
const QString kUnfollowedText = QStringLiteral("دیگر این لیست را دنبال نمی‌کنید");

namespace {
// A playlists request through the service client above the screen, sent when asked.
std::function<QCoro::Task<Json>()> sending(QPointer<ApiClient> client, ServiceRequest request)
{
    // The captures live in the function object and not in the coroutine's frame, so the returned
    // function must outlive the task it starts.
    return [client, request]() -> QCoro::Task<Json> {
        if (!client)
            co_return Json();
        Json answer = co_await PlaylistsApi(*client).send(request);
        co_return answer;
    };
}
} // namespace

QCoro::Task<bool> editPlaylist(QWidget* screen, QString playlistId, Json playlist)
{
    QPointer<ApiClient> client(apiClientOf(screen));
    if (!client)
        co_return false;
    // Gets the form's values and sends them as an update. The service's answer is dropped; the
    // caller learns the outcome from the dialog's result.
    FormSubmit submit = [client, playlistId](Json values) -> QCoro::Task<> {
        if (!client)
            co_return;
        const Json ignored = co_await PlaylistsApi(*client)
                                 .send(PlaylistRequests::update(playlistId, playlistEditBody(values)));
        Q_UNUSED(ignored);
    };
    const bool sent = co_await showFormDialog(screen, playlistFormFields(playlist), submit, kEditPlaylistTitle);
    co_return sent;
}

QCoro::Task<bool> deletePlaylist(QWidget* page, QString playlistId)
{
    QPointer<QWidget> self(page);
    QPointer<ApiClient> client(apiClientOf(page));
    const bool confirmed = co_await confirmDialog(page, kDeletePlaylistQuestion);
    // The page may have closed or the client gone while the question was open, so both are tested
    // again before anything is deleted.
    if (!confirmed || !isScreenOpen(self) || !client)
        co_return false;
    QPointer<Navigator> navigator(Navigator::of(self));
    const bool deleted = co_await runWithSnack(self, sending(client, PlaylistRequests::remove(playlistId)));
    // Looks up the route that holds this page instead of closing whichever one is on top. The page
    // may also have gone during the request, and then there is nothing left to close.
    if (deleted && navigator && self)
        if (Route* route = navigator->routeOf(self))
            navigator->removeRoute(route);
    co_return deleted;
}

QCoro::Task<> removePlaylistTitle(QWidget* screen, QString playlistId, QString titleId, std::function<void()> reload)
{
    QPointer<QWidget> self(screen);
    QPointer<ApiClient> client(apiClientOf(screen));
    // Without a client the request is skipped, but the reload below still runs.
    if (client) {
        const bool ignored =
            co_await runWithSnack(self, sending(client, PlaylistRequests::removeItem(playlistId, titleId)));
        Q_UNUSED(ignored);
    }
    // Runs without asking whether the screen still exists, so the callback has to cope with that
    // itself.
    if (reload)
        reload();
}

QCoro::Task<bool> togglePlaylistFollow(QWidget* screen, QString playlistId)
{
    QPointer<ApiClient> client(apiClientOf(screen));
    if (!client)
        co_return false;
    std::function<QCoro::Task<Json>()> action = [client, playlistId]() -> QCoro::Task<Json> {
        if (!client)
            co_return Json();
        const bool following = co_await PlaylistsApi(*client).follow(playlistId);
        // follow() answers with the new state as a boolean; it is wrapped as a "message" so that
        // the snack has a text to show.
        Json answer = Json{{"message", (following ? kFollowingText : kUnfollowedText).toStdString()}};
        co_return answer;
    };
    // The action is a local of this coroutine, so its captures stay alive until the wait ends.
    const bool ok = co_await runWithSnack(screen, action);
    co_return ok;
}
