#pragma once
// The sign-in gate of every action that needs an account.
#include <QCoro/QCoroTask>

class QWidget;

// Signed in: true at once. Otherwise pushes the sign-in screen over
// `context`'s navigator, waits until it is closed and yields whether a
// session exists then, so the action can go on.
QCoro::Task<bool> requireSignIn(QWidget* context);
