#pragma once
// The actions of the account page: editing the profile, changing the
// password, signing out, ending a session, and opening the avatar maker.
// Each takes the calling page (its window places the dialogs and snack
// bars) and does nothing further once that page has closed.
#include "core/account/account_session.h"
#include "core/models/current_user.h"

#include <QCoro/QCoroTask>
#include <functional>

class QWidget;

// The profile form ("نام نمایشی"); on submit PATCH /auth/profile, then the
// current user is loaded again.
QCoro::Task<> editProfile(QWidget* context, CurrentUser user);

// The password form; on submit POST /auth/change-password past the client's
// write path, without the 401 retry. After a done change, and while the page
// is still shown, the user is signed out and the page closes.
QCoro::Task<> changePassword(QWidget* context);

// Signs out and closes the page, without asking.
QCoro::Task<> signOutAndClose(QWidget* context);

// Asks first; when confirmed and the page is still shown, DELETE
// /auth/sessions/<id> with its outcome in a snack bar, then `reload` runs
// whatever the outcome.
QCoro::Task<> revokeSession(QWidget* context, AccountSession session, std::function<void()> reload);

// Pushes the avatar maker with the fade-scale transition.
void openAvatarMaker(QWidget* context);
