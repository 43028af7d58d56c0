/*
 * Lets a signed-in user pass without suspending and otherwise opens the sign-in screen, answering
 * false when the context has no app state or no destinations to open it with.
 */
#include "core/chrome/require_sign_in.h"
#include "core/chrome/destinations.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"

QCoro::Task<bool> requireSignIn(QWidget* context)
{
    AppState* state = appStateOf(context);
    if (!state)
        co_return false;
    if (state->session().isSignedIn())
        co_return true;
    Destinations* destinations = destinationsOf(context);
    if (!destinations)
        co_return false;
    const bool signedIn = co_await destinations->signIn(context);
    co_return signedIn;
}
