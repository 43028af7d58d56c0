#pragma once
// The horizontal list of a home row: items of one width, built only while
// they are in view (or one item from it) and dropped when they leave, laid
// out from the reading direction's start (the right edge in right-to-left
// text) with insets at both ends and a gap between items. A vertical wheel
// passes on to the page; a horizontal wheel, or Shift with the wheel,
// scrolls the list. Items may grow beyond the list's box (hover growth,
// shadows): the strip keeps `spill` pixels of room above and below them.
#include "kit/motion/animation.h"

#include <QHash>
#include <QSet>
#include <QWidget>
#include <functional>

class RowStrip : public QWidget
{
    Q_OBJECT
public:
    // Builds item i; `firstBuild` is false when the item comes back after a
    // change of the row's data (it should not enter again).
    using ItemBuilder = std::function<QWidget*(int index, bool firstBuild)>;

    explicit RowStrip(QWidget* parent = nullptr);

    // Replaces the items; built items are dropped and rebuilt as they show.
    void setItems(int count, qreal itemWidth, ItemBuilder builder);
    void setGap(qreal gap);
    void setInsets(qreal start, qreal end);
    // Room around the items' box (inside this widget) for what spills out.
    void setSpill(qreal spill);
    qreal spill() const { return m_spill; }
    // The height of the items' box.
    void setItemHeight(qreal height);

    int count() const { return m_count; }
    qreal itemWidth() const { return m_itemWidth; }
    qreal gap() const { return m_gap; }
    qreal stride() const { return m_itemWidth + m_gap; }
    qreal offset() const { return m_offset; }
    qreal viewportWidth() const { return width(); }
    qreal contentWidth() const;
    qreal maxExtent() const;
    bool hasLayout() const { return width() > 0; }

    // Jumps to `offset` (clamped).
    void setOffset(qreal offset);
    // Moves to `target` (clamped) over 650 ms with the standard curve.
    void animateTo(qreal target);
    bool isAnimating() const;
    int scrollMs = 650;

    // The built item of index i, or null.
    QWidget* itemAt(int index) const { return m_built.value(index); }
    int builtCount() const { return int(m_built.size()); }
    // Item i's box in this widget's coordinates.
    QRectF itemRect(int index) const;

Q_SIGNALS:
    void offsetChanged(qreal offset);
    void laidOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    void dropAll();

    int m_count = 0;
    qreal m_itemWidth = 0;
    qreal m_itemHeight = 0;
    qreal m_gap = 12;
    qreal m_insetStart = 0;
    qreal m_insetEnd = 0;
    qreal m_spill = 0;
    qreal m_offset = 0;
    ItemBuilder m_builder;
    QHash<int, QWidget*> m_built;
    QSet<int> m_seen; // items that have been built once since the last setItems
    bool m_firstData = true;
    AnimationClock* m_scroll;
    qreal m_scrollFrom = 0;
    qreal m_scrollTo = 0;
};
