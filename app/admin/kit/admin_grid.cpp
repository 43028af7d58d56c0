/*
 * Arranges child widgets in columns of equal width, each row as tall as its tallest tile.
 * adminGridColumns derives the column count from the width, and place walks the rows with it,
 * either measuring for heightForWidth or also moving the tiles. Sharing that walk keeps the height
 * promised to the parent equal to the height used. There is no QLayout here, so the grid answers
 * layout requests itself.
 */
#include "admin/kit/admin_grid.h"

#include <QEvent>
#include <cmath>

int adminGridColumns(qreal width, qreal minTileWidth, int maxColumns, int minColumns)
{
    const qreal step = minTileWidth + AdminGrid::kSpacing;
    // n tiles have only n − 1 gaps, so one gap is added to the width before dividing. With a gap
    // of 10, tiles of 200 and a width of 640, 650 / 210 gives 3 columns, which need 620.
    int n = step > 0 ? int(std::floor((width + AdminGrid::kSpacing) / step)) : maxColumns;
    n = std::clamp(n, 1, std::max(1, maxColumns));
    // The lower bound is capped by maxColumns because std::clamp needs ordered bounds. On a narrow
    // grid minColumns wins, making tiles narrower than minTileWidth.
    n = std::clamp(n, std::min(minColumns, maxColumns), maxColumns);
    return std::max(1, n);
}

AdminGrid::AdminGrid(std::vector<QWidget*> children, qreal minTileWidth, int maxColumns, int minColumns,
                     QWidget* parent)
    : QWidget(parent), m_children(std::move(children)), m_minTile(minTileWidth), m_maxColumns(maxColumns),
      m_minColumns(minColumns)
{
    // The grid becomes the tiles' parent and owner; a null child is not allowed.
    for (QWidget* c : m_children)
        c->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int AdminGrid::columnsFor(int width) const { return adminGridColumns(width, m_minTile, m_maxColumns, m_minColumns); }

int AdminGrid::rowsFor(int width) const
{
    const int n = columnsFor(width);
    // Division rounded up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
    return (int(m_children.size()) + n - 1) / n;
}

int AdminGrid::place(int width, bool apply) const
{
    const int n = columnsFor(width);
    const int count = int(m_children.size());
    const qreal cell = (width - kSpacing * (n - 1)) / qreal(n);
    int y = 0;
    for (int first = 0; first < count; first += n) {
        int rowHeight = 0;
        for (int i = first; i < std::min(count, first + n); ++i) {
            QWidget* c = m_children[size_t(i)];
            // Measured at the rounded-down width, the narrowest a tile can get below, so text that
            // wraps has enough height.
            const int w = int(std::floor(cell));
            const int h = std::max(c->hasHeightForWidth() ? c->heightForWidth(w) : c->sizeHint().height(),
                                   c->minimumHeight());
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            for (int i = first; i < std::min(count, first + n); ++i) {
                const int col = i - first;
                // Rounding both edges instead of the width stops errors from adding up. With width
                // 500, 3 columns and a gap of 12, the tiles span 0–159, 171–329 and 341–500.
                const int x0 = int(std::round(col * (cell + kSpacing)));
                const int x1 = int(std::round(col * (cell + kSpacing) + cell));
                QRect r(x0, y, x1 - x0, rowHeight);
                if (layoutDirection() == Qt::RightToLeft)
                    r.moveLeft(width - r.right() - 1);
                m_children[size_t(i)]->setGeometry(r);
            }
        }
        y += rowHeight + kSpacing;
    }
    // Takes off the gap added after the last row; an empty grid is 0 high, not negative.
    return count ? y - kSpacing : 0;
}

int AdminGrid::heightForWidth(int width) const { return place(width, false); }

QSize AdminGrid::sizeHint() const
{
    const int w = std::max(width(), int(m_minTile));
    return QSize(w, heightForWidth(w));
}

QSize AdminGrid::minimumSizeHint() const { return QSize(0, 0); }

void AdminGrid::resizeEvent(QResizeEvent* event)
{
    place(width(), true);
    QWidget::resizeEvent(event);
}

bool AdminGrid::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A tile's size hint may have changed without a resize, so the tiles are placed again and
        // the parent is told to ask for the new height.
        place(width(), true);
        updateGeometry();
    }
    return QWidget::event(event);
}
