/*
 * Hosts the root content at full size and keeps a zero-size, mouse-transparent sibling stacked
 * over it. The route notifier's signal and each resize both end by raising that sibling, so it
 * stays on top.
 */
#include "playback/player/player_overlay_layer.h"

#include <QResizeEvent>

PlayerOverlayLayer::PlayerOverlayLayer(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
{
    setObjectName(QStringLiteral("PlayerOverlayLayer"));
    // Reparenting makes this widget the child's owner, so the child is deleted along with it.
    if (m_child)
        m_child->setParent(this);
    m_layer = new QWidget(this);
    m_layer->setObjectName(QStringLiteral("PlayerOverlayLayer.layer"));
    m_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layer->setGeometry(0, 0, 0, 0);
    connect(&PlayerRouteNotifier::instance(), &PlayerRouteNotifier::changed, this, &PlayerOverlayLayer::rebuildLayer);
}

void PlayerOverlayLayer::rebuildLayer()
{
    ++m_rebuilds;
    m_layer->setGeometry(0, 0, 0, 0);
    m_layer->raise();
}

void PlayerOverlayLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_child)
        m_child->setGeometry(rect());
    m_layer->raise();
}
