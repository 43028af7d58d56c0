/*
 * Keeps item widgets alive only around the current scroll offset. The setters, scrolling, resizing
 * and direction changes all end in relayout(), which deletes widgets outside the window, asks the
 * builder for absent ones and places the rest by itemRect(). The offset counts from the reading
 * start, so item positions and wheel deltas are mirrored for right-to-left text, while the range
 * of built items needs no mirroring. animateTo() and the wheel both move the strip through
 * setOffset(), which clamps and emits offsetChanged.
 */
#include "catalogue/rows/row_strip.h"

#include <QEvent>
#include <QSet>
#include <QWheelEvent>
#include <cmath>

RowStrip::RowStrip(QWidget* parent)
    : QWidget(parent)
    , m_scroll(new AnimationClock(this, 650))
{
    m_scroll->setCurve(Motion::standardCurve());
    connect(m_scroll, &AnimationClock::valueChanged, this, [this] {
        setOffset(lerpValue(m_scrollFrom, m_scrollTo, m_scroll->curvedValue()));
    });
}

void RowStrip::setItems(int count, qreal itemWidth, ItemBuilder builder)
{
    dropAll();
    m_count = std::max(0, count);
    m_itemWidth = itemWidth;
    m_builder = std::move(builder);
    if (m_builder) {
        // The first data leaves m_seen empty, so each index gets firstBuild = true once. From the
        // second call on, -1 is in the set and firstBuild is false for every index.
        if (!m_firstData) {
            m_seen.clear();
            m_seen.insert(-1); // marks the builds of changed data as rebuilds
        }
        m_firstData = false;
    }
    // Clamped directly, so a shorter list that pulls the offset back emits no offsetChanged.
    m_offset = std::clamp(m_offset, 0.0, maxExtent());
    relayout();
}

void RowStrip::setGap(qreal gap)
{
    m_gap = gap;
    relayout();
}

void RowStrip::setInsets(qreal start, qreal end)
{
    m_insetStart = start;
    m_insetEnd = end;
    relayout();
}

void RowStrip::setSpill(qreal spill)
{
    m_spill = spill;
    relayout();
}

void RowStrip::setItemHeight(qreal height)
{
    m_itemHeight = height;
    relayout();
}

qreal RowStrip::contentWidth() const
{
    // Without this case, (m_count - 1) would subtract one gap for an empty row.
    if (m_count < 1)
        return m_insetStart + m_insetEnd;
    return m_insetStart + m_count * m_itemWidth + (m_count - 1) * m_gap + m_insetEnd;
}

qreal RowStrip::maxExtent() const
{
    return std::max(0.0, contentWidth() - width());
}

void RowStrip::setOffset(qreal offset)
{
    offset = std::clamp(offset, 0.0, maxExtent());
    // qFuzzyCompare is relative and useless against 0, hence the + 1 on both sides.
    if (qFuzzyCompare(offset + 1, m_offset + 1))
        return;
    m_offset = offset;
    relayout();
    Q_EMIT offsetChanged(m_offset);
}

void RowStrip::animateTo(qreal target)
{
    // Starts from the present offset, so a call during a running scroll turns to the new target
    // without a jump.
    m_scrollFrom = m_offset;
    m_scrollTo = std::clamp(target, 0.0, maxExtent());
    m_scroll->setDuration(scrollMs);
    m_scroll->forward(0);
}

bool RowStrip::isAnimating() const
{
    return m_scroll->isRunning();
}

QRectF RowStrip::itemRect(int index) const
{
    const qreal fromStart = m_insetStart + index * (m_itemWidth + m_gap) - m_offset;
    // With width 400, inset 16, items of 100, gap 8 and offset 0, item 1 is 124 from the start: x
    // is 124, or 400 - 124 - 100 = 176 in right-to-left text.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - fromStart - m_itemWidth : fromStart;
    const qreal h = m_itemHeight > 0 ? m_itemHeight : height() - 2 * m_spill;
    return QRectF(x, m_spill, m_itemWidth, h);
}

void RowStrip::relayout()
{
    if (!m_builder || m_count < 1 || m_itemWidth <= 0 || width() <= 0) {
        dropAll();
        return;
    }
    // With stride 108, inset 16, offset 300 and width 400, first is floor(2.63) - 1 = 1 and last
    // is ceil(6.33) + 1 = 8.
    const qreal stride = m_itemWidth + m_gap;
    // One item of room on either side of the view.
    const int first = std::max(0, int(std::floor((m_offset - m_insetStart) / stride)) - 1);
    const int last = std::min(m_count - 1, int(std::ceil((m_offset + width() - m_insetStart) / stride)) + 1);
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (it.key() < first || it.key() > last) {
            delete it.value();
            it = m_built.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        QWidget* w = m_built.value(i);
        if (!w) {
            const bool firstBuild = !m_seen.contains(-1) && !m_seen.contains(i);
            // Recorded before the builder runs, so an index whose builder returned null is asked
            // again later with firstBuild = false.
            m_seen.insert(i);
            w = m_builder(i, firstBuild);
            if (!w)
                continue;
            w->setParent(this);
            m_built.insert(i, w);
            w->show();
        }
        const QRectF box = itemRect(i);
        w->setGeometry(int(std::lround(box.x())), int(std::lround(box.y())), int(std::lround(box.width())),
                       int(std::lround(box.height())));
    }
}

void RowStrip::dropAll()
{
    qDeleteAll(m_built);
    m_built.clear();
}

void RowStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A wider view shortens the scroll range, so the old offset may lie past its end.
    m_offset = std::clamp(m_offset, 0.0, maxExtent());
    relayout();
    Q_EMIT laidOut();
}

void RowStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
}

void RowStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    qreal towardEnd = 0;
    if (shift && delta.x() == 0) {
        towardEnd = -delta.y(); // Shift turns the wheel's downward turn into a move toward the end
    } else if (std::abs(delta.x()) > std::abs(delta.y())) {
        // A wheel turned toward the left moves the content to the right.
        towardEnd = layoutDirection() == Qt::RightToLeft ? delta.x() : -delta.x();
    } else {
        // A vertical wheel belongs to the page.
        event->ignore();
        return;
    }
    // Otherwise the next tick of a running animateTo() would overwrite the wheel's move.
    m_scroll->stop();
    setOffset(m_offset + towardEnd);
    event->accept();
}
