#pragma once
// A grid of equal tiles inside a scroll area whose rows are built only near
// the view (the kit's lazy row column does the building). The column rule
// is measured on the grid's own width; a change of the columns or of the
// tile size builds the rows again.
#include "library/playlists/playlist_rules.h"

#include <QWidget>
#include <functional>

class LazyRowColumn;
class QScrollArea;

class LazyTileGrid : public QWidget
{
    Q_OBJECT
public:
    using LayoutRule = std::function<TileGridLayout(qreal width)>;
    // Makes the tile of `index` at the given size; the grid owns it.
    using TileBuilder = std::function<QWidget*(int index, QSizeF tile)>;

    LazyTileGrid(QScrollArea* area, LayoutRule rule, TileBuilder builder, QWidget* parent = nullptr);

    int count() const { return m_count; }
    // Grows or shrinks; the last row, when it was partial, is built again.
    void setCount(int count);
    // Drops every built row: they are built again from the builder.
    void rebuild();

    const TileGridLayout& currentLayout() const { return m_layout; }
    LazyRowColumn* rows() const { return m_rows; }
    // The tile of `index` when its row is built, else nullptr.
    QWidget* builtTile(int index) const;
    int builtTileCount() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowCount() const;
    QWidget* buildRow(int row);

    LayoutRule m_rule;
    TileBuilder m_builder;
    TileGridLayout m_layout;
    int m_count = 0;
    LazyRowColumn* m_rows;
};
