#pragma once
// The scripted run of the app state's library (probe_library.cpp), for the
// "state script" action of probe_state.cpp.
#include "core/base/json.h"

#include <QCoro/QCoroTask>

class AppState;

QCoro::Task<int> runLibraryScript(AppState& state, const Json& steps);
