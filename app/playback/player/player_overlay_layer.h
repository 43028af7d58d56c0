#pragma once
// The layer every page shares above the root navigator: it follows the
// player's route while the player is open and draws nothing of its own.
#include "playback/player/engine/player_route_notifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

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
