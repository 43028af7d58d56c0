/*
 * Paints a white gradient whose position follows one animated value. Changing the active state
 * sends that value towards 1 or 0, and each step asks for a repaint that reads it again.
 */
#include "library/playlists/hover_sheen.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
constexpr qreal kBandAlpha = 0.08;
constexpr qreal kBandShare = 0.35;   // of the box's width
} // namespace

HoverSheen::HoverSheen(QWidget* parent)
    : QWidget(parent), m_progress(this, 0.0, [this] { update(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void HoverSheen::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_progress.animateTo(active ? 1.0 : 0.0, kSweepMs, Motion::easeInOut());
}

void HoverSheen::paintEvent(QPaintEvent*)
{
    const qreal t = m_progress.value();
    // Both ends are resting states with the band out of sight, so nothing is painted.
    if (t <= 0 || t >= 1)
        return;
    QPainter p(this);
    const qreal band = width() * kBandShare;
    // The band's centre starts one band before the box and ends past it by the height plus one
    // band. For 200 by 100 the band is 70 and the span 440, so the centre runs from -70 to 370.
    const qreal span = width() + height() + 2 * band;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal along = -band + t * span;
    const qreal x = rtl ? width() - along : along;
    QLinearGradient g(QPointF(x - band, 0), QPointF(x + band, height() * 0.6));
    g.setColorAt(0, whiteAt(0));
    g.setColorAt(0.5, whiteAt(kBandAlpha));
    g.setColorAt(1, whiteAt(0));
    p.fillRect(rect(), g);
}
