/*
 * Runs the account actions as coroutines that may outlive the page that started them. The page is
 * held in a QPointer, which turns null when the page is destroyed, and is checked again after a
 * wait before it is used. Signing out ends by removing the page's route; ending a session asks,
 * sends the request and then calls the reload.
 */
#include "core/account/account_actions.h"

#include "core/service/api_client_scope.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/account/avatar_maker_page.h"
#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "core/service/auth_api.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/layers/run_with_snack.h"

#include <QPointer>

QCoro::Task<> signOutAndClose(QWidget* context)
{
    const QPointer<QWidget> page(context);
    if (!page)
        co_return;
    // Navigator and route are looked up before the wait, because the page may be gone once signing
    // out has finished.
    const QPointer<Navigator> navigator(Navigator::of(page));
    const QPointer<Route> route(navigator ? navigator->routeOf(page) : nullptr);
    AppState* state = appStateOf(page);
    if (!state)
        co_return;
    co_await state->signOut();
    // A route that is already leaving is not removed a second time.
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
    if (!confirmed || !isScreenOpen(page))
        co_return;
    ApiClient* client = apiClientOf(page);
    if (!client)
        co_return;
    AuthApi auth(*client);
    co_await runWithSnack(page, [auth, id = session.id] { return auth.revokeSession(id); });
    if (reload)
        reload();
}

void openAvatarMaker(QWidget* context)
{
    launchDetached(pushFadeScale(context, new AvatarMakerPage).then([](RouteResult) {}), "Open the avatar maker");
}
