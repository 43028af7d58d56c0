/*
 * Shows a short animated mark for a seek step. follow() compares a counter with the last one seen
 * and calls play() on a change, which restarts the clock; the clock's value changes then drive the
 * repaints. The sign of the stored seconds picks the side and the icon, while scale and opacity
 * are pure functions of the clock's value.
 */
#include "playback/player/screen/seek_ripple.h"

#include "core/base/digits.h"
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
constexpr qreal kCircle = 110;
} // namespace

SeekRipple::SeekRipple(QWidget* parent) : QWidget(parent), m_clock(new AnimationClock(this, kDurationMs))
{
    setObjectName(QStringLiteral("SeekRipple"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal SeekRipple::scaleAt(qreal t)
{
    // The scale runs from 0.8 at t = 0 to 1 at t = 1/3, about 233 ms in, and stays there because
    // the progress is capped at 1.
    static const QEasingCurve e = Motion::cubic(0, 0, 0.58, 1);
    return 0.8 + 0.2 * e.valueForProgress(std::min<qreal>(1, 3 * t));
}

qreal SeekRipple::opacityAt(qreal t)
{
    static const QEasingCurve e = Motion::cubic(0, 0, 0.58, 1);
    static const QEasingCurve g = Motion::cubic(0.42, 0, 1, 1);
    const qreal ev = e.valueForProgress(std::min<qreal>(1, 3 * t));
    const qreal gv = g.valueForProgress(std::clamp<qreal>((t - 0.55) / 0.45, 0, 1));
    // The product joins both fades: ev has reached 1 by t = 1/3 and gv stays 0 until t = 0.55, so
    // the ripple is fully opaque in between and gone at t = 1.
    return (1 - gv) * ev;
}

void SeekRipple::play(int seconds)
{
    m_seconds = seconds;
    // Zero cancels a running ripple and leaves the clock at its end value, where the opacity is 0.
    if (seconds == 0) {
        m_clock->stop();
        m_clock->setValue(1);
    } else {
        m_clock->forward(0);
    }
    update();
}

void SeekRipple::follow(int counter, int seconds)
{
    // The counter, not the seconds, tells steps apart, so two equal steps in a row each restart
    // the ripple, while repeated calls with the same counter leave it running.
    if (counter == m_counter)
        return;
    m_counter = counter;
    play(seconds);
}

QRectF SeekRipple::circleRect() const
{
    // Absolute sides: forward steps on the right, backward ones on the left.
    const qreal cx = width() * (m_seconds > 0 ? 0.8 : 0.2);
    // In a widget 1000 px wide, a forward step centres the circle at x = 800, spanning 745 to 855.
    return QRectF(cx - kCircle / 2, height() / 2.0 - kCircle / 2, kCircle, kCircle);
}

void SeekRipple::paintEvent(QPaintEvent*)
{
    if (m_seconds == 0)
        return;
    const qreal t = m_clock->value();
    const qreal opacity = opacityAt(t);
    if (opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    const QRectF circle = circleRect();
    // Moving the origin to the centre and back makes the scaling grow from the circle's middle;
    // the icon and label scale along with it.
    painter.translate(circle.center());
    painter.scale(scaleAt(t), scaleAt(t));
    painter.translate(-circle.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(blackAt(0.35));
    painter.drawEllipse(circle);
    TextBlock label;
    label.setText(formatPersianDigits(std::abs(m_seconds)) + QStringLiteral(" ثانیه"));
    label.setStyle(textStyle(12, 600, Palette::white));
    label.setAlign(TextAlign::center);
    const QSizeF ls = label.sizeFor(circle.width());
    const qreal total = 36 + 2 + ls.height();
    const qreal top = circle.center().y() - total / 2;
    paintIcon(painter, QRectF(circle.center().x() - 18, top, 36, 36),
              Icon(m_seconds > 0 ? "fast_forward" : "fast_rewind"), 36, Palette::white, Qt::LeftToRight);
    label.paint(painter, QRectF(circle.left(), top + 38, circle.width(), ls.height()));
}
