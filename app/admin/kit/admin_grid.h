#pragma once
// A grid whose column count follows its width: n = floor((width + 12) /
// (minimum tile width + 12)), held to minimum … maximum columns. Children
// share their row equally, all as tall as the row's tallest; the last row is
// completed with empty cells.
#include <QWidget>
#include <vector>

int adminGridColumns(qreal width, qreal minTileWidth, int maxColumns, int minColumns);

class AdminGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSpacing = 12;

    AdminGrid(std::vector<QWidget*> children, qreal minTileWidth, int maxColumns, int minColumns = 1,
              QWidget* parent = nullptr);

    int columnsFor(int width) const;
    int columns() const { return columnsFor(width()); }
    int rowsFor(int width) const;
    int childCount() const { return int(m_children.size()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Lays the children out for `width`; returns the height used.
    int place(int width, bool apply) const;

    std::vector<QWidget*> m_children;
    qreal m_minTile;
    int m_maxColumns;
    int m_minColumns;
};
