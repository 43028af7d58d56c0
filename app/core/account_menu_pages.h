#pragma once
// The pages the account menu and the top bar open, each pushed with the
// fade-scale transition.
#include "core/account_menu.h"

#include <QCoro/QCoroTask>

class QWidget;

// Opens the sign-in screen over the window of `context`.
// The sign-in screen is still being built; until then this shows its stand-in page.
void openSignIn(QWidget* context);

// The page a menu destination opens (not the sign-in screen: see openSignIn).
QWidget* accountMenuPage(AccountMenuDestination destination);

// Opens `destination` over the window of `context`.
void openAccountMenuDestination(QWidget* context, AccountMenuDestination destination);
