/*
 * Paints a card whose raised look follows one animated value, the lift, which goes to 1 while the
 * card is highlighted and has an action, and back to 0 otherwise. A state change gives the lift a
 * new target, and its steps shift the card through a graphics effect, set the shadow and repaint.
 * Painting reads the same value for the sheen and the plain border.
 */
#include "kit/controls/hover_card.h"
#include "kit/paint/decoration_effect.h"
#include "kit/paint/paint_helpers.h"
#include "kit/paint/shadow_underlay.h"

#include <QPainter>

HoverCard::HoverCard(QWidget* child, std::function<void()> onTap, const QMargins& padding, qreal radius, QWidget* parent)
    : Pressable(parent), m_radius(radius), m_lift(this, 0.0, [this] { applyLift(); })
{
    setHoverScale(1);
    setRingRadius(Radius::control);
    if (child)
        setContent(child, padding);
    setOnTap(std::move(onTap));
}

void HoverCard::setContent(QWidget* child, const QMargins& padding)
{
    setChild(child, padding);
}

void HoverCard::setOnTap(std::function<void()> onTap)
{
    // Tested before the move below, after which the callback can no longer be relied on.
    setPressScale(onTap ? 0.985 : 1.0);
    Pressable::setOnTap(std::move(onTap));
    // Gaining or losing an action changes isLifted() without any pointer movement, so the lift
    // gets its target again.
    pressableStateChanged();
}

void HoverCard::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void HoverCard::setAccented(bool accented)
{
    m_accented = accented;
    update();
}

void HoverCard::setAccentColor(const QColor& color)
{
    m_accent = color;
    update();
}

void HoverCard::pressableStateChanged()
{
    m_lift.animateTo(isLifted() ? 1.0 : 0.0, hoverDurationMs, Motion::standardCurve());
    applyLift();
}

void HoverCard::applyLift()
{
    const qreal t = m_lift.value();
    auto* e = qobject_cast<DecorationEffect*>(graphicsEffect());
    // At rest the shadow and shift are removed, not just faded, so that the effect can be
    // released.
    if (t <= 0.001) {
        clearShadowsOf(this);
        if (e) {
            e->setShift({});
            releaseDecorationIfIdle();
        }
    } else {
        // At t = 0.5 the card sits 1 pixel higher and its shadow has an alpha of 0.225.
        decoration()->setShift(QPointF(0, -2 * t));
        shadowOf(this)->setShadows(QRectF(rect()), m_radius, {BoxShadow{blackAt(0.45 * t), QPointF(0, 10), 24}});
    }
    update();
}

void HoverCard::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    // The shadow is set from rect(), so a lifted card must set it again for its new size.
    if (m_lift.value() > 0.001)
        applyLift();
}

void HoverCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal t = m_lift.value();
    const QRectF box = QRectF(rect());
    if (m_accented)
        fillRounded(p, box, m_radius, withAlpha(m_accent, 0.10));
    fillRounded(p, box, m_radius, sheenGradient(1 + 0.6 * t));
    const QColor border = m_accented ? withAlpha(m_accent, 0.45) : whiteAt(0.08 + 0.10 * t);
    strokeRounded(p, box, m_radius, border, 1);
}
