#pragma once
// The one way into the player: every play action of the application calls
// openPlayer. It finds the title's finished downloads, loads the details it
// needs (behind the busy layer), decides the episode, start and version,
// remembers the title among the recent ones and pushes the player. Snack
// bars tell why nothing opened; it completes once the player has closed.
#include "core/chrome/destinations.h"
#include "kit/layers/navigator.h"
#include "playback/player/engine/player_screen.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class PlayerRouteNotifier;
class QWidget;

QCoro::Task<> openPlayer(QWidget* context, PlayerRequest request);

// Makes `screen` the notifier's current player (notifying) and pushes its
// page, which comes in from a slightly larger scale; completes when it is popped.
QCoro::Task<RouteResult> pushPlayerRoute(PlayerRouteNotifier& notifier, Navigator* navigator, PlayerScreen screen);
// Clears the current player when it is the screen of `key`, without notifying.
void releasePlayerRoute(PlayerRouteNotifier& notifier, const QString& key);
