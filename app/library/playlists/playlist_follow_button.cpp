/*
 * Runs the follow toggle as a detached coroutine started by a tap, and ignores taps while the
 * button is busy. The button may be destroyed while follow() waits for the sign-in or the request,
 * so the coroutine watches it through a QPointer and touches it afterwards only if it is still
 * there.
 */
#include "library/playlists/playlist_follow_button.h"
#include "core/base/launch.h"
#include "core/chrome/require_sign_in.h"
#include "kit/layers/dialog_route.h"
#include "library/playlists/playlist_actions.h"

#include <QApplication>
#include <QPointer>

const QString PlaylistFollowButton::kLabel = QStringLiteral("دنبال کردن / لغو");

PlaylistFollowButton::PlaylistFollowButton(QString playlistId, std::function<void()> onChanged, QWidget* parent)
    : PrimaryButton(kLabel, parent), m_id(std::move(playlistId)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("PlaylistFollowButton"));
    setIcon(Icon("bookmark_add_rounded"));
    QPointer<PlaylistFollowButton> self(this);
    setOnTap([self] {
        if (self && !self->isBusy())
            launchDetached(self->follow(), "Follow a playlist");
    });
}

QCoro::Task<> PlaylistFollowButton::follow()
{
    QPointer<PlaylistFollowButton> self(this);
    // Copied into the coroutine's frame: the callback still runs when the button was destroyed
    // during the request, and its members are gone by then.
    const std::function<void()> onChanged = m_onChanged;
    const QString id = m_id;
    const bool signedIn = co_await requireSignIn(this);
    if (!signedIn || !self || !isScreenOpen(QPointer<QWidget>(self.data())))
        co_return;
    // A busy button lets the focus go: the keyboard comes back to it after.
    const bool hadFocus = hasFocus();
    setBusy(true);
    const bool ignored = co_await togglePlaylistFollow(this, id);
    Q_UNUSED(ignored);
    if (self) {
        self->setBusy(false);
        // Unless the user has moved on: the focus went no further than a page around it.
        QWidget* focus = QApplication::focusWidget();
        if (hadFocus && (!focus || focus->isAncestorOf(self)))
            self->setFocus(Qt::OtherFocusReason);
    }
    if (onChanged)
        onChanged();
}
