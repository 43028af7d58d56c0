/*
 * Shows the sort options in a rounded panel next to an anchor and yields the chosen key.
 * showSortMenu records where the anchor is, pushes a route that builds and places the panel, and
 * waits for it. A tapped row closes that route with its key, which resumes the coroutine. The
 * panel draws its own background and border and hands its shadow to the decoration.
 */
#include "catalogue/sort_menu.h"

#include "catalogue/search_query.h"
#include "kit/controls/pressable.h"
#include "kit/layers/navigator.h"
#include "kit/paint/decoration_effect.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kPad = 14;
constexpr int kCheckSlot = 26;
constexpr int kCheckSize = 18;
constexpr int kEdge = 8;
constexpr int kAnchorGap = 6;

class _SortItem : public Pressable
{
public:
    _SortItem(const QString& label, bool current, std::function<void()> choose)
        : m_current(current), m_text(label, textStyle(14, current ? 700 : 400))
    {
        setHoverScale(1);
        setPressScale(0.98);
        setAccessibleName(label);
        setAccessibleSelected(current);
        setOnTap(std::move(choose));
        setFixedHeight(SortMenuPanel::kItemHeight);
    }
    QSize sizeHint() const override
    {
        return {int(std::ceil(m_text.naturalWidth())) + kCheckSlot + 8 + 2 * kPad, SortMenuPanel::kItemHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHighlighted())
            p.fillRect(rect(), whiteAt(0.06));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF slot(rtl ? width() - kPad - kCheckSlot : kPad, 0, kCheckSlot, height());
        if (m_current)
            paintIcon(p, slot, Icon("check_rounded"), kCheckSize, Palette::brandRed, layoutDirection());
        // The label starts after the check slot even in rows without a check mark, so all labels
        // line up. Right to left, the same space is kept at the right and the label begins at
        // kPad.
        const qreal start = kPad + kCheckSlot + 8;
        const qreal w = width() - start - kPad;
        const qreal h = m_text.sizeFor(w).height();
        m_text.paint(p, QRectF(rtl ? kPad : start, (height() - h) / 2.0, w, h));
    }

private:
    bool m_current;
    TextBlock m_text;
};
} // namespace

SortMenuPanel::SortMenuPanel(const QString& current, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    // Only the top and bottom get a margin: a highlighted row reaches both side edges of the
    // panel.
    column->setContentsMargins(0, kEdge, 0, kEdge);
    column->setSpacing(0);
    for (const SortOption& option : sortOptions()) {
        // The closure takes its own copy of the key, since it runs long after this loop has ended.
        const QString key = option.key;
        column->addWidget(new _SortItem(option.label, key == current, [this, key] { closeRouteOf(this, QVariant(key)); }));
    }
}

QSize SortMenuPanel::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    s.setWidth(std::max(s.width(), 200));
    return s;
}

void SortMenuPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The shadow is given as a rectangle, so it has to be set again for every new size.
    decorationOf(this)->setShadows(QRectF(rect()), Radius::control, {BoxShadow{blackAt(0.45), QPointF(0, 6), 18}});
}

void SortMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillRounded(p, QRectF(rect()), Radius::control, Palette::surfaceRaised);
    strokeRounded(p, QRectF(rect()), Radius::control, whiteAt(0.12), Stroke::hairline);
}

QCoro::Task<std::optional<QString>> showSortMenu(QWidget* anchor, QString current)
{
    // Without an anchor or a navigator above it nothing opens, and the result is the same as for a
    // menu closed without a choice.
    Navigator* navigator = anchor ? Navigator::rootOf(anchor) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    // Measured once, before the push. The placement below works on copies and does not touch the
    // anchor later.
    const QRect at(anchor->mapTo(navigator, QPoint()), anchor->size());
    const bool rtl = anchor->layoutDirection() == Qt::RightToLeft;
    auto route = std::make_unique<OverlayRoute>(
        [current]() -> QWidget* { return new SortMenuPanel(current); });
    route->fade = true;
    route->barrierLabel = QStringLiteral("منو");
    route->placement = [at, rtl](const QRect& area, QWidget* page) {
        const QSize hint = page->sizeHint();
        const int w = std::min(hint.width(), area.width() - 2 * kEdge);
        const int h = std::min(hint.height(), area.height() - 2 * kEdge);
        // QRect::right() is the last pixel inside, hence the + 1. An anchor from x 300, 100 wide,
        // with a 200 px menu gives 399 + 1 - 200 = 200 right to left, so both end at the same
        // edge.
        int left = rtl ? at.right() + 1 - w : at.left();
        // The inner max keeps the upper bound from falling below the lower one in a narrow area,
        // which std::clamp does not allow.
        left = std::clamp(left, area.left() + kEdge, std::max(area.left() + kEdge, area.right() - kEdge - w));
        int top = at.bottom() + 1 + kAnchorGap;
        // With no room below, the menu goes above the anchor: for an anchor at y 700 and a 300 px
        // menu, 700 - 6 - 300 = 394. The max keeps its top inside the area.
        if (top + h > area.bottom() - kEdge)
            top = std::max(area.top() + kEdge, at.top() - kAnchorGap - h);
        return QRect(left, top, w, h);
    };
    const RouteResult result = co_await navigator->push(std::move(route));
    // An empty string passes this test, because the first option's key is empty.
    if (!result || !result->canConvert<QString>())
        co_return std::nullopt;
    co_return result->toString();
}
