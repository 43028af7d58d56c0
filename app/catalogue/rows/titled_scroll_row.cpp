/*
 * Stacks a heading over a RowStrip and keeps two edge arrows in step with scrolling, hovering and
 * window width. setItems is the entry for new content: it passes the items to the strip, then runs
 * relayout for the geometry and updateScrollEdges for the arrow flags. The strip's signals lead
 * back to updateScrollEdges, and every change of hover or edge state ends in updateArrows.
 */
#include "catalogue/rows/titled_scroll_row.h"

#include "catalogue/rows/row_geometry.h"
#include "catalogue/rows/row_heading.h"
#include "catalogue/rows/scroll_arrows.h"
#include "kit/tokens/tokens.h"

#include <QPointer>
#include <QTimer>

namespace {
// An offset this close to an end counts as being there. With a largest offset of 1000, 997 already
// means the row can't go on.
constexpr qreal kEdgeSlack = 4;
constexpr qreal kGapWide = 20;
constexpr qreal kGapCompact = 14;
constexpr qreal kItemGapWide = 12;
constexpr qreal kItemGapCompact = 8;
} // namespace

TitledScrollRow::TitledScrollRow(QWidget* header, int count, qreal itemWidth, RowStrip::ItemBuilder builder,
                                 qreal rowHeight, QWidget* parent)
    : QWidget(parent)
    , m_header(header)
    , m_rowHeight(rowHeight)
{
    m_strip = new RowStrip(this);
    m_strip->setSpill(kSpill);
    m_header->setParent(this);
    // On compact windows the strip starts 4 pixels above the header's bottom (a gap of 14 less a
    // spill of 18), so the header has to lie above it.
    m_header->raise();
    m_startArrow = new ScrollArrows(true, [this] { scrollRowBy(-1); }, this);
    m_endArrow = new ScrollArrows(false, [this] { scrollRowBy(+1); }, this);
    // Both signals are needed: a new layout can change the largest offset while the offset itself
    // stays put.
    connect(m_strip, &RowStrip::offsetChanged, this, &TitledScrollRow::updateScrollEdges);
    connect(m_strip, &RowStrip::laidOut, this, &TitledScrollRow::updateScrollEdges);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Comes last because it runs relayout and updateArrows, which use the header, the strip and
    // both arrows.
    setItems(count, itemWidth, std::move(builder), rowHeight);
}

void TitledScrollRow::setItems(int count, qreal itemWidth, RowStrip::ItemBuilder builder, qreal rowHeight)
{
    m_rowHeight = rowHeight;
    m_strip->setItemHeight(rowHeight);
    m_strip->setItems(count, itemWidth, std::move(builder));
    const bool empty = count < 1;
    m_header->setVisible(!empty);
    m_strip->setVisible(!empty);
    relayout();
    updateScrollEdges();
}

qreal TitledScrollRow::headerGap() const
{
    return ScreenMetrics::of(this).isWide() ? kGapWide : kGapCompact;
}

QSize TitledScrollRow::sizeHint() const
{
    if (m_strip->count() < 1)
        return QSize(0, 0);
    // The spill counts once: the upper one lies within the header gap. A header of 40, a gap of 20
    // and items of 300 give 378, which is also where the strip ends (top 42, height 336).
    const qreal h = m_header->sizeHint().height() + headerGap() + m_rowHeight + kSpill;
    return QSize(400, int(std::ceil(h)));
}

void TitledScrollRow::relayout()
{
    // The heading takes on the current window metrics before its size hint is read below. Other
    // kinds of header skip this step.
    if (auto* heading = qobject_cast<RowHeading*>(m_header))
        heading->syncMetrics();
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const qreal g = pageGutter(metrics);
    const bool wide = metrics.isWide();
    // Set before the early return, so that a row that has lost its items collapses to height 0.
    setFixedHeight(sizeHint().height());
    if (m_strip->count() < 1)
        return;
    const int headerH = m_header->sizeHint().height();
    m_header->setGeometry(int(g), 0, std::max(0, int(width() - 2 * g)), headerH);
    const qreal listTop = headerH + headerGap();
    m_strip->setGap(wide ? kItemGapWide : kItemGapCompact);
    m_strip->setInsets(g, g);
    m_strip->setGeometry(0, int(listTop - kSpill), width(), int(std::ceil(m_rowHeight + 2 * kSpill)));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The arrows fill the side gutters at the height of the items. With a width of 1000 and a
    // gutter of 40, the right one starts at 960.
    const QRect right(int(width() - g), int(listTop), int(g), int(std::ceil(m_rowHeight)));
    const QRect left(0, int(listTop), int(g), int(std::ceil(m_rowHeight)));
    m_startArrow->setGeometry(rtl ? right : left);
    m_endArrow->setGeometry(rtl ? left : right);
    m_startArrow->raise();
    m_endArrow->raise();
    updateArrows();
}

void TitledScrollRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TitledScrollRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once more after the first frame, when the list has its size.
    QPointer<TitledScrollRow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->updateScrollEdges();
    });
}

void TitledScrollRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void TitledScrollRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void TitledScrollRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    updateArrows();
}

void TitledScrollRow::scrollRowBy(int direction)
{
    m_strip->animateTo(
        rowScrollTarget(m_strip->offset(), m_strip->viewportWidth(), m_strip->maxExtent(), direction));
}

void TitledScrollRow::updateScrollEdges()
{
    // Before the first layout the flags keep their initial values: not back, but on.
    if (!m_strip->hasLayout())
        return;
    const qreal offset = m_strip->offset();
    const bool back = offset > kEdgeSlack;
    const bool on = offset < m_strip->maxExtent() - kEdgeSlack;
    // m_edgesChecked lets the first reading through even when it equals the initial flags; later
    // readings pass only when a flag changes.
    if (m_edgesChecked && back == m_canGoBack && on == m_canGoOn)
        return;
    m_edgesChecked = true;
    m_canGoBack = back;
    m_canGoOn = on;
    updateArrows();
}

void TitledScrollRow::updateArrows()
{
    const bool wide = ScreenMetrics::of(this).isWide();
    // Two separate states: visibility follows the window width alone, while the shown state also
    // needs the pointer over the row and room to scroll that way.
    m_startArrow->setVisible(wide);
    m_endArrow->setVisible(wide);
    m_startArrow->setShown(wide && m_hovered && m_canGoBack);
    m_endArrow->setShown(wide && m_hovered && m_canGoOn);
}
