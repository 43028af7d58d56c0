/*
 * Draws one edge arrow and fades it in and out. setShown() switches mouse transparency at once and
 * starts the opacity animation, whose ticks repaint the widget. Side and gradient are worked out
 * at each paint from the reading direction.
 */
#include "catalogue/rows/scroll_arrows.h"

#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal kChevron = 40;
} // namespace

ScrollArrows::ScrollArrows(bool startSide, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_startSide(startSide)
    , m_onTap(std::move(onTap))
    , m_opacity(this, 0.0, [this] { update(); })
{
    setCursor(Qt::PointingHandCursor);
    // Matches m_shown = false, since setShown(false) returns early and would not set it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void ScrollArrows::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    m_opacity.animateTo(shown ? 1.0 : 0.0, Motion::hoverMs);
}

void ScrollArrows::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes this widget receive the release, where the tap is decided.
    event->accept();
}

void ScrollArrows::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the arrow, or after it was hidden during the press, does nothing.
    if (m_shown && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void ScrollArrows::paintEvent(QPaintEvent*)
{
    const qreal opacity = m_opacity.value();
    if (opacity <= 0.001)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity);
    // In left-to-right text the start arrow gives true == false, so it sits at the left; the end
    // arrow gives false == false, so it sits at the right.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Physically right when it is the start edge in right-to-left text or the end edge in left-to-right text.
    const bool atRight = m_startSide == rtl;
    const QRectF box(rect());
    QLinearGradient fade(atRight ? box.topRight() : box.topLeft(), atRight ? box.topLeft() : box.topRight());
    fade.setColorAt(0, withAlpha(Palette::background, 0.85));
    fade.setColorAt(1, withAlpha(Palette::background, 0));
    p.fillRect(box, fade);
    paintIcon(p, box, Icon(m_startSide ? "chevron_left" : "chevron_right"), kChevron, Palette::textPrimary,
              layoutDirection());
}
