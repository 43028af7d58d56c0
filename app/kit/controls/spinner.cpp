/*
 * Paints a busy indicator driven by two repeating clocks, one for the turn of the whole drawing
 * and one for the arc's own cycle. Only the turn clock asks for repaints; the arc's value is read
 * during them, so the turn clock must keep running for the arc to move.
 */
#include "kit/controls/spinner.h"
#include "kit/motion/animation.h"
#include "kit/controls/circular_progress.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <cmath>

Spinner::Spinner(qreal size, QWidget* parent)
    : QWidget(parent), m_size(size), m_turn(new AnimationClock(this, kTurnMs)),
      m_arc(new AnimationClock(this, kSpinnerPeriodMs))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    connect(m_turn, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    m_turn->repeat();
    m_arc->repeat();
}

QSize Spinner::sizeHint() const
{
    const int s = int(std::ceil(m_size));
    return {s, s};
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // Moves the origin to the centre and back, so the rotation does not swing the drawing around
    // the top left corner.
    p.translate(c);
    p.rotate(turnAngle(m_turn->value()));
    p.translate(-c);
    // The faint track, then the arc over it.
    const QRectF box(rect());
    // A pen draws half its width outside the outline, so the diameter gives up one stroke: 40 -
    // 3.5 = 36.5 keeps the track inside the box.
    const qreal side = std::min(box.width(), box.height()) - kStroke;
    p.setPen(QPen(whiteAt(0.12), kStroke));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
    paintIndeterminateSpinner(p, box, Palette::brandRed, kStroke, m_arc->value());
}
