/*
 * Answers at once when a user is signed in; otherwise it shows the sign-in screen, waits for it to
 * close and judges by the state, not by the screen's result.
 */
#include "core/require_sign_in.h"
#include "core/app_state.h"
#include "core/sign_in_screen.h"
#include "kit/fade_scale_route.h"

#include <QPointer>

QCoro::Task<bool> requireSignIn(QWidget* context)
{
    AppState& state = appStateOf(context);
    if (state.isSignedIn())
        co_return true;
    // The state may be destroyed during the wait; the pointer is then null and the answer false.
    QPointer<AppState> guard(&state);
    auto* screen = new SignInScreen(state);
    const RouteResult ignored = co_await pushFadeScale(context, screen);
    Q_UNUSED(ignored);
    const bool signedIn = guard && guard->isSignedIn();
    co_return signedIn;
}
