#pragma once
// The one place a player waits for libmpv before it makes a core.
#include <QCoro/QCoroTask>

// True once libmpv is loaded, false when it cannot be (the loader has
// written its diagnostic then).
QCoro::Task<bool> whenMpvLoaded();
