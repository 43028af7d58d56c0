#include "catalogue/hero/hero_slide.h"

#include "catalogue/hero/hero_layout.h"
#include "core/base/origin.h"
#include "kit/media/backdrop_image.h"
#include "kit/motion/animation.h"

#include <QPainter>

const QColor HeroSlide::kPlaceholder(0x2B, 0x2E, 0x3B);

HeroSlide::HeroSlide(const Title& slide, AnimationClock* timer, QWidget* parent)
    : QWidget(parent)
    , m_titleId(slide.id)
    , m_timer(timer)
    , m_backdrop(new BackdropImageLayer(fullImageUrl(slide.posterUrl.value_or(QString())), kPlaceholder, this, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_backdrop, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
}

void HeroSlide::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    disconnect(m_tick);
    if (current && m_timer)
        m_tick = connect(m_timer, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    update();
}

void HeroSlide::setParallax(qreal offset)
{
    if (qFuzzyCompare(offset + 1, m_parallax + 1))
        return;
    m_parallax = offset;
    update();
}

qreal HeroSlide::zoom() const
{
    if (!m_current || !m_timer)
        return 1;
    return 1 + HeroMeasure::kZoom * Motion::easeOut().valueForProgress(m_timer->value());
}

void HeroSlide::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kPlaceholder);
    const QRectF box = rect();
    const qreal s = zoom();
    p.translate(box.center() + QPointF(0, m_parallax));
    p.scale(s, s);
    p.translate(-box.center());
    m_backdrop->paint(p, box);
}
