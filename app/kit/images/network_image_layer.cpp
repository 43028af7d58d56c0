/*
 * Lets a widget show a paint layer it owns as its child, repainting on the layer's change signal.
 */
#include "kit/images/network_image_layer.h"

#include <QPainter>

PaintLayerView::PaintLayerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PaintLayerView::setLayer(PaintLayer* layer)
{
    // Without this return, setting the current layer again would delete it and keep using it.
    if (layer == m_layer)
        return;
    delete m_layer;
    m_layer = layer;
    if (m_layer) {
        m_layer->setParent(this);
        connect(m_layer, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
    }
    update();
}

void PaintLayerView::paintEvent(QPaintEvent*)
{
    if (!m_layer)
        return;
    QPainter painter(this);
    m_layer->paint(painter, QRectF(rect()));
}
