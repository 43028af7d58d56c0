/*
 * Draws an arc that turns as a whole while its ends move, each motion driven by its own repeating
 * clock. Only m_turn asks for repaints; m_arc is simply read during them.
 */
#include "kit/spinner.h"
#include "kit/animation.h"
#include "kit/progress_indicator.h"
#include "kit/tokens.h"

#include <QPainter>
#include <cmath>

Spinner::Spinner(qreal size, QWidget* parent)
    : QWidget(parent), m_size(size), m_turn(new AnimationClock(this, kTurnMs)),
      m_arc(new AnimationClock(this, CircularProgress::kCycleMs))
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
    // Moving the centre to the origin and back makes the rotation turn about the middle.
    p.translate(c);
    p.rotate(turnAngle(m_turn->value()));
    p.translate(-c);
    // The clock's value is scaled to milliseconds, the unit the arc painter takes.
    const qint64 elapsed = qint64(std::llround(m_arc->value() * CircularProgress::kCycleMs));
    paintIndeterminateArc(p, QRectF(rect()), kStroke, Palette::brandRed, whiteAt(0.12), true, elapsed);
}
