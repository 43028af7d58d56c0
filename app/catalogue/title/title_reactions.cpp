/*
 * Sends the reaction and series alert toggles to the service and writes its answers into the
 * library store. The widget actions pass a sign-in gate first and then run a request coroutine,
 * which notes the session epoch before it waits and compares it afterwards. An answer that comes
 * back to a destroyed state or another session is dropped. The toggles report that case as
 * SessionEnded, which the widget actions swallow without a message.
 */
#include "catalogue/title/title_reactions.h"
#include "core/base/api_error.h"
#include "core/chrome/require_sign_in.h"
#include "core/service/title_actions_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/library_store.h"
#include "core/state/session_store.h"
#include "core/state/title_cache.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/run_with_snack.h"
#include "kit/layers/snack_bar.h"

#include <QPointer>

const QString kAlertOnText = QStringLiteral("قسمت تازه که بیاید خبرتان می\u200Cکنیم");
const QString kAlertOffText = QStringLiteral("دیگر برای این سریال خبرتان نمی\u200Cکنیم");

namespace {
// The session ended or changed while a request ran.
// Not an ApiError: nothing is shown for it, the action just ends.
class SessionEnded : public std::exception
{
public:
    const char* what() const noexcept override { return "The session changed while a request ran"; }
};
} // namespace

bool hasReaction(const AppState& state, Reaction kind, const Title& title)
{
    return state.library().reactionSet(kind).contains(title.id);
}

std::optional<Reaction> oppositeReaction(Reaction kind)
{
    // Without a default branch a compiler can warn here when a new Reaction value is left out.
    switch (kind) {
    case Reaction::like: return Reaction::dislike;
    case Reaction::dislike: return Reaction::like;
    case Reaction::bookmark: break;
    }
    return std::nullopt;
}

QCoro::Task<bool> setTitleReaction(AppState& appState, Reaction kind, Title title)
{
    // From the first wait on, only this pointer may be used, not the reference: it turns null if
    // the state is destroyed meanwhile.
    QPointer<AppState> state(&appState);
    const quint64 epoch = appState.session().sessionEpoch();
    TitleActionsApi api(appState.apiClient());
    const bool active = co_await api.toggleReaction(title.id, kind);
    if (!state || !state->session().isCurrentSession(epoch))
        throw SessionEnded();
    const std::optional<Reaction> opposite = oppositeReaction(kind);
    std::optional<bool> oppositeActive;
    // Example: a disliked title is liked. The answer is active, the opposite is dislike and its
    // set holds the id, so dislike is toggled too. Taking a like back (not active) or a bookmark
    // (no opposite) sends nothing more.
    if (active && opposite && state->library().reactionSet(*opposite).contains(title.id)) {
        // One request for the opposite reaction, whatever it answers: a
        // service that keeps answering "active" must not start a ping-pong.
        oppositeActive = co_await api.toggleReaction(title.id, *opposite);
        if (!state || !state->session().isCurrentSession(epoch))
            throw SessionEnded();
    }
    // The cached details name the old reactions: gone before the lists change.
    state->titleCache().forgetTitleDetails(title.id);
    // Nothing is written before the last wait is over, so an error in the second request leaves
    // the local sets as they were.
    state->library().setReactionMember(kind, title.id, active);
    if (oppositeActive)
        state->library().setReactionMember(*opposite, title.id, *oppositeActive);
    co_return active;
}

QCoro::Task<> reactToTitle(QWidget* context, Reaction kind, Title title, TitleRefresh refresh)
{
    // The page may close during a wait, so it is tested again after the sign-in and after the
    // request.
    QPointer<QWidget> screen(context);
    const bool signedIn = co_await requireSignIn(context);
    if (!signedIn || !isScreenOpen(screen))
        co_return;
    QPointer<AppState> state(appStateOf(screen));
    if (!state)
        co_return;
    bool ok = false;
    try {
        // The lambda is itself a coroutine and reads its captures from the function object, which
        // therefore has to outlive the request.
        ok = co_await runWithSnack(screen, std::function<QCoro::Task<>()>([state, kind, title]() -> QCoro::Task<> {
            if (!state)
                co_return;
            const bool ignored = co_await setTitleReaction(*state, kind, title);
            Q_UNUSED(ignored);
        }));
    } catch (const SessionEnded&) {
        co_return;
    }
    // An empty refresh is allowed; calling it untested would throw std::bad_function_call.
    if (ok && isScreenOpen(screen) && refresh)
        co_await refresh();
}

QCoro::Task<> loadSeriesAlert(AppState& appState, Title title)
{
    if (!appState.session().isSignedIn() || !title.isSeries() || title.id.isEmpty())
        co_return;
    // The id is marked before the request goes out, so a second call made during the wait sends
    // nothing.
    if (!appState.library().markAlertChecked(title.id))
        co_return;
    QPointer<AppState> state(&appState);
    const quint64 epoch = appState.session().sessionEpoch();
    try {
        const bool subscribed = co_await TitleActionsApi(appState.apiClient()).seriesAlert(title.id);
        // A late answer just ends the call: throwing SessionEnded would pass the handler below,
        // which takes only ApiError.
        if (!state || !state->session().isCurrentSession(epoch))
            co_return;
        state->library().setAlertFlag(title.id, subscribed);
    } catch (const ApiError&) {
        // The id stays among the checked ones: not asked for again.
    }
}

QCoro::Task<bool> postSeriesAlertToggle(AppState& appState, Title title)
{
    QPointer<AppState> state(&appState);
    const quint64 epoch = appState.session().sessionEpoch();
    const bool subscribed = co_await TitleActionsApi(appState.apiClient()).toggleSeriesAlert(title.id);
    if (!state || !state->session().isCurrentSession(epoch))
        throw SessionEnded();
    // Stores what the service answered, not a locally flipped flag, so the two agree even if the
    // local one was stale.
    state->library().setAlertFlag(title.id, subscribed);
    co_return subscribed;
}

QCoro::Task<> toggleSeriesAlert(QWidget* context, Title title)
{
    QPointer<QWidget> screen(context);
    const bool signedIn = co_await requireSignIn(context);
    if (!signedIn || !isScreenOpen(screen))
        co_return;
    QPointer<AppState> state(appStateOf(screen));
    if (!state)
        co_return;
    try {
        const bool subscribed = co_await postSeriesAlertToggle(*state, title);
        // The flag is already stored by now; a closed page only misses the snack.
        if (!isScreenOpen(screen))
            co_return;
        if (subscribed)
            showAppSnackBar(screen, kAlertOnText, Icon("notifications_active"));
        else
            showAppSnackBar(screen, kAlertOffText, Icon("notifications_off"));
    } catch (const ApiError& error) {
        if (isScreenOpen(screen))
            showAppSnackBar(screen, error.message());
    } catch (const SessionEnded&) {
    }
}
