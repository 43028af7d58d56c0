#include "kit/paint/decoration_effect.h"
#include "kit/paint/blur.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

DecorationEffect::DecorationEffect(QObject* parent) : QGraphicsEffect(parent) {}

void DecorationEffect::setShadows(const QRectF& shape, qreal radius, std::vector<BoxShadow> shadows)
{
    if (shape == m_shape && radius == m_radius && shadows == m_shadows)
        return;
    m_shape = shape;
    m_radius = radius;
    m_shadows = std::move(shadows);
    updateBoundingRect();
    update();
}

void DecorationEffect::clearShadows()
{
    if (m_shadows.empty())
        return;
    m_shadows.clear();
    updateBoundingRect();
    update();
}

void DecorationEffect::setOpacity(qreal opacity)
{
    opacity = std::clamp<qreal>(opacity, 0, 1);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void DecorationEffect::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    updateBoundingRect();
    update();
}

void DecorationEffect::setShift(QPointF shift)
{
    if (shift == m_shift)
        return;
    m_shift = shift;
    updateBoundingRect();
    update();
}

bool DecorationEffect::isIdentity() const
{
    return m_opacity >= 1 && m_scale == 1 && m_shift.isNull();
}

QRectF DecorationEffect::boundingRectFor(const QRectF& rect) const
{
    // `rect` is the widget's box in the widget's own coordinates or, when Qt
    // asks for the area to repaint, in its parent's; the shape is in the
    // widget's own, so it moves with the box's corner.
    QRectF out = rect;
    for (const BoxShadow& s : m_shadows) {
        const qreal e = shadowExtent(s.blurRadius) + 1;
        out |= m_shape.translated(rect.topLeft() + s.offset).adjusted(-e, -e, e, e);
    }
    if (m_scale != 1 || !m_shift.isNull()) {
        const QPointF c = rect.center();
        QTransform t;
        t.translate(c.x() + m_shift.x(), c.y() + m_shift.y());
        t.scale(m_scale, m_scale);
        t.translate(-c.x(), -c.y());
        out = t.mapRect(out).adjusted(-1, -1, 1, 1);
    }
    return out;
}

void DecorationEffect::draw(QPainter* painter)
{
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    if (m_opacity <= 0)
        return;
    const auto paintShadows = [&](QPainter* p) {
        for (const BoxShadow& s : m_shadows)
            paintBoxShadow(*p, m_shape, m_radius, s.color, s.offset, s.blurRadius);
    };
    if (isIdentity()) {
        // Only shadows: the widget paints itself as it would without us
        // (Qt keeps no picture of a widget's source between paints).
        paintShadows(painter);
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    const QPointF c = bounds.center();
    painter->translate(c.x() + m_shift.x(), c.y() + m_shift.y());
    painter->scale(m_scale, m_scale);
    painter->translate(-c.x(), -c.y());
    if (m_scale != 1)
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
    paintShadows(painter);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

DecorationEffect* decorationOf(QWidget* widget)
{
    if (auto* e = qobject_cast<DecorationEffect*>(widget->graphicsEffect()))
        return e;
    auto* e = new DecorationEffect(widget);
    widget->setGraphicsEffect(e);
    return e;
}

void dropDecorationIfIdle(QWidget* widget)
{
    auto* e = qobject_cast<DecorationEffect*>(widget->graphicsEffect());
    if (e && e->isIdentity() && !e->hasShadows())
        widget->setGraphicsEffect(nullptr);
}
