/*
 * Shows titles in equal columns but keeps widgets only for rows near the visible part. Changes of
 * titles, geometry, width or scroll position lead to updateCells(), which finds the wanted rows,
 * drops cells far outside them and builds the missing ones. Built cells are keyed by the title's
 * position and are deleted, not moved, when the geometry behind them changes. The set of seen ids
 * outlives the cells, so a card built again does not repeat its entrance.
 */
#include "kit/media/staggered_grid.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/media/poster_card.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <cmath>

StaggeredGrid::StaggeredGrid(QList<Title> titles, qreal maxCellWidth, qreal gap, bool animate, QWidget* parent)
    : QWidget(parent), m_titles(std::move(titles)), m_maxCellWidth(qMax<qreal>(1, maxCellWidth)), m_gap(qMax<qreal>(0, gap)),
      m_animate(animate)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StaggeredGrid::setTitles(QList<Title> titles)
{
    // Cells are tied to positions; a position whose title changed is built again.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const int i = it.key();
        // Needs the old and the new list side by side, so m_titles is replaced only after the
        // loop. Appending a page keeps the cells already built, unless the column count changes.
        if (i >= titles.size() || i >= m_titles.size() || titles[i].id != m_titles[i].id) {
            delete it.value();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    m_titles = std::move(titles);
    updateGeometry();
    updateCells();
}

void StaggeredGrid::setCellGeometry(qreal maxCellWidth, qreal gap)
{
    maxCellWidth = qMax<qreal>(1, maxCellWidth);
    gap = qMax<qreal>(0, gap);
    if (maxCellWidth == m_maxCellWidth && gap == m_gap)
        return;
    m_maxCellWidth = maxCellWidth;
    m_gap = gap;
    // A new gap can leave the widget's width and column count as they were, and updateCells()
    // checks nothing else, so the cells are dropped here.
    dropAllCells();
    updateGeometry();
    updateCells();
}

// 800 wide with a maximum of 200 and a gap of 16 gives 816 / 216 = 3.78, so 4 columns of 188. The
// tiny subtraction keeps an exact fit, such as 848 (864 / 216 = 4), from being rounded up to 5.
int StaggeredGrid::columnCountFor(qreal width, qreal maxCellWidth, qreal gap)
{
    if (!(width > 0))
        return 1;
    // n columns have n - 1 gaps: cells stay within the maximum once
    // n x (maximum + gap) >= width + gap.
    return qMax(1, int(std::ceil((width + gap) / (maxCellWidth + gap) - 1e-9)));
}

int StaggeredGrid::columnsFor(qreal width) const
{
    int columns = columnCountFor(width, m_maxCellWidth, m_gap);
    const int count = int(m_titles.size());
    if (!m_avoidLoneLastCard || count <= columns)
        return columns;
    // Tries at most two more columns. 9 titles in 4 columns leave one over, and 5 columns leave
    // four. 13 titles starting at 2 columns stop at 4 and still leave one. A single column stays,
    // since a remainder by 1 is 0.
    const int widest = columns + 2;
    while (count % columns == 1 && columns < widest)
        ++columns;
    return columns;
}

void StaggeredGrid::setAvoidLoneLastCard(bool avoid)
{
    if (avoid == m_avoidLoneLastCard)
        return;
    m_avoidLoneLastCard = avoid;
    m_builtWidth = -1;
    updateGeometry();
    updateCells();
}

qreal StaggeredGrid::cellWidthFor(qreal width) const
{
    const int columns = columnsFor(width);
    return qMax<qreal>(1, (width - m_gap * (columns - 1)) / columns);
}

QRectF StaggeredGrid::cellRect(int index) const
{
    const qreal width = this->width();
    const int columns = columnsFor(width);
    const qreal cellW = cellWidthFor(width);
    const qreal cellH = cellW * 1.5;
    const int row = index / columns;
    const int column = index % columns;
    qreal x = column * (cellW + m_gap);
    if (layoutDirection() == Qt::RightToLeft)
        x = width - x - cellW;
    return QRectF(x, row * (cellH + m_gap + kRowExtraGap), cellW, cellH);
}

// Cell 4 waits 100 ms; from cell 12 on the wait stays at 300 ms, so cells far down the list are
// not held back longer.
int StaggeredGrid::entranceDelayMs(int index) { return std::clamp(index, 0, kEntranceMaxIndex) * kEntranceStepMs; }

int StaggeredGrid::heightForWidth(int width) const
{
    if (m_titles.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    const int rows = (int(m_titles.size()) + columns - 1) / columns;
    const qreal cellH = cellWidthFor(width) * 1.5;
    return int(std::ceil(rows * cellH + (rows - 1) * (m_gap + kRowExtraGap)));
}

QSize StaggeredGrid::sizeHint() const
{
    const int w = qMax(width(), int(m_maxCellWidth * 4 + m_gap * 3));
    return QSize(w, heightForWidth(w));
}

void StaggeredGrid::dropAllCells()
{
    qDeleteAll(m_cells);
    m_cells.clear();
}

QWidget* StaggeredGrid::buildCell(int index)
{
    const Title& title = m_titles[index];
    const QRectF rect = cellRect(index);
    auto* card = new PosterCard(title, rect.width());
    // The handler is handed over when the card is built, so setOnOpen() has to run before the
    // cells exist.
    card->setOnOpen(m_onOpen);
    QWidget* cell = card;
    if (m_animate) {
        // A title enters only the first time this grid shows it.
        const bool first = !m_seenIds.contains(title.id);
        cell = new FadeSlideIn(card, entranceDelayMs(index), kEntranceRise, kEntranceMs, first);
    }
    // Recorded after the check above; the other way round no title would ever enter.
    m_seenIds.insert(title.id);
    cell->setParent(this);
    cell->setGeometry(int(std::floor(rect.left())), int(std::floor(rect.top())), card->width(), card->height());
    cell->show();
    return cell;
}

void StaggeredGrid::updateCells()
{
    if (!isVisible() || width() <= 0)
        return;
    // The column count is checked too: with the lone-card rule, new titles can change it at the
    // same width.
    if (m_builtWidth != width() || m_builtColumns != columnsFor(width())) {
        dropAllCells();
        m_builtWidth = width();
        m_builtColumns = columnsFor(width());
    }
    const int columns = columnsFor(width());
    const qreal rowStep = cellWidthFor(width()) * 1.5 + m_gap + kRowExtraGap;
    const RowSpan rows = m_inView.rows(kBuildAhead, rowStep, (int(m_titles.size()) + columns - 1) / columns);
    const int first = rows.first * columns;
    // Cut at the last title: rows 1 to 2 of 10 titles in 4 columns are cells 4 to 9, not 4 to 11.
    const int last = qMin(int(m_titles.size()) - 1, (rows.last + 1) * columns - 1);

    // Cells well outside the built range are dropped; they do not enter again when they come back.
    const int keepFrom = first - 2 * columns;
    // Two spare rows on each side keep small scrolls back and forth from deleting and rebuilding
    // the same cells.
    const int keepTo = last + 2 * columns;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() < keepFrom || it.key() > keepTo || it.key() >= m_titles.size()) {
            delete it.value();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        if (!m_cells.contains(i))
            m_cells.insert(i, buildCell(i));
    }
}

void StaggeredGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Mirroring moves the cells but changes neither width nor column count, so updateCells()
        // alone would keep them in the old places.
        dropAllCells();
        updateCells();
    }
    QWidget::changeEvent(event);
}
