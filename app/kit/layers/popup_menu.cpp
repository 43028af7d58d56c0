/*
 * Opens a menu as an overlay route beside the widget that asked for it and turns the way it closes
 * into a result. showPopupMenu builds a PopupMenuPanel through showMenuPanel, which pushes it on
 * the outermost navigator and waits. A tapped row closes the route that holds the panel with the
 * row's index, and that value travels back through the awaited push to the caller as an int.
 */
#include "kit/layers/popup_menu.h"
#include "kit/controls/pressable.h"

#include "kit/paint/paint_helpers.h"
#include "kit/text/shown_texts.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"
#include "kit/paint/shadow_underlay.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kPad = 14;
constexpr int kIconSize = 20;
constexpr int kIconGap = 12;
constexpr int kEdge = 8;
constexpr int kAnchorGap = 4;

class PopupMenuItemView : public Pressable
{
public:
    PopupMenuItemView(const PopupMenuItem& item, std::function<void()> onTap, QWidget* parent)
        : Pressable(parent)
        , m_icon(item.icon)
        , m_text(item.label, textStyle(14, 500))
    {
        // The row keeps its size under the pointer; its feedback is the tint that paintEvent fills
        // in.
        setHoverScale(1);
        setPressScale(1);
        setRingRadius(Radius::control);
        setAccessibleName(item.label);
        setShownTexts(this, {item.label});
        m_text.setMaxLines(1);
        setFixedHeight(MenuPanel::kItemHeight);
        setOnTap(std::move(onTap));
    }

    QSize sizeHint() const override
    {
        // A 60 px label with an icon asks for 60 + 32 + 28 = 120 px. Rounding the text width up
        // keeps a fraction of a pixel from shortening the label.
        const int iconRoom = m_icon.isNull() ? 0 : kIconSize + kIconGap;
        return QSize(int(std::ceil(m_text.naturalWidth())) + iconRoom + 2 * kPad, MenuPanel::kItemHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHighlighted())
            p.fillRect(rect(), whiteAt(0.07));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        qreal textStart = kPad;
        if (!m_icon.isNull()) {
            const QRectF box(rtl ? width() - kPad - kIconSize : kPad, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
            paintIcon(p, box, m_icon, kIconSize, Palette::textSecondary, layoutDirection());
            textStart += kIconSize + kIconGap;
        }
        // textStart counts from the start edge, so the width is the same in both directions. In a
        // 160 px row with an icon it is 160 - 46 - 14 = 100; right to left the text spans 14 to
        // 114 and the icon starts at 126.
        const qreal textWidth = width() - textStart - kPad;
        const qreal h = m_text.sizeFor(textWidth).height();
        m_text.paint(p, QRectF(rtl ? kPad : textStart, (height() - h) / 2, textWidth, h));
    }

private:
    Icon m_icon;
    TextBlock m_text;
};
} // namespace

MenuPanel::MenuPanel(int minWidth, QWidget* parent) : QWidget(parent), m_minWidth(minWidth)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kEdge, 0, kEdge);
    column->setSpacing(0);
}

void MenuPanel::addItem(QWidget* item)
{
    item->setParent(this);
    layout()->addWidget(item);
}

QSize MenuPanel::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    s.setWidth(std::max(s.width(), m_minWidth));
    return s;
}

void MenuPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    shadowOf(this)->setShadows(QRectF(rect()), Radius::control, {BoxShadow{blackAt(0.45), QPointF(0, 6), 18}});
}

void MenuPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    fillRounded(p, box, Radius::control, Palette::surfaceRaised);
    strokeRounded(p, box, Radius::control, whiteAt(0.12), Stroke::hairline);
}

QCoro::Task<RouteResult> showMenuPanel(QWidget* anchor, std::function<QWidget*()> build, MenuAlignment alignment,
                                       int gap)
{
    Navigator* navigator = anchor ? Navigator::rootOf(anchor) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    // Taken once and captured by value, so the placement never reaches back to the anchor, which
    // may be gone by a later resize.
    const QRect at(anchor->mapTo(navigator, QPoint()), anchor->size());
    // The anchor's edge on the left of the screen, whatever the direction.
    const bool leftEdge = (anchor->layoutDirection() == Qt::RightToLeft) == (alignment == MenuAlignment::end);
    auto route = std::make_unique<OverlayRoute>(std::move(build));
    route->fade = true;
    route->barrierLabel = QStringLiteral("منو");
    route->placement = [at, leftEdge, gap](const QRect& area, QWidget* page) {
        const QSize hint = page->sizeHint();
        const int w = std::min(hint.width(), area.width() - 2 * kEdge);
        const int h = std::min(hint.height(), area.height() - 2 * kEdge);
        // QRect::right() is the last pixel inside, hence the + 1: an anchor at 300, 40 px wide,
        // puts a 160 px panel at 180.
        int left = leftEdge ? at.left() : at.right() + 1 - w;
        // std::clamp needs its upper bound to be no less than the lower. A 384 px panel in a 400
        // px area gives 399 - 8 - 384 = 7, which std::max lifts to 8.
        left = std::clamp(left, area.left() + kEdge, std::max(area.left() + kEdge, area.right() - kEdge - w));
        int top = at.bottom() + 1 + gap;
        // In a 600 px high area, an anchor at 540, 40 px high, with gap 4 puts a 112 px panel at
        // 584; it would end at 696, past 591, so it goes above at 424.
        if (top + h > area.bottom() - kEdge)
            top = std::max(area.top() + kEdge, at.top() - gap - h);
        return QRect(left, top, w, h);
    };
    co_return co_await navigator->push(std::move(route));
}

PopupMenuPanel::PopupMenuPanel(const QList<PopupMenuItem>& items, QWidget* parent) : MenuPanel(kMinWidth, parent)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        m_labels << items[i].label;
        // Each row captures its index by value.
        addItem(new PopupMenuItemView(items[i], [this, i] { closeRouteOf(this, QVariant(int(i))); }, this));
    }
}

QCoro::Task<std::optional<int>> showPopupMenu(QWidget* anchor, QList<PopupMenuItem> items)
{
    if (items.isEmpty())
        co_return std::nullopt;
    // Lined up with the anchor's end edge, opening toward the start.
    const RouteResult result = co_await showMenuPanel(
        anchor, [items]() -> QWidget* { return new PopupMenuPanel(items); }, MenuAlignment::end, kAnchorGap);
    // No value means the menu was closed without a choice; a value that cannot become an int
    // counts as none too.
    if (!result || !result->canConvert<int>())
        co_return std::nullopt;
    co_return result->toInt();
}
