/*
 * Fills a rounded box with a gradient whose light band moves with a repeating clock. Each tick of
 * the clock asks for a repaint, and paintEvent() builds the gradient for the clock's current
 * value. The clock is the widget's own until shareClock() replaces it with one owned elsewhere.
 * Both gradient colours are mixed to opaque ones first, so what lies behind the bar does not show
 * through its fill.
 */
#include "kit/controls/skeleton.h"
#include "kit/motion/animation.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// `top` drawn over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom)
{
    // Mixes each channel by the alpha of `top`: white at 0.07 over a channel of 0.10 gives 0.07 +
    // 0.10 * 0.93 = 0.163.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a), 1.0);
}
} // namespace

QColor Skeleton::defaultTint()
{
    return Palette::surfaceRaised;
}

QColor Skeleton::baseColor(const QColor& color)
{
    return over(withAlpha(color, 0.12), Palette::surface);
}

QColor Skeleton::highlightColor(const QColor& color)
{
    return over(whiteAt(0.07), baseColor(color));
}

QLinearGradient Skeleton::shimmerGradient(const QColor& color, const QSizeF& size, qreal t)
{
    // Alignments (-1..1 across the box) from (3t - 2, -0.3) to (3t, 0.3).
    auto at = [&](qreal ax, qreal ay) { return QPointF((ax + 1) / 2 * size.width(), (ay + 1) / 2 * size.height()); };
    // The band's middle lies at 3t - 1. In a box 200 wide that is x = 0 at t = 0, 150 at t = 0.5
    // and 300 at t = 1, so the band has left the box before the cycle starts over.
    QLinearGradient g(at(3 * t - 2, -0.3), at(3 * t, 0.3));
    const QColor base = baseColor(color);
    g.setColorAt(0.35, base);
    g.setColorAt(0.5, highlightColor(color));
    g.setColorAt(0.65, base);
    g.setSpread(QGradient::PadSpread);
    return g;
}

Skeleton::Skeleton(const QColor& color, qreal radius, QWidget* parent)
    : QWidget(parent), m_color(color), m_radius(radius), m_clock(new AnimationClock(this, kCycleMs))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    m_clock->repeat();
}

AnimationClock* Skeleton::clock() const
{
    return m_clock;
}

void Skeleton::shareClock(AnimationClock* clock)
{
    if (!clock || clock == m_clock)
        return;
    // Deleting the own clock also ends its connection to update(). The new clock is not started
    // here, so it must already be running.
    delete m_clock;
    m_clock = clock;
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
}

void Skeleton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Limits the radius to half the shorter side: a box 100 by 20 with radius 18 gets 10.
    const qreal r = std::min(m_radius, std::min(box.width(), box.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    // The guarded pointer turns null when a shared clock is destroyed by its owner; the bar then
    // paints as at t = 0.
    p.fillPath(path, shimmerGradient(m_color, box.size(), m_clock ? m_clock->value() : 0));
}
