/*
 * Carries out the account page's actions: thin request coroutines build a path and await the API
 * client, and the flows below them add confirmation, feedback and navigation. The flows hold the
 * page in a QPointer because it can be destroyed while they are suspended. AppState supplies the
 * API client and performs the sign-out.
 */
#include "core/account_actions.h"

#include "core/app_state.h"
#include "core/avatar_maker_page.h"
#include "core/launch.h"
#include "core/navigator.h"
#include "core/request_path.h"
#include "kit/confirm_dialog.h"
#include "kit/dialog_route.h"
#include "kit/fade_scale_route.h"
#include "kit/run_with_snack.h"

#include <QPointer>

// Takes `id` by value so that the coroutine frame owns its copy across the await; `client` is a
// bare pointer and must outlive the request.
QCoro::Task<Json> requestRevokeSession(ApiClient* client, QString id)
{
    const QString path = joinPath({QStringLiteral("auth"), QStringLiteral("sessions"), id});
    Json answer = co_await client->apiDelete(path);
    co_return answer;
}

QCoro::Task<Json> requestProfileChange(ApiClient* client, Json values)
{
    const QString path = QStringLiteral("/auth/profile");
    Json answer = co_await client->apiPatch(path, values);
    co_return answer;
}

QCoro::Task<Json> requestPasswordChange(ApiClient* client, Json values)
{
    // Past the write path (the GET cache stays) and without the 401 retry:
    // a refused token must not be refreshed behind a password change.
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("/auth/change-password");
    const std::optional<Json> body = values;
    const std::optional<QueryMap> query = std::nullopt;
    Json answer = co_await client->request(method, path, body, query, false);
    co_return answer;
}

namespace {
// Made outside the coroutines that use it (GCC 12 destroys captures of a
// lambda made inside a coroutine twice).
std::function<QCoro::Task<Json>()> revokeAction(ApiClient* client, QString id)
{
    // The lambda copies `id`, so the action does not depend on the caller's string when it is run
    // later.
    return [client, id]() { return requestRevokeSession(client, id); };
}
} // namespace

QCoro::Task<> signOutAndClose(QWidget* context)
{
    const QPointer<QWidget> page(context);
    if (!page)
        co_return;
    // Navigator and route are looked up before the sign-out, while the page is still there to find
    // them by; afterwards only these guarded pointers are used.
    const QPointer<Navigator> navigator(Navigator::of(page));
    const QPointer<Route> route(navigator ? navigator->routeOf(page) : nullptr);
    AppState& state = appStateOf(page);
    co_await state.signOut();
    // The sign-out may itself have closed the route, so it is removed only if it still exists and
    // is not already on its way out.
    if (navigator && route && !route->isLeaving())
        navigator->removeRoute(route);
}

QCoro::Task<> revokeSession(QWidget* context, AccountSession session, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    const QString question = QStringLiteral("از این نشست خارج شوید؟");
    const QString confirmText = QStringLiteral("خروج");
    const std::optional<QString> body = std::nullopt;
    const bool confirmed = co_await confirmDialog(page, question, body, confirmText);
    // Declining ends here, and so does a page that was closed while the question was open; nothing
    // has been sent by then.
    if (!confirmed || !isScreenOpen(page))
        co_return;
    ApiClient* client = &appStateOf(page).apiClient();
    const QString id = session.id;
    std::function<QCoro::Task<Json>()> action = revokeAction(client, id);
    co_await runWithSnack(page, std::move(action));
    // The outcome of the action is not examined, so the list is reloaded whenever runWithSnack
    // returns normally. The test is needed because calling an empty std::function throws.
    if (reload)
        reload();
}

void openAvatarMaker(QWidget* context)
{
    // The continuation drops the route's result, leaving a task without a value to launch; the
    // text labels that task.
    launchDetached(pushFadeScale(context, new AvatarMakerPage).then([](RouteResult) {}), "Open the avatar maker");
}
