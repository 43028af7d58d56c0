/*
 * Draws a row of pills with individually animated widths and handles the pointer over them.
 * setState sets the target widths, and pillBox turns the present widths into boxes. Painting,
 * cursor and taps share those boxes, so what is seen and what is hit agree even during an
 * animation. The timer affects just the fill, through a repaint of the current pill.
 */
#include "catalogue/hero/hero_dots.h"

#include "catalogue/hero/hero_layout.h"
#include "kit/tokens/tokens.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>

HeroDots::HeroDots(AnimationClock* timer, bool compact, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_compact(compact)
    , m_onSelect(std::move(onSelect))
{
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change on hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_timer)
        connect(m_timer, &AnimationClock::valueChanged, this, &HeroDots::timerMoved);
}

void HeroDots::setState(int count, int current)
{
    if (count == m_count && current == m_current)
        return;
    // True for any change of count, a smaller one included.
    const bool grown = count != m_count;
    m_count = count;
    m_current = current;
    // New pills start at the short width, and the resize below drops surplus ones, so m_widths
    // holds exactly one entry per slide.
    while (int(m_widths.size()) < count)
        m_widths.push_back(std::make_unique<Animated<qreal>>(this, kPill, [this] { update(); }));
    m_widths.resize(size_t(count));
    const qreal longPill = m_compact ? kCompactCurrentPill : kCurrentPill;
    // A changed count sets the widths with no duration; a mere change of slide lets the old pill
    // shrink while the new one grows.
    for (int i = 0; i < count; ++i)
        m_widths[size_t(i)]->animateTo(i == current ? longPill : kPill, grown ? 0 : HeroMeasure::kResizeMs,
                                       Motion::standardCurve());
    if (grown)
        updateGeometry();
    update();
}

qreal HeroDots::fill() const
{
    // With no timer, or at its start, 5 % stays filled, so the current pill is never blank.
    return std::clamp(m_timer ? m_timer->value() : 0.0, 0.05, 1.0);
}

qreal HeroDots::pillWidth(int slide) const
{
    return m_widths[size_t(slide)]->value();
}

QSize HeroDots::sizeHint() const
{
    const qreal longPill = m_compact ? kCompactCurrentPill : kCurrentPill;
    // Uses the final widths, not the animated ones, so the widget keeps its size while pills
    // change. Five wide slides need 34 + 4 * 7 + 5 * 6 = 92.
    const qreal w = m_count > 0 ? longPill + (m_count - 1) * kPill + m_count * 2 * kSideRoom : 0;
    return QSize(int(std::ceil(w)), int(kPill + 2 * kVerticalRoom));
}

QRectF HeroDots::pillBox(int slide) const
{
    // Laid out from the start side.
    qreal x = 0;
    for (int i = 0; i < slide; ++i)
        x += pillWidth(i) + 2 * kSideRoom;
    const qreal w = pillWidth(slide) + 2 * kSideRoom;
    QRectF box(x, 0, w, kPill + 2 * kVerticalRoom);
    // Mirrors the box: in a width of 92, a first box 40 wide moves from 0 to 52.
    if (layoutDirection() == Qt::RightToLeft)
        box.moveLeft(width() - x - w);
    return box;
}

void HeroDots::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_count; ++i) {
        const QRectF pill = pillBox(i).adjusted(kSideRoom, kVerticalRoom, -kSideRoom, -kVerticalRoom);
        QPainterPath path;
        path.addRoundedRect(pill, 4, 4);
        p.fillPath(path, whiteAt(0.32));
        if (i == m_current) {
            QRectF bar = pill;
            // Half the time on a 34 wide pill fills 17. Right to left, the bar is moved to the
            // right edge and grows leftward.
            bar.setWidth(pill.width() * fill());
            if (rtl)
                bar.moveRight(pill.right());
            p.save();
            // The bar is a plain rectangle; the clip gives it the pill's rounded ends.
            p.setClipPath(path);
            p.fillRect(bar, Palette::white);
            p.restore();
        }
    }
}

void HeroDots::timerMoved()
{
    // Only the current pill changes with the timer.
    if (m_current >= 0 && m_current < m_count)
        update(pillBox(m_current).toAlignedRect());
}

void HeroDots::mouseMoveEvent(QMouseEvent* event)
{
    bool over = false;
    for (int i = 0; i < m_count && !over; ++i)
        over = pillBox(i).contains(event->position());
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HeroDots::mouseReleaseEvent(QMouseEvent* event)
{
    for (int i = 0; i < m_count; ++i) {
        // Neighbouring boxes touch, so a tap in the visible gap still selects the nearer pill.
        if (pillBox(i).contains(event->position())) {
            if (m_onSelect)
                m_onSelect(i);
            return;
        }
    }
}
