#include "kit/controls/pulsing_dot.h"
#include "kit/motion/animation.h"
#include "kit/paint/blur.h"
#include "kit/tokens/tokens.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <cmath>

namespace {
// Paints the dot with its halo and glow, which reach past the widget's own
// size x size box (up to 18 x 18 around its centre).
class DotPainter : public QGraphicsEffect
{
public:
    explicit DotPainter(PulsingDot* dot) : QGraphicsEffect(dot), m_dot(dot) {}

    QRectF boundingRectFor(const QRectF& rect) const override
    {
        // The halo grows to three times the dot; the glow reaches past the dot.
        const qreal size = m_dot->dotSize();
        const qreal e = std::max({qreal(PulsingDot::kPaintExtent), 3 * size, size + 2 * shadowExtent(6)});
        return QRectF(rect.center().x() - e / 2, rect.center().y() - e / 2, e, e);
    }

protected:
    void draw(QPainter* painter) override
    {
        const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPointF c = box.center();
        const qreal size = m_dot->dotSize();
        const QColor color = m_dot->color();
        const qreal t = m_dot->clock()->value();
        const qreal halo = PulsingDot::haloDiameter(size, t);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(color, PulsingDot::haloOpacity(t) * color.alphaF()));
        painter->drawEllipse(c, halo / 2, halo / 2);
        const QRectF dot(c.x() - size / 2, c.y() - size / 2, size, size);
        paintBoxShadow(*painter, dot, size / 2, color, QPointF(0, 0), 6);
        painter->setBrush(color);
        painter->drawEllipse(dot);
        painter->restore();
    }

private:
    PulsingDot* m_dot;
};
} // namespace

qreal PulsingDot::haloDiameter(qreal size, qreal t)
{
    return size + 2 * size * Motion::standardCurve().valueForProgress(t);
}

qreal PulsingDot::haloOpacity(qreal t)
{
    return (1 - Motion::standardCurve().valueForProgress(t)) * 0.45;
}

PulsingDot::PulsingDot(const QColor& color, qreal size, QWidget* parent)
    : QWidget(parent), m_color(color), m_size(size), m_clock(new AnimationClock(this, kCycleMs))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    auto* painter = new DotPainter(this);
    setGraphicsEffect(painter);
    connect(m_clock, &AnimationClock::valueChanged, painter, &QGraphicsEffect::update);
    m_clock->repeat();
}

QSize PulsingDot::sizeHint() const
{
    const int s = int(std::ceil(m_size));
    return {s, s};
}

void PulsingDot::paintEvent(QPaintEvent*)
{
    // Everything is painted by the effect, past the widget's own box.
}
