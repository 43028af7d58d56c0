/*
 * Splits a flat list of tiles into rows and lets LazyRowColumn decide when a row is built. The
 * layout rule turns the grid's width into m_layout, which rowCount, buildRow and builtTile all
 * read to convert between tile index, row and column. Built rows carry a copy of that layout, so a
 * noticeable change to it has to be followed by rebuild.
 */
#include "library/playlists/lazy_tile_grid.h"
#include "kit/lists/lazy_row_column.h"

#include <QVBoxLayout>
#include <cmath>

namespace {
// One row of tiles: each tile placed at its column, mirrored under right-to-left.
class TileRow : public QWidget
{
public:
    TileRow(TileGridLayout layout, int height, QWidget* parent = nullptr) : QWidget(parent), m_layout(layout)
    {
        setFixedHeight(height);
    }
    void addTile(QWidget* tile)
    {
        tile->setParent(this);
        m_tiles << tile;
    }
    QWidget* tile(int column) const { return column < m_tiles.size() ? m_tiles[column] : nullptr; }
    int tileCount() const { return int(m_tiles.size()); }

protected:
    // Tiles get their places here because mirroring needs the row's real width. A partial last row
    // therefore also starts at the right edge under right-to-left.
    void resizeEvent(QResizeEvent*) override
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal t = m_layout.tileWidth;
        for (int c = 0; c < m_tiles.size(); ++c) {
            // Each start is computed from the column number and rounded on its own, so rounding
            // errors do not add up along the row.
            const qreal start = c * (t + m_layout.columnGap);
            const qreal x = rtl ? width() - start - t : start;
            m_tiles[c]->setGeometry(int(std::lround(x)), 0, int(std::lround(t)), int(std::lround(m_layout.tileHeight)));
        }
    }

private:
    TileGridLayout m_layout;
    QList<QWidget*> m_tiles;
};
} // namespace

LazyTileGrid::LazyTileGrid(QScrollArea* area, LayoutRule rule, TileBuilder builder, QWidget* parent)
    : QWidget(parent), m_rule(std::move(rule)), m_builder(std::move(builder))
{
    // The rule must accept a width of 0: it supplies a layout for the time before the first
    // resize.
    m_layout = m_rule(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rows = new LazyRowColumn(area, [this](int row) { return buildRow(row); }, this);
    column->addWidget(m_rows);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int LazyTileGrid::rowCount() const
{
    const int columns = std::max(1, m_layout.columns);
    // Rounds up so that a partial row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, and
    // 0 tiles give none.
    return (m_count + columns - 1) / columns;
}

QWidget* LazyTileGrid::buildRow(int row)
{
    const int columns = std::max(1, m_layout.columns);
    const bool last = row == rowCount() - 1;
    // The gap below is part of the row's height, as the column itself has no spacing; the last row
    // goes without it.
    const int height = int(std::lround(m_layout.tileHeight + (last ? 0 : m_layout.rowGap)));
    auto* widget = new TileRow(m_layout, height);
    for (int c = 0; c < columns; ++c) {
        const int index = row * columns + c;
        if (index >= m_count)
            break;
        QWidget* tile = m_builder ? m_builder(index, QSizeF(m_layout.tileWidth, m_layout.tileHeight)) : nullptr;
        // A blank widget stands in for a null tile, so the tiles after it keep their columns and
        // builtTile still finds them.
        widget->addTile(tile ? tile : new QWidget);
    }
    return widget;
}

void LazyTileGrid::setCount(int count)
{
    count = std::max(0, count);
    if (count == m_count)
        return;
    const int oldRows = rowCount();
    m_count = count;
    // Every row but the old last one stays (that one was partial or had no gap below it).
    const int keep = std::max(0, std::min(oldRows, rowCount()) - 1);
    // Going from 7 to 12 tiles in 3 columns keeps 2 rows: the count drops to 2, then rises to 4,
    // so row 2 is made anew, full and with its gap.
    m_rows->setCount(keep);
    m_rows->setCount(rowCount());
    updateGeometry();
}

void LazyTileGrid::rebuild()
{
    m_rows->setCount(0);
    m_rows->setCount(rowCount());
    updateGeometry();
}

QWidget* LazyTileGrid::builtTile(int index) const
{
    const int columns = std::max(1, m_layout.columns);
    // The cast holds because the rows come from buildRow, which makes nothing but TileRow.
    auto* row = static_cast<TileRow*>(m_rows->builtRow(index / columns));
    return row ? row->tile(index % columns) : nullptr;
}

int LazyTileGrid::builtTileCount() const
{
    int n = 0;
    for (int r = 0; r < m_rows->count(); ++r)
        if (auto* row = static_cast<TileRow*>(m_rows->builtRow(r)))
            n += row->tileCount();
    return n;
}

void LazyTileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const TileGridLayout next = m_rule(width());
    // Compares with the layout the rows were built with, not with the last width seen, so many
    // small changes still cause a rebuild once they add up to half a pixel.
    if (next.columns == m_layout.columns && std::abs(next.tileWidth - m_layout.tileWidth) < 0.5
        && std::abs(next.tileHeight - m_layout.tileHeight) < 0.5)
        return;
    m_layout = next;
    rebuild();
}
