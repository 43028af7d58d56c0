/*
 * Draws a spinner as a pure function of time, so one clock value gives the whole picture and no
 * state is kept between frames. The widget feeds it from a repeating clock that starts when it is
 * shown and stops when it is hidden by the program.
 */
#include "kit/controls/circular_progress.h"
#include "kit/motion/animation.h"

#include <QPainter>
#include <cmath>

void paintIndeterminateSpinner(QPainter& painter, const QRectF& box, const QColor& colour, qreal stroke, qreal t)
{
    static const QEasingCurve fastOutSlowIn = Motion::cubic(0.4, 0, 0.2, 1);
    // Splits the period into four cycles: t = 0.375 gives 1.5, so index 1 and phase 0.5.
    const qreal cycles = std::clamp<qreal>(t, 0, 1) * 4;
    const qreal index = std::floor(cycles);
    const qreal phase = cycles - index;
    // The head runs in the first half of a cycle and the tail catches up in the second. At phase
    // 0.5 the arc is at its longest, 290 degrees; at either end of the cycle it is down to the
    // minimum of 2.
    const qreal head = fastOutSlowIn.valueForProgress(std::min<qreal>(1, phase * 2));
    const qreal tail = fastOutSlowIn.valueForProgress(std::max<qreal>(0, phase * 2 - 1));
    constexpr qreal arc = 290;
    // A full period turns a whole number of times: 4 x 290 + 640 = 1800 degrees.
    const qreal rotation = t * 640;
    // Starts at twelve o'clock. A cycle ends with the tail at 290 and the next begins with one
    // more index and the tail at 0, so the arc does not jump.
    const qreal start = -90 + rotation + index * arc + tail * arc;
    const qreal sweep = std::max<qreal>(2, (head - tail) * arc);
    // The pen is centred on the arc, so half a stroke is taken off each side to keep the line's
    // width inside: a 36 px box with stroke 4 gives a 32 px circle.
    const qreal side = std::min(box.width(), box.height()) - stroke;
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::SquareCap));
    painter.setBrush(Qt::NoBrush);
    // QPainter counts angles counter-clockwise from three o'clock in 1/16 degrees.
    painter.drawArc(r, int(std::lround(-start * 16)), int(std::lround(-sweep * 16)));
    painter.restore();
}

CircularProgress::CircularProgress(const QColor& colour, qreal stroke, int diameter, QWidget* parent)
    : QWidget(parent), m_colour(colour), m_stroke(stroke), m_diameter(diameter), m_clock(new AnimationClock(this, kSpinnerPeriodMs))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_clock, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
}

void CircularProgress::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void CircularProgress::setStroke(qreal stroke)
{
    m_stroke = stroke;
    update();
}

QSize CircularProgress::sizeHint() const
{
    return QSize(m_diameter, m_diameter);
}

void CircularProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintIndeterminateSpinner(p, QRectF(rect()), m_colour, m_stroke, m_clock->value());
}

void CircularProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After a minimised window is restored the clock may still be running; repeating it again
    // would restart the turn.
    if (!m_clock->isRunning())
        m_clock->repeat();
}

void CircularProgress::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window hides its widgets too: the driver holds the turn
    // where it stands, to go on from there when the window is restored.
    if (!event->spontaneous())
        m_clock->stop();
}
