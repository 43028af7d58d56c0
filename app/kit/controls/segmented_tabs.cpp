/*
 * Arranges reusable segment widgets in a row and moves one highlight widget behind the selected
 * one. A change of count or selection goes through build(), which fills the row again and queues a
 * measurement. measureNow() reads the laid-out geometry and sets the targets of the rectangle and
 * opacity animations, whose callbacks run applyHighlight(). Layout, move and resize events queue
 * the same measurement, so the highlight also follows segments that shift while the selection
 * stays.
 */
#include "kit/controls/segmented_tabs.h"
#include "kit/paint/decoration_effect.h"

#include <QEvent>
#include <QHBoxLayout>

SegmentedTabs::SegmentedTabs(int count, int selectedIndex, ItemBuilder itemBuilder, ItemUpdater itemUpdater,
                             HighlightBuilder highlightBuilder, qreal gap, int moveDurationMs, QWidget* parent)
    : QWidget(parent), m_count(std::max(0, count)), m_selected(selectedIndex), m_itemBuilder(std::move(itemBuilder)),
      m_itemUpdater(std::move(itemUpdater)), m_highlightBuilder(std::move(highlightBuilder)), m_gap(gap),
      m_moveMs(moveDurationMs), m_rect(this, QRectF(), [this] { applyHighlight(); }),
      m_opacity(this, 0.0, [this] { applyHighlight(); })
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The layout sets the bar's minimum and maximum size from its contents, so the bar follows its
    // segments.
    row->setSizeConstraint(QLayout::SetMinAndMaxSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    build();
}

QWidget* SegmentedTabs::segmentAt(int index) const
{
    return index >= 0 && index < int(m_segments.size()) ? m_segments[size_t(index)] : nullptr;
}

void SegmentedTabs::setCount(int count)
{
    count = std::max(0, count);
    if (count == m_count)
        return;
    m_count = count;
    build();
}

void SegmentedTabs::setSelectedIndex(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    build();
}

void SegmentedTabs::build()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Segment views are kept for every index ever shown and reused when the count grows again.
    while (int(m_segments.size()) < m_count) {
        const int index = int(m_segments.size());
        QWidget* segment = m_itemBuilder ? m_itemBuilder(index, index == m_selected) : new QWidget;
        if (!segment)
            segment = new QWidget;
        // Lets eventFilter() see this segment move or change size, which need not resize the bar
        // itself.
        segment->installEventFilter(this);
        m_segments.push_back(segment);
    }
    // Lay out the first `count` segments with their gaps.
    while (QLayoutItem* item = row->takeAt(0)) {
        // Taking an item out of the layout leaves its widget a visible child of the bar, so it is
        // hidden here. Going from 5 segments to 3 leaves 3 and 4 hidden; the loop below shows 0 to
        // 2 again.
        if (item->widget())
            item->widget()->hide();
        delete item;
    }
    for (int i = 0; i < m_count; ++i) {
        if (i > 0 && m_gap > 0)
            row->addSpacing(int(std::lround(m_gap)));
        QWidget* segment = m_segments[size_t(i)];
        row->addWidget(segment, 0, Qt::AlignVCenter);
        segment->show();
        // Runs for new segments as well as reused ones, whose selected look may date from an
        // earlier selection.
        if (m_itemUpdater)
            m_itemUpdater(segment, i, i == m_selected);
    }
    updateGeometry();
    scheduleMeasure();
}

void SegmentedTabs::scheduleMeasure()
{
    // One layout pass can move several segments; the flag folds their events into a single queued
    // call, which runs once control is back in the event loop.
    if (m_measureQueued)
        return;
    m_measureQueued = true;
    QMetaObject::invokeMethod(this, [this] { measureNow(); }, Qt::QueuedConnection);
}

void SegmentedTabs::measureNow()
{
    // Cleared first, so that a change made during the measurement can queue another one.
    m_measureQueued = false;
    // Applies a pending layout now; otherwise geometry() could still give the places from before
    // the last build().
    if (layout())
        layout()->activate();
    // Stays empty when there is nothing to measure: an index out of range such as -1, or a bar or
    // segment without a size.
    std::optional<QRectF> r;
    if (m_selected >= 0 && m_selected < m_count && !size().isEmpty()) {
        QWidget* segment = m_segments[size_t(m_selected)];
        if (segment && !segment->isHidden() && !segment->size().isEmpty())
            r = QRectF(segment->geometry());
    }
    // An unchanged rectangle under a highlight that already shows is skipped, so repeated
    // measurements do not start the animations again.
    if (r && (r != m_highlightRect || !m_highlightVisible)) {
        // Only the first rectangle is set with duration 0. The old one is kept through a fade-out,
        // so a later selection slides from there.
        m_animateMoves = m_highlightRect.has_value();
        m_highlightRect = r;
        m_highlightVisible = true;
        // Built at the first successful measurement and before the animations start, since
        // applyHighlight() does nothing without it. A null result is accepted, and the builder is
        // asked again at the next change.
        if (!m_highlight && m_highlightBuilder) {
            m_highlight = m_highlightBuilder();
            if (m_highlight) {
                m_highlight->setParent(this);
                m_highlight->setAttribute(Qt::WA_TransparentForMouseEvents);
                m_highlight->lower();
                m_highlight->show();
            }
        }
        m_rect.animateTo(*r, m_animateMoves ? m_moveMs : 0, Motion::emphasizedDecelerate());
        m_opacity.animateTo(1.0, fadeDurationMs);
        applyHighlight();
    } else if (!r && m_highlightVisible) {
        // The rectangle stays: the highlight fades out where it was.
        m_highlightVisible = false;
        m_opacity.animateTo(0.0, fadeDurationMs);
        applyHighlight();
    }
}

void SegmentedTabs::applyHighlight()
{
    if (!m_highlight)
        return;
    m_highlight->setGeometry(m_rect.value().toRect());
    m_highlight->lower();
    const qreal opacity = m_opacity.value();
    m_highlight->setVisible(opacity > 0.001);
    auto* e = qobject_cast<DecorationEffect*>(m_highlight->graphicsEffect());
    if (opacity >= 1) {
        // Shown in full: no effect left to render the highlight again with
        // every repaint of what lies under the bar.
        if (e) {
            e->setOpacity(1);
            dropDecorationIfIdle(m_highlight);
        }
    } else {
        // Below full opacity the highlight is drawn through an effect, which the branch above
        // retires once the fade is complete.
        decorationOf(m_highlight)->setOpacity(opacity);
    }
}

bool SegmentedTabs::event(QEvent* event)
{
    // A change of layout direction mirrors the row, so the segments move although the bar keeps
    // its size.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange)
        scheduleMeasure();
    return QWidget::event(event);
}

bool SegmentedTabs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        scheduleMeasure();
    return QWidget::eventFilter(watched, event);
}

void SegmentedTabs::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scheduleMeasure();
}
