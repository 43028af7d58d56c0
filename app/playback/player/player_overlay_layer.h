#pragma once
// The layer every page shares above the root navigator: it follows the
// player's route while the player is open and draws nothing of its own.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The global notifier of the player's route: set while the player is open.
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

// Stacks its child (the root navigator), filling the view, under one layer
// that is rebuilt whenever the player's route changes; that layer is an
// empty box of no size, so the child shows unchanged.
class PlayerOverlayLayer : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerOverlayLayer(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    QWidget* layer() const { return m_layer; }
    int rebuildCount() const { return m_rebuilds; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildLayer();

    QPointer<QWidget> m_child;
    QWidget* m_layer = nullptr;
    int m_rebuilds = 0;
};
