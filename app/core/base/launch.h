#pragma once
#include <QCoro/QCoroTask>

// Runs work nobody awaits. Every exception is caught here and reported as an
// English debug line: nothing may escape a detached coroutine.
void launchDetached(QCoro::Task<> task, const char* what);

// Completes at once; a default where an asynchronous action is required.
QCoro::Task<> noOpAsync();
