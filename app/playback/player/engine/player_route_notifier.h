#pragma once
// The global notifier of the player's route: set while the player is open.
// The layer above the root navigator follows it, and each player page asks
// it whether it is still the current one.
#include <QObject>
#include <QPointer>
#include <QString>

class PlayerRouteNotifier : public QObject
{
    Q_OBJECT
public:
    static PlayerRouteNotifier& instance();

    QObject* route() const { return m_route; }
    void setRoute(QObject* route);

    // The key of the player screen pushed last ("" when none): only that
    // screen's route shows the player, older ones turn black.
    const QString& currentPlayer() const { return m_currentPlayer; }
    // Sets the current player and notifies.
    void setCurrentPlayer(const QString& key);
    // Clears the current player when it is `key`, without notifying.
    void releasePlayer(const QString& key);

Q_SIGNALS:
    void changed();

private:
    PlayerRouteNotifier() = default;
    QPointer<QObject> m_route;
    QString m_currentPlayer;
};
