/*
 * Flows items onto lines within a given width. Measuring and placing share place():
 * heightForWidth() runs it without moving anything, and setGeometry() runs it with the real
 * rectangle and positions the items, so both break lines alike. Items that report themselves empty
 * take neither width nor spacing. The layout owns its items until takeAt() gives them to the
 * caller.
 */
#include "kit/lists/wrap_layout.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

WrapLayout::WrapLayout(QWidget* parent, int spacing, int runSpacing)
    : QLayout(parent), m_spacing(spacing), m_runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::setLineAlignment(LineAlignment alignment)
{
    m_lineAlignment = alignment;
    invalidate();
}

void WrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* WrapLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int WrapLayout::naturalWidth() const
{
    int width = 0;
    int shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Items of 40, 50 and 60 with spacing 8 give 150 + 2 × 8 = 166 plus margins. With nothing
    // shown, max() keeps the spacing from going negative.
    return width + std::max(0, shown - 1) * m_spacing + m.left() + m.right();
}

int WrapLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::sizeHint() const
{
    const int width = naturalWidth();
    return {width, heightForWidth(width)};
}

QSize WrapLayout::minimumSize() const
{
    // Lines can break until each holds one item, so the largest single item sets the minimum.
    QSize size;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect)
{
    // The base class records the rectangle that geometry() reports.
    QLayout::setGeometry(rect);
    place(rect, true);
}

int WrapLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool rtl = parentWidget() ? parentWidget()->layoutDirection() == Qt::RightToLeft
                                    : QGuiApplication::layoutDirection() == Qt::RightToLeft;
    struct Line
    {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    QList<Line> lines;
    Line current;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // The zero height is never used: an item whose height depends on its width gets it from
        // heightForWidth() below, for the width it will really have.
        const QSize hint = item->hasHeightForWidth()
                               ? QSize(std::min(item->sizeHint().width(), std::max(0, area.width())), 0)
                               : item->sizeHint();
        const int w = std::min(hint.width(), std::max(0, area.width()));
        const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : hint.height();
        const int needed = current.items.isEmpty() ? w : current.width + m_spacing + w;
        // The first item of a line is taken whatever its width, so no line is empty. In a width of
        // 200 with spacing 8, items of 90, 90 and 60 need 90, 188 and then 256, so the third
        // starts a new line.
        if (!current.items.isEmpty() && needed > area.width()) {
            lines.append(current);
            current = Line();
        }
        current.width = current.items.isEmpty() ? w : current.width + m_spacing + w;
        current.height = std::max(current.height, h);
        current.items.append(item);
    }
    if (!current.items.isEmpty())
        lines.append(current);

    int y = area.top();
    for (int li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        if (li > 0)
            y += m_runSpacing;
        if (apply) {
            int free = std::max(0, area.width() - line.width);
            int offset = m_lineAlignment == LineAlignment::start ? 0
                         : m_lineAlignment == LineAlignment::center ? free / 2
                                                                    : free;
            int x = offset;
            for (QLayoutItem* item : line.items) {
                // Width and height must follow the same rules as in the measuring loop above, or
                // items would not fit the lines computed there.
                const int w = std::min(item->sizeHint().width(), std::max(0, area.width()));
                const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
                // QRect::right() is one less than the true edge, hence the + 1: in an area from 0
                // to 199, a first item 90 wide starts at 110 and ends at 199.
                const int left = rtl ? area.right() + 1 - x - w : area.left() + x;
                item->setGeometry(QRect(left, y + (line.height - h) / 2, w, h));
                x += w + m_spacing;
            }
        }
        y += line.height;
    }
    const QMargins m = contentsMargins();
    // Two lines of 30 with a run spacing of 8 give 68 plus the vertical margins.
    return y - area.top() + m.top() + m.bottom();
}
