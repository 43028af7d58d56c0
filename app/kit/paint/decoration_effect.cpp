/*
 * Draws a widget through a picture of itself, faded, scaled and shifted. The setters skip
 * unchanged values, then request a repaint and let the shadow underlay follow; draw() applies the
 * current values. decorationOf() installs the effect on a widget and dropDecorationIfIdle()
 * removes it once the transform is back to identity.
 */
#include "kit/paint/decoration_effect.h"
#include "kit/paint/shadow_underlay.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

DecorationEffect::DecorationEffect(QObject* parent) : QGraphicsEffect(parent) {}

void DecorationEffect::changed()
{
    update();
    if (ShadowUnderlay* u = existingShadowOf(qobject_cast<QWidget*>(parent())))
        u->follow();
}

void DecorationEffect::setOpacity(qreal opacity)
{
    opacity = std::clamp<qreal>(opacity, 0, 1);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    changed();
}

void DecorationEffect::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // Qt must learn of the new bounds, or parts drawn outside the old ones could be clipped or
    // left behind; opacity moves nothing and skips this.
    updateBoundingRect();
    changed();
}

void DecorationEffect::setShift(QPointF shift)
{
    if (shift == m_shift)
        return;
    m_shift = shift;
    updateBoundingRect();
    changed();
}

void DecorationEffect::setHoldsPicture(bool hold)
{
    m_holds = hold;
    // Releases the picture, so the next draw renders the widget afresh.
    if (!hold)
        m_held = QPixmap();
}

bool DecorationEffect::isIdentity() const
{
    return m_opacity >= 1 && m_scale == 1 && m_shift.isNull();
}

QRectF DecorationEffect::boundingRectFor(const QRectF& rect) const
{
    if (m_scale == 1 && m_shift.isNull())
        return rect;
    const QPointF c = rect.center();
    QTransform t;
    t.translate(c.x() + m_shift.x(), c.y() + m_shift.y());
    t.scale(m_scale, m_scale);
    t.translate(-c.x(), -c.y());
    // A 100 x 40 rect at the origin, scaled 1.1 and shifted by (0, -4), spans -5..105 by -6..38;
    // the extra pixel leaves room for smoothed edges.
    return t.mapRect(rect).adjusted(-1, -1, 1, 1);
}

void DecorationEffect::draw(QPainter* painter)
{
    // Nothing to draw (a box of no size makes no picture).
    if (m_opacity <= 0 || sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect().isEmpty())
        return;
    // Always from a picture: a widget painting straight through an effect
    // that sits inside another effect's picture is drawn by two painters at once.
    QPoint offset;
    QPixmap picture;
    const QRect box = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
    // The first draw under a hold fills the picture; different bounds replace it, while content
    // changes alone do not.
    if (m_holds && !m_held.isNull() && m_heldBounds == box) {
        picture = m_held;
        offset = m_heldOffset;
    } else {
        picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (m_holds) {
            m_held = picture;
            m_heldOffset = offset;
            m_heldBounds = box;
        }
    }
    if (isIdentity()) {
        painter->drawPixmap(offset, picture);
        return;
    }
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    const QPointF c = bounds.center();
    // Read from the last call up: the centre goes to the origin, is scaled there, then returns
    // with the shift added, matching boundingRectFor().
    painter->translate(c.x() + m_shift.x(), c.y() + m_shift.y());
    painter->scale(m_scale, m_scale);
    painter->translate(-c.x(), -c.y());
    if (m_scale != 1)
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

DecorationEffect* decorationOf(QWidget* widget)
{
    if (auto* e = qobject_cast<DecorationEffect*>(widget->graphicsEffect()))
        return e;
    auto* e = new DecorationEffect(widget);
    // The widget takes ownership, and any effect of another type it had is deleted.
    widget->setGraphicsEffect(e);
    return e;
}

void dropDecorationIfIdle(QWidget* widget)
{
    auto* e = qobject_cast<DecorationEffect*>(widget->graphicsEffect());
    // This deletes the effect, so pointers obtained from decorationOf() must not be used
    // afterwards.
    if (e && e->isIdentity())
        widget->setGraphicsEffect(nullptr);
}
