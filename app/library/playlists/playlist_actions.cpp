#include "library/playlists/playlist_actions.h"
#include "core/service/playlists_api.h"
#include "core/state/app_state.h"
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
// The playlists area of the state above `screen`, asked when the request is sent.
std::function<QCoro::Task<Json>()> sending(QPointer<AppState> state, ServiceRequest request)
{
    return [state, request]() -> QCoro::Task<Json> {
        if (!state)
            co_return Json();
        Json answer = co_await PlaylistsApi(state->apiClient()).send(request);
        co_return answer;
    };
}
} // namespace

QCoro::Task<bool> editPlaylist(QWidget* screen, QString playlistId, Json playlist)
{
    QPointer<AppState> state(appStateOf(screen));
    if (!state)
        co_return false;
    FormSubmit submit = [state, playlistId](Json values) -> QCoro::Task<> {
        if (!state)
            co_return;
        const Json ignored = co_await PlaylistsApi(state->apiClient())
                                 .send(PlaylistRequests::update(playlistId, playlistEditBody(values)));
        Q_UNUSED(ignored);
    };
    const bool sent = co_await showFormDialog(screen, playlistFormFields(playlist), submit, kEditPlaylistTitle);
    co_return sent;
}

QCoro::Task<bool> deletePlaylist(QWidget* page, QString playlistId)
{
    QPointer<QWidget> self(page);
    QPointer<AppState> state(appStateOf(page));
    const bool confirmed = co_await confirmDialog(page, kDeletePlaylistQuestion);
    if (!confirmed || !isScreenOpen(self) || !state)
        co_return false;
    QPointer<Navigator> navigator(Navigator::of(self));
    const bool deleted = co_await runWithSnack(self, sending(state, PlaylistRequests::remove(playlistId)));
    if (deleted && navigator && self)
        if (Route* route = navigator->routeOf(self))
            navigator->removeRoute(route);
    co_return deleted;
}

QCoro::Task<> removePlaylistTitle(QWidget* screen, QString playlistId, QString titleId, std::function<void()> reload)
{
    QPointer<QWidget> self(screen);
    QPointer<AppState> state(appStateOf(screen));
    if (state) {
        const bool ignored =
            co_await runWithSnack(self, sending(state, PlaylistRequests::removeItem(playlistId, titleId)));
        Q_UNUSED(ignored);
    }
    if (reload)
        reload();
}

QCoro::Task<bool> togglePlaylistFollow(QWidget* screen, QString playlistId)
{
    QPointer<AppState> state(appStateOf(screen));
    if (!state)
        co_return false;
    std::function<QCoro::Task<Json>()> action = [state, playlistId]() -> QCoro::Task<Json> {
        if (!state)
            co_return Json();
        const bool following = co_await PlaylistsApi(state->apiClient()).follow(playlistId);
        Json answer = Json{{"message", (following ? kFollowingText : kUnfollowedText).toStdString()}};
        co_return answer;
    };
    const bool ok = co_await runWithSnack(screen, action);
    co_return ok;
}
