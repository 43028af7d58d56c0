/*
 * Renders the leaving widget into a pixmap while constructing, then paints that pixmap with
 * falling opacity as the clock runs from 0 to 1. Each clock step requests a repaint, and
 * paintEvent() reads opacity() afresh. The end of the run schedules the deletion.
 */
#include "kit/motion/fade_out_ghost.h"

#include <QPainter>

#include <algorithm>

namespace {
// The view and its children over a transparent ground (grab() would add the window's background).
QPixmap pictureOf(QWidget* view)
{
    const qreal dpr = view->devicePixelRatioF();
    // Sized in device pixels: a 100 x 40 view at ratio 1.5 gives 150 x 60 pixels, still drawn as
    // 100 x 40.
    QPixmap picture(view->size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    if (!view->size().isEmpty())
        view->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}
} // namespace

FadeOutGhost::FadeOutGhost(QWidget* leaving, QWidget* parent, int durationMs, const QEasingCurve& curve,
                           qreal startOpacity)
    : QWidget(parent), m_picture(pictureOf(leaving)), m_start(std::clamp<qreal>(startOpacity, 0, 1)),
      m_clock(new AnimationClock(this, durationMs))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(QRect(leaving->mapTo(parent, QPoint(0, 0)), leaving->size()));
    m_clock->setCurve(curve);
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    // Deferred, since the clock emitting this signal is a child that deletion would destroy too.
    connect(m_clock, &AnimationClock::finished, this, &QObject::deleteLater);
    show();
    if (durationMs <= 0 || m_start <= 0) {
        hide();
        deleteLater();
        return;
    }
    m_clock->forward(0);
}

qreal FadeOutGhost::opacity() const
{
    // With start 0.8, curved value 0.25 and outer factor 0.5 this gives 0.8 x 0.75 x 0.5 = 0.3.
    return m_start * (1 - m_clock->curvedValue()) * m_outer;
}

void FadeOutGhost::setOuterOpacity(qreal factor)
{
    factor = std::clamp<qreal>(factor, 0, 1);
    // Both sides are raised by 1 because qFuzzyCompare does not work against 0.
    if (qFuzzyCompare(factor + 1, m_outer + 1))
        return;
    m_outer = factor;
    update();
}

void FadeOutGhost::paintEvent(QPaintEvent*)
{
    const qreal o = opacity();
    if (o <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(o);
    painter.drawPixmap(0, 0, m_picture);
}
