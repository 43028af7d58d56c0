/*
 * Paints a gradient-filled rounded square with a white icon on it, and passes its glow to a
 * separate shadow object. That object is given the square again whenever the colour, the badge
 * size or the widget's size changes. The glow and the fill work out the same square and corner
 * radius separately, so a change to one must be made to the other.
 */
#include "kit/paint/icon_badge.h"

#include "kit/paint/paint_helpers.h"
#include "kit/paint/shadow_underlay.h"

#include <QPainter>
#include <cmath>

IconBadge::IconBadge(const Icon& icon, const QColor& color, qreal size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(color), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateShadow();
}

void IconBadge::setIcon(const Icon& icon)
{
    m_icon = icon;
    update();
}

void IconBadge::setColor(const QColor& color)
{
    m_color = color;
    updateShadow();
    update();
}

void IconBadge::setBadgeSize(qreal size)
{
    m_size = size;
    updateGeometry();
    updateShadow();
    update();
}

QSize IconBadge::sizeHint() const
{
    const int s = int(std::ceil(m_size));
    return QSize(s, s);
}

void IconBadge::updateShadow()
{
    // Centred, as the widget can be larger than the badge: 40 in a width of 48 starts at 4.
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    shadowOf(this)->setShadows(square, 0.3 * m_size, {BoxShadow{withAlpha(m_color, 0.35), QPointF(0, 4), 14}});
}

void IconBadge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateShadow();
}

void IconBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    fillRounded(p, square, 0.3 * m_size, panelGradient(m_color, layoutDirection()));
    paintIcon(p, square, m_icon, 0.5 * m_size, Palette::white, layoutDirection());
}
