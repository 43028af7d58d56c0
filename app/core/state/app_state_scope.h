#pragma once
// The app state's scope look-ups: how a widget finds the AppState from its
// place in the window.
#include "core/state/state_areas.h"

#include <functional>

class AppState;
class QWidget;

// The root view provides the AppState to everything inside its window by
// calling provideAppState on itself (or on the window), with its service
// client and download manager (api_client_scope.h, download_manager_scope.h:
// a widget that needs only those finds them there). A lookup walks from the
// given widget up its parent chain to its top-level window and takes the
// first widget that provides the object (widget_scope.h).
void provideAppState(QWidget* scope, AppState* state);

// The AppState above the widget, without subscribing (actions, start-up code,
// callbacks); null when no scope is above it (a view outside the root view).
AppState* appStateOf(const QWidget* widget);

// The same, and the view's rebuild runs on every notification of the state
// until the view is destroyed. Calling it again for the same view replaces
// the earlier rebuild. Null, and nothing watched, when no scope is above it.
AppState* watchAppState(QWidget* view, std::function<void()> rebuild);

// The same for the notifications that touch one of `areas` only.
AppState* watchAppState(QWidget* view, StateAreas areas, std::function<void()> rebuild);

// The one place a page starts its loads and subscriptions: `start` runs once,
// the first time the view is shown inside a window that provides the
// AppState (pages are built before they are pushed), or at once when the
// view is already shown inside one.
void startInScope(QWidget* view, std::function<void(AppState&)> start);
