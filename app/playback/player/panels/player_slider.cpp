#include "playback/player/panels/player_slider.h"

#include "kit/tokens/tokens.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

PlayerSlider::PlayerSlider(QWidget* parent) : QWidget(parent)
{
    setLayoutDirection(Qt::LeftToRight);
    setCursor(Qt::PointingHandCursor);
}

void PlayerSlider::setRange(double minimum, double maximum, int divisions)
{
    m_min = minimum;
    m_max = std::max(maximum, minimum);
    m_divisions = std::max(0, divisions);
    update();
}

void PlayerSlider::setValue(double value)
{
    value = std::clamp(value, m_min, m_max);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

double PlayerSlider::valueAt(qreal x) const
{
    const qreal span = std::max<qreal>(1, width() - 2 * inset());
    double t = std::clamp((x - inset()) / span, 0.0, 1.0);
    if (m_divisions > 0)
        t = std::round(t * m_divisions) / m_divisions;
    return m_min + (m_max - m_min) * t;
}

void PlayerSlider::changeTo(qreal x)
{
    const double v = valueAt(x);
    setValue(v);
    if (m_onChange)
        m_onChange(v);
}

void PlayerSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    changeTo(event->position().x());
    event->accept();
}

void PlayerSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        changeTo(event->position().x());
    event->accept();
}

void PlayerSlider::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void PlayerSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal span = std::max<qreal>(1, width() - 2 * inset());
    const qreal t = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    const qreal cy = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(whiteAt(0.25));
    painter.drawRoundedRect(QRectF(inset(), cy - 2, span, 4), 2, 2);
    painter.setBrush(Palette::brandRed);
    painter.drawRoundedRect(QRectF(inset(), cy - 2, span * t, 4), 2, 2);
    painter.setBrush(Palette::white);
    painter.drawEllipse(QPointF(inset() + span * t, cy), 7, 7);
}
