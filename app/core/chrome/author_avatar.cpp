/*
 * Shows an author's avatar and keeps it in step with the account: once in scope, the widget
 * subscribes to account changes and calls follow() for the current state and again after each
 * change.
 */
#include "core/chrome/author_avatar.h"
#include "core/models/current_user.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"

#include <QPointer>

AuthorAvatar::AuthorAvatar(const QString& name, qreal size, IsAuthor isAuthor, QWidget* parent)
    : UserAvatar(name, size, false, std::nullopt, parent)
    , m_authorName(name)
    , m_isAuthor(std::move(isAuthor))
{
    QPointer<AuthorAvatar> self(this);
    startInScope(this, [self](AppState&) {
        if (!self)
            return;
        watchAppState(self, StateArea::account, [self] {
            if (self)
                self->follow();
        });
        self->follow();
    });
}

AuthorAvatar::IsAuthor AuthorAvatar::byUserId(const QString& id)
{
    return [id](const CurrentUser& user) { return !id.isEmpty() && user.userId() == id; };
}

void AuthorAvatar::follow()
{
    // The state is read afresh on each call, so after a sign-out, or when the author is someone
    // else, the second branch drops a chosen picture and goes back to the name alone.
    const AppState* state = appStateOf(this);
    const std::optional<CurrentUser> user =
        state && state->session().isSignedIn() ? state->session().currentUser() : std::nullopt;
    if (user && m_isAuthor && m_isAuthor(*user)) {
        const QString url = user->userAvatarUrl();
        setUser(m_authorName, url.isEmpty() ? std::nullopt : std::optional<QString>(url));
    } else {
        setUser(m_authorName);
    }
}
