#pragma once
// The one way to wait for libmpv: players before they make a core, and
// start-up, which ends the program when the load fails.
#include <QCoro/QCoroTask>

// True once libmpv is loaded, false when it cannot be (the loader has
// written its diagnostic then).
QCoro::Task<bool> whenMpvLoaded();
