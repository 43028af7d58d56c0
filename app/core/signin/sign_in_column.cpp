/*
 * Stacks child widgets top to bottom and answers height-for-width, so a parent can offer a width
 * and learn the height. rowWidth turns a row's kind into a width and rowHeight turns that width
 * into a height. heightForWidth and place both walk the rows with these two and must skip and add
 * the same things, or the reported height would not fit the placed rows.
 */
#include "core/signin/sign_in_column.h"

#include <QEvent>
#include <QPointer>

SignInColumn::SignInColumn(int inset, QWidget* parent) : QWidget(parent), m_inset(inset)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SignInColumn::addWidget(QWidget* widget, int gapAfter, Row kind)
{
    // The column keeps a bare pointer and offers no removal, so a row must live as long as the
    // column.
    widget->setParent(this);
    widget->show();
    m_items.push_back({widget, gapAfter, kind});
    updateGeometry();
    place();
}

void SignInColumn::addSpacing(int gap)
{
    m_items.push_back({nullptr, gap, Row::inset});
    updateGeometry();
}

void SignInColumn::setInset(int inset)
{
    if (inset == m_inset)
        return;
    m_inset = inset;
    updateGeometry();
    place();
}

int SignInColumn::rowWidth(const Item& item, int width) const
{
    // With an inset of 32, a width of 420 leaves 356; a width under 64 gives 0 rather than a
    // negative size.
    const int inner = std::max(0, width - 2 * m_inset);
    switch (item.kind) {
    case Row::fullWidth: return width;
    case Row::centred: return std::min(inner, item.widget->sizeHint().width());
    case Row::inset: return inner;
    }
    return inner;
}

int SignInColumn::rowHeight(const Item& item, int width) const
{
    if (!item.widget || item.widget->isHidden())
        return 0;
    const int w = rowWidth(item, width);
    if (item.widget->hasHeightForWidth())
        return std::max(0, item.widget->heightForWidth(w));
    return item.widget->sizeHint().height();
}

int SignInColumn::heightForWidth(int width) const
{
    int h = 0;
    for (const Item& item : m_items) {
        if (item.widget && item.widget->isHidden())
            continue;
        h += rowHeight(item, width) + item.gapAfter;
    }
    return h;
}

QSize SignInColumn::sizeHint() const
{
    // The column takes the width it is given; this is only its preferred one.
    const int w = 320 + 2 * m_inset;
    return QSize(w, heightForWidth(width() > 0 ? width() : w));
}

QSize SignInColumn::minimumSizeHint() const
{
    return QSize(0, 0);
}

void SignInColumn::place()
{
    int y = 0;
    const int w = width();
    for (const Item& item : m_items) {
        // A hidden row loses its gap too, while a spacing-only item has no widget and still
        // counts.
        if (item.widget && item.widget->isHidden())
            continue;
        const int h = rowHeight(item, w);
        if (item.widget) {
            const int rw = rowWidth(item, w);
            const int x = item.kind == Row::fullWidth ? 0 : (w - rw) / 2;
            item.widget->setGeometry(x, y, rw, h);
        }
        y += h + item.gapAfter;
    }
}

bool SignInColumn::event(QEvent* event)
{
    // A row asked for another size: place the rows again and tell the parent.
    if (event->type() == QEvent::LayoutRequest) {
        place();
        const int h = heightForWidth(width());
        // The parent hears only of a real change, so a request that leaves the height as it was
        // ends here.
        if (h != m_reportedHeight) {
            m_reportedHeight = h;
            updateGeometry();
        }
    }
    return QWidget::event(event);
}

void SignInColumn::resizeEvent(QResizeEvent*)
{
    place();
    // Recorded for the new width, so that the next layout request compares heights of the same
    // width.
    m_reportedHeight = heightForWidth(width());
}
