#pragma once
// A row heading above a horizontally scrolling list of items, with edge
// arrows on wide windows while the pointer is over the row. A row without
// items shows nothing at all.
#include "catalogue/rows/row_strip.h"

#include <QWidget>

class ScrollArrows;

class TitledScrollRow : public QWidget
{
    Q_OBJECT
public:
    // Room kept above and below the items for hover growth and shadows.
    static constexpr qreal kSpill = 18;

    // `header` is owned; items are `itemWidth` wide and the list `rowHeight` high.
    TitledScrollRow(QWidget* header, int count, qreal itemWidth, RowStrip::ItemBuilder builder, qreal rowHeight,
                    QWidget* parent = nullptr);

    // Replaces the items (a changed row); the scroll position stays where it can.
    void setItems(int count, qreal itemWidth, RowStrip::ItemBuilder builder, qreal rowHeight);

    QWidget* header() const { return m_header; }
    RowStrip* strip() const { return m_strip; }
    ScrollArrows* startArrow() const { return m_startArrow; }
    ScrollArrows* endArrow() const { return m_endArrow; }
    int count() const { return m_strip->count(); }
    qreal rowHeight() const { return m_rowHeight; }

    bool isHovered() const { return m_hovered; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoOn() const { return m_canGoOn; }
    // The row's hover region; the pointer entering and leaving the row set it.
    void setHovered(bool hovered);

    // The arrows' action: scrolls 0.85 of the viewport toward the start (-1) or the end (+1).
    void scrollRowBy(int direction);
    // Reads the scroll position into the edge flags; the arrows follow.
    void updateScrollEdges();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    void updateArrows();
    qreal headerGap() const;

    QWidget* m_header;
    RowStrip* m_strip;
    ScrollArrows* m_startArrow;
    ScrollArrows* m_endArrow;
    qreal m_rowHeight;
    bool m_hovered = false;
    bool m_canGoBack = false;
    bool m_canGoOn = true;
    bool m_edgesChecked = false;
};
