/*
 * Splits the work in two: paintEvent draws only the blurred backdrop, and the child sits in a
 * margin-free layout filling the layer, so Qt paints it afterwards, on top.
 */
#include "kit/paint/blur_layer.h"
#include "kit/paint/backdrop.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

BlurLayer::BlurLayer(qreal sigma, QWidget* child, QWidget* parent) : QWidget(parent), m_sigma(sigma)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    setChild(child);
}

void BlurLayer::setSigma(qreal sigma)
{
    if (sigma == m_sigma)
        return;
    m_sigma = sigma;
    update();
}

void BlurLayer::setChild(QWidget* child)
{
    // The layer owns its child, so replacing it destroys the old one.
    delete m_child;
    m_child = child;
    if (child)
        layout()->addWidget(child);
}

void BlurLayer::paintEvent(QPaintEvent* event)
{
    if (m_sigma < 0.3)
        return;
    QPainter p(this);
    Backdrop::paintBlurred(p, this, rect(), m_sigma, event->rect());
}
