/*
 * Implements a slider with one or two thumbs over a numeric range. Mouse positions become snapped
 * values in valueAt(), moveThumb() stores them and reports through onChanged, and painting maps
 * the values back with xOf(). The low value never passes the high one, and with a single thumb
 * both hold the same number. m_drag names the thumb being dragged, or is -1 when there is none.
 */
#include "catalogue/search/filter_slider.h"

#include "kit/paint/paint_helpers.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kSide = 14;   // room at either end for a thumb
constexpr qreal kThumb = 20;
constexpr qreal kTrack = 4;
constexpr qreal kLabelRoom = 24;
constexpr int kHeight = 56;
} // namespace

// A maximum below the minimum is raised to it, so later clamps get a valid range. Two thumbs start
// at the two ends, a single one at the minimum.
FilterSlider::FilterSlider(double min, double max, double step, bool twoThumbs, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_min(min), m_max(std::max(min, max)), m_step(step), m_two(twoThumbs), m_colour(colour),
      m_low(min), m_high(twoThumbs ? std::max(min, max) : min)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize FilterSlider::sizeHint() const
{
    return {240, kHeight};
}

QSize FilterSlider::minimumSizeHint() const
{
    return {120, kHeight};
}

void FilterSlider::setValues(double low, double high)
{
    // Values set from outside are dropped during a drag so that they don't pull the thumb from
    // under the pointer.
    if (isDragging())
        return;
    m_low = std::clamp(low, m_min, m_max);
    // The low value wins a conflict: in a range of 0 to 10, setting 8 and 3 gives 8 and 8.
    m_high = m_two ? std::clamp(high, m_low, m_max) : m_low;
    update();
}

double FilterSlider::snapped(double value) const
{
    const double v = std::clamp(value, m_min, m_max);
    // Steps are counted from the minimum, not from zero: with a minimum of 1 and a step of 0.5,
    // 7.3 is 12.6 steps, rounds to 13 and gives 7.5. A step of 0 or less turns snapping off.
    return m_step > 0 ? std::clamp(m_min + std::round((v - m_min) / m_step) * m_step, m_min, m_max) : v;
}

// The track runs in the widget's direction (a left-to-right slider from
// left to right whatever the reading direction).
qreal FilterSlider::xOf(double value) const
{
    const qreal span = width() - 2 * kSide;
    // An empty range puts the thumb at the start instead of dividing by zero.
    const qreal along = (m_max > m_min ? (value - m_min) / (m_max - m_min) : 0) * span;
    return layoutDirection() == Qt::RightToLeft ? width() - kSide - along : kSide + along;
}

double FilterSlider::valueAt(qreal x) const
{
    const qreal span = std::max<qreal>(1, width() - 2 * kSide);
    const qreal along = layoutDirection() == Qt::RightToLeft ? width() - kSide - x : x - kSide;
    return snapped(m_min + along / span * (m_max - m_min));
}

// A thumb stops at the other one instead of pushing it or swapping with it. onChanged runs even if
// the snapped value is the same as before.
void FilterSlider::moveThumb(int thumb, double value)
{
    const double v = snapped(value);
    if (m_two && thumb == 1)
        m_high = std::max(v, m_low);
    else if (m_two)
        m_low = std::min(v, m_high);
    else
        m_low = m_high = v;
    update();
    if (onChanged)
        onChanged(m_low, m_high);
}

void FilterSlider::mousePressEvent(QMouseEvent* event)
{
    const qreal x = event->position().x();
    // When both thumbs share a value, distance can't choose: a press below it takes the low thumb,
    // any other the high one. Otherwise the nearer thumb is taken, and the low one on a tie.
    if (m_two)
        m_drag = m_low == m_high ? (valueAt(x) < m_low ? 0 : 1) : (std::abs(x - xOf(m_low)) <= std::abs(x - xOf(m_high)) ? 0 : 1);
    else
        m_drag = 0;
    const int thumb = m_drag;
    // m_drag stays at -1 while the press makes its own move and calls onChanged; the drag starts
    // only after that.
    m_drag = -1;
    moveThumb(thumb, valueAt(x));
    m_drag = thumb;
}

void FilterSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag < 0)
        return;
    const int thumb = m_drag;
    moveThumb(thumb, valueAt(event->position().x()));
}

void FilterSlider::mouseReleaseEvent(QMouseEvent*)
{
    m_drag = -1;
}

void FilterSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The labels take the top 24 px and the track is centred in the rest: at a height of 56, cy is
    // 40.
    const qreal cy = kLabelRoom + (height() - kLabelRoom) / 2.0;
    const QRectF track(kSide, cy - kTrack / 2, width() - 2 * kSide, kTrack);
    fillRounded(p, track, Radius::pill, whiteAt(0.12));
    const qreal a = m_two ? xOf(m_low) : xOf(m_min);
    const qreal b = m_two ? xOf(m_high) : xOf(m_low);
    // In right-to-left b lies left of a, hence the minimum and the absolute width.
    fillRounded(p, QRectF(std::min(a, b), track.top(), std::abs(b - a), kTrack), Radius::pill, m_colour);

    const QList<double> values = m_two ? QList<double>{m_low, m_high} : QList<double>{m_low};
    for (double v : values) {
        const qreal x = xOf(v);
        p.setPen(Qt::NoPen);
        p.setBrush(blackAt(0.35));
        p.drawEllipse(QPointF(x, cy + 1.5), kThumb / 2, kThumb / 2);
        p.setBrush(m_colour);
        p.drawEllipse(QPointF(x, cy), kThumb / 2, kThumb / 2);
        p.setBrush(Palette::white);
        p.drawEllipse(QPointF(x, cy), kThumb / 5, kThumb / 5);
        if (label) {
            TextBlock text(label(v), textStyle(12, 700, Palette::textPrimary));
            const qreal w = text.naturalWidth() + 2;
            // Keeps the label inside the widget near the ends: a 40 px label for a thumb at 14
            // would start at -6 and is moved to 0. The inner maximum keeps the bounds in order if
            // the label is wider than the widget.
            const qreal left = std::clamp<qreal>(x - w / 2, 0, std::max<qreal>(0, width() - w));
            text.paint(p, QRectF(left, 0, w, kLabelRoom));
        }
    }
}
