/*
 * Keeps the open player's route and the current screen's key in one shared instance.
 */
#include "playback/player/engine/player_route_notifier.h"

PlayerRouteNotifier& PlayerRouteNotifier::instance()
{
    static PlayerRouteNotifier* notifier = new PlayerRouteNotifier; // lives for the whole run
    return *notifier;
}

void PlayerRouteNotifier::setRoute(QObject* route)
{
    if (route == m_route)
        return;
    m_route = route;
    Q_EMIT changed();
}

void PlayerRouteNotifier::setCurrentPlayer(const QString& key)
{
    m_currentPlayer = key;
    Q_EMIT changed();
}

void PlayerRouteNotifier::releasePlayer(const QString& key)
{
    // Only a matching key is cleared, so an older screen closing late leaves a newer one's entry
    // alone.
    if (m_currentPlayer == key)
        m_currentPlayer.clear();
}
