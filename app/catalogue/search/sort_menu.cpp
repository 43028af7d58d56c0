/*
 * Fills a shared menu panel with the sort options and turns its outcome into a sort key.
 * showSortMenu opens the panel and suspends; a tapped row closes the panel's route with its key,
 * and that result resumes the coroutine. Which row is current is fixed at construction, so each
 * opening builds a new panel.
 */
#include "catalogue/search/sort_menu.h"

#include "catalogue/search/search_query.h"
#include "kit/controls/pressable.h"
#include "kit/layers/navigator.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr int kPad = 14;
constexpr int kCheckSlot = 26;
constexpr int kCheckSize = 18;
constexpr int kAnchorGap = 6;

class SortMenuItem : public Pressable
{
public:
    SortMenuItem(const QString& label, bool current, std::function<void()> choose)
        : m_current(current), m_text(label, textStyle(14, current ? 700 : 400))
    {
        setHoverScale(1);
        setPressScale(0.98);
        setAccessibleName(label);
        setAccessibleSelected(current);
        setOnTap(std::move(choose));
        setFixedHeight(MenuPanel::kItemHeight);
    }
    QSize sizeHint() const override
    {
        // The text width is rounded up so the label is not cut: 60.2 px gives 61 + 26 + 8 + 28 =
        // 123.
        return {int(std::ceil(m_text.naturalWidth())) + kCheckSlot + 8 + 2 * kPad, MenuPanel::kItemHeight};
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
        // At a width of 200 the label gets 200 - 48 - 14 = 138 px. Left to right it starts at 48;
        // right to left it runs from 14 to 152, and the check slot starts at 160.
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

SortMenuPanel::SortMenuPanel(const QString& current, QWidget* parent) : MenuPanel(kMinWidth, parent)
{
    for (const SortOption& option : sortOptions()) {
        const QString key = option.key;
        addItem(new SortMenuItem(option.label, key == current, [this, key] { closeRouteOf(this, QVariant(key)); }));
    }
}

QCoro::Task<std::optional<QString>> showSortMenu(QWidget* anchor, QString current)
{
    // Lined up with the button's start edge.
    const RouteResult result = co_await showMenuPanel(
        anchor, [current]() -> QWidget* { return new SortMenuPanel(current); }, MenuAlignment::start, kAnchorGap);
    // The first option's key is empty, so an empty string is a real choice and must stay distinct
    // from none.
    if (!result || !result->canConvert<QString>())
        co_return std::nullopt;
    co_return result->toString();
}
