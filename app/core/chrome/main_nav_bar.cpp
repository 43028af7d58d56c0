/*
 * Builds the bar's row once and swaps only the tab selector inside it when the window crosses the
 * width limit. Taps on a segment, a menu item or the search button all end in select(), which just
 * reports the tab through the callback; the bar's own state changes when the owner calls
 * setCurrentTab(), which passes it on to whichever selector exists. Every resize runs
 * buildSelector() again, so the selector pointers are valid only until the next switch of form.
 * The drop-down's menu runs as a coroutine that can outlive its button, and therefore watches the
 * button through a QPointer.
 */
#include "core/chrome/main_nav_bar.h"
#include "kit/style/reading_order.h"
#include "kit/text/shown_texts.h"

#include "core/chrome/account_menu_button.h"
#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "kit/text/animated_text_style.h"
#include "kit/paint/blur.h"
#include "kit/paint/brand_mark.h"

#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/controls/segmented_tabs.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/paint/shadow_underlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
const QString kBrowseLabel = QStringLiteral("مرور");
constexpr int kBrandSize = 26;
constexpr int kBrandGap = 36;
constexpr int kBrandGapWithLeading = 24;
constexpr int kSearchToAccountGap = 6;
constexpr qreal kLabelSize = 14.5;
} // namespace

// ---- NavTabItem --------------------------------------------------------------

NavTabItem::NavTabItem(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_selected(selected)
{
    setHoverScale(1);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    setAccessibleName(label);
    setAccessibleSelected(selected);
    m_text = new TextView(label, labelStyle());
    m_text->setMaxLines(1);
    m_text->setAlign(TextAlign::center);
    m_text->setVerticalAlignment(Qt::AlignVCenter);
    m_styled = new AnimatedTextStyle(m_text, Motion::quickFadeMs);
    setChild(m_styled, QMargins(kPadding, 0, kPadding, 0));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
    // Sets the first style and the fixed width, which the steps above leave open.
    pressableStateChanged();
}

QString NavTabItem::label() const
{
    return m_text->text();
}

TextStyle NavTabItem::labelStyle() const
{
    // Selection wins over highlighting, so hovering over the selected segment changes nothing.
    if (m_selected)
        return textStyle(kLabelSize, 700, Palette::textPrimary);
    if (isHighlighted())
        return textStyle(kLabelSize, 500, withAlpha(Palette::textPrimary, 0.85));
    return textStyle(kLabelSize, 500, Palette::textSecondary);
}

void NavTabItem::setSelected(bool selected)
{
    // An unchanged value returns early, so the owner can pass the state on repeatedly without
    // restarting the style change.
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    pressableStateChanged();
}

// Runs for hover and press changes and is also called directly by the constructor and
// setSelected(), so style and width are worked out in one place. The null checks cover a call that
// comes before the label exists.
void NavTabItem::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    if (m_styled)
        m_styled->setStyle(labelStyle());
    // The widest (bold) form fixes the segment's width, so a change of
    // weight does not move the other segments.
    if (m_text) {
        TextBlock bold(m_text->text(), textStyle(kLabelSize, 700));
        // Rounded up so that the bold text is not cut: a natural width of 61.3 gives 62 + 2 * 14 =
        // 90.
        setFixedWidth(int(std::ceil(bold.naturalWidth())) + 2 * kPadding);
    }
}

// ---- NavTabHighlight -----------------------------------------------------------

NavTabHighlight::NavTabHighlight(QWidget* parent)
    : QWidget(parent)
{
    // Pointer events pass through, so the pill cannot take a press meant for a segment.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NavTabHighlight::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0, 4, 0, -4);
    fillRounded(p, pill, Radius::pill, whiteAt(0.08));
    strokeRounded(p, pill, Radius::pill, whiteAt(0.08), Stroke::hairline);
    // The bar lies inside the pill's lower edge. At a height of 44 the pill spans y 4 to 40 and
    // the bar y 37 to 40, 9 px to either side of the centre.
    const QRectF bar(pill.center().x() - 9, pill.bottom() - 3, 18, 3);
    paintBoxShadow(p, bar, 2, withAlpha(Palette::brandRed, 0.7), QPointF(), 8);
    fillRounded(p, bar, 2, brandGradient(layoutDirection()));
}

// ---- BrowseMenuButton ----------------------------------------------------------

namespace {
// One item of the browse menu: the tab's label, 48 px high.
class BrowseMenuItem : public Pressable
{
public:
    BrowseMenuItem(const QString& label, bool current, std::function<void()> onTap, QWidget* parent = nullptr)
        : Pressable(parent)
        , m_text(label, textStyle(14, current ? 700 : 400))
    {
        setHoverScale(1);
        setPressScale(1);
        setRingRadius(Radius::control);
        setAccessibleName(label);
        m_text.setMaxLines(1);
        setFixedHeight(48);
        setOnTap(std::move(onTap));
    }

    // The 24 px are the 12 px margins that paintEvent() leaves on both sides of the text; the two
    // must change together.
    QSize sizeHint() const override { return QSize(int(std::ceil(m_text.naturalWidth())) + 24, 48); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (isHighlighted())
            p.fillRect(rect(), whiteAt(0.07));
        const QSizeF s = m_text.sizeFor(width() - 24);
        m_text.paint(p, QRectF(12, (height() - s.height()) / 2, width() - 24, s.height()));
    }

private:
    TextBlock m_text;
};

// The browse menu's panel: the menu surface of the theme around the items.
class BrowseMenuPanel : public QWidget
{
public:
    explicit BrowseMenuPanel(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(0);
    }

    // The layout supplies the height, for five items 8 + 5 * 48 + 8 = 256, while the width is kept
    // from falling below 112 for short labels.
    QSize sizeHint() const override
    {
        QSize s = QWidget::sizeHint();
        s.setWidth(std::max(s.width(), 112));
        return s;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The menu surface's elevation.
        shadowOf(this)->setShadows(QRectF(rect()), Radius::control, {BoxShadow{blackAt(0.45), QPointF(0, 6), 18}});
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        fillRounded(p, box, Radius::control, Palette::surfaceRaised);
        strokeRounded(p, box, Radius::control, whiteAt(0.12), Stroke::hairline);
    }
};

// Shows the menu and waits for its result. The parameters are taken by value because they live on
// in the coroutine after openMenu() has returned. `open` points into the button, so after the wait
// it may be written only once `button` has proved non-null.
QCoro::Task<> runBrowseMenu(QPointer<BrowseMenuButton> button, std::optional<Tab> current,
                            std::function<void(Tab)> onSelect, bool* open)
{
    // This part runs before the first suspension, while the caller's button still exists, so
    // writing the flag here needs no check.
    Navigator* navigator = Navigator::rootOf(button);
    if (!navigator) {
        *open = false;
        co_return;
    }
    // Position and direction are captured now, in the navigator's coordinates; the placement below
    // works from these copies and does not touch the button, which may be gone by then.
    const QRect anchor(button->mapTo(navigator, QPoint()), button->size());
    const Qt::LayoutDirection direction = button->layoutDirection();
    auto route = std::make_unique<OverlayRoute>([current]() -> QWidget* {
        auto* panel = new BrowseMenuPanel;
        for (int i = 0; i < int(kContentTabs.size()); ++i) {
            const Tab tab = kContentTabs[i];
            auto* item = new BrowseMenuItem(tabLabel(tab), current == tab, {}, panel);
            // The callback is set after construction because it needs the item's own pointer to
            // find the route to close. The index it passes comes back as the result of the push
            // below.
            item->setOnTap([item, i] { closeRouteOf(item, QVariant(i)); });
            panel->layout()->addWidget(item);
        }
        return panel;
    });
    route->fade = true;
    route->barrierLabel = kBrowseLabel;
    route->placement = [anchor, direction](const QRect& area, QWidget* page) {
        const QSize hint = page->sizeHint();
        const int w = std::min(hint.width(), area.width() - 16);
        // Limits the height to what is left under the menu's top edge, less an 8 px margin. With
        // an area 600 high and the button at y 12 that is 536, and the outer max keeps it from
        // going negative in a very low window.
        const int h = std::min(hint.height(), std::max(0, area.height() - anchor.top() - 44 - 8));
        // The menu opens 44 px below the button, lined up with its start edge.
        int left = direction == Qt::RightToLeft ? anchor.right() + 1 - w : anchor.left();
        // Keeps 8 px free at the sides. The inner max is needed because std::clamp requires its
        // lower bound not to exceed the upper: a panel as wide as the area less 16 gives an upper
        // bound of left + 7, below the lower bound of left + 8.
        left = std::clamp(left, area.left() + 8, std::max(area.left() + 8, area.right() - 8 - w));
        return QRect(left, anchor.top() + 44, w, h);
    };
    // The button can be destroyed while this waits, for example when the bar changes to segmented
    // tabs, so it is checked again before use.
    const RouteResult result = co_await navigator->push(std::move(route));
    if (button)
        *open = false;
    if (!button || !result || !result->canConvert<int>())
        co_return; // dismissed: nothing changes
    // The range check guards the array access. `onSelect` is the coroutine's own copy, so it stays
    // valid even if the selection destroys the button.
    const int index = result->toInt();
    if (index >= 0 && index < int(kContentTabs.size()) && onSelect)
        onSelect(kContentTabs[index]);
}
} // namespace

BrowseMenuButton::BrowseMenuButton(std::optional<Tab> current, std::function<void(Tab)> onSelect, QWidget* parent)
    : Pressable(parent)
    , m_onSelect(std::move(onSelect))
{
    setHoverScale(1);
    setPressScale(1);
    setRingRadius(Radius::control);
    setToolTip(kBrowseLabel);
    m_text.setStyle(textStyle(15, 600));
    m_text.setMaxLines(1);
    setCurrentTab(current);
    setOnTap([this] { openMenu(); });
}

void BrowseMenuButton::setCurrentTab(std::optional<Tab> tab)
{
    m_current = tab;
    // No tab, or one outside the content tabs, falls back to the browse label; `tab` is
    // dereferenced only when it was found among them.
    const bool content = contentTabIndex(tab) >= 0;
    m_text.setText(content ? tabLabel(*tab) : kBrowseLabel);
    setAccessibleName(m_text.text());
    setShownTexts(this, {m_text.text()});
    // The width follows the text, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

void BrowseMenuButton::openMenu()
{
    if (m_menuOpen)
        return;
    // Must be set before the launch: without a navigator the coroutine clears the flag before
    // launchDetached() returns, and setting it afterwards would leave the button unable to open
    // its menu.
    m_menuOpen = true;
    QPointer<BrowseMenuButton> self(this);
    // The flag lives in this button; the coroutine touches it only while the button exists.
    launchDetached(runBrowseMenu(self, m_current, m_onSelect, &m_menuOpen), "Browse menu");
}

QSize BrowseMenuButton::sizeHint() const
{
    // Margin, text, gap, arrow and margin, matching the offsets in paintEvent(). A text 40 px wide
    // gives 84.
    return QSize(8 + int(std::ceil(m_text.naturalWidth())) + 4 + 24 + 8, 44);
}

void BrowseMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHighlighted())
        fillRounded(p, QRectF(rect()), Radius::control, whiteAt(0.08));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal textW = std::ceil(m_text.naturalWidth());
    const QSizeF ts = m_text.sizeFor(textW);
    // Right to left mirrors the order. At width 84 with a 40 px text, the text starts at 36 and
    // the arrow at 8; left to right they start at 8 and 52.
    const qreal textX = rtl ? width() - 8 - textW : 8;
    m_text.paint(p, QRectF(textX, (height() - ts.height()) / 2, textW, ts.height()));
    const qreal arrowX = rtl ? textX - 4 - 24 : textX + textW + 4;
    paintIcon(p, QRectF(arrowX, (height() - 24) / 2.0, 24, 24), Icon("arrow_drop_down"), 24, Palette::textPrimary,
              layoutDirection());
}

// ---- NavSearchButton -----------------------------------------------------------

NavSearchButton::NavSearchButton(bool selected, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_selected(selected)
    , m_fill(this, selected ? whiteAt(0.12) : whiteAt(0), [this] { update(); })
{
    setHoverScale(1);
    setPressScale(0.88);
    setRingRadius(Radius::control);
    setToolTip(tabLabel(Tab::search));
    setAccessibleName(tabLabel(Tab::search));
    setAccessibleSelected(selected);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
}

void NavSearchButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    pressableStateChanged();
}

void NavSearchButton::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    // Selected and highlighted share one fill, so hovering over the selected button shows no
    // change. The animation's callback requests the repaints.
    m_fill.animateTo(m_selected || isHighlighted() ? whiteAt(0.12) : whiteAt(0), Motion::quickFadeMs);
}

void NavSearchButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle stays 40 px and centred even if the button is given more room; at 44 px wide it
    // starts at x 2.
    const QRectF circle(QPointF((width() - 40) / 2.0, (height() - 40) / 2.0), QSizeF(40, 40));
    fillRounded(p, circle, Radius::pill, m_fill.value());
    paintIcon(p, circle, Icon("search"), 24, Palette::textPrimary, layoutDirection());
}

// ---- MainNavBar ----------------------------------------------------------------

MainNavBar::MainNavBar(std::optional<Tab> current, QWidget* leading, ScrollController* controller,
                       std::function<void(Tab)> onSelect, QWidget* parent)
    : TopBarFrame(controller, parent)
    , m_current(current)
    , m_onSelect(std::move(onSelect))
    , m_hasLeading(leading != nullptr)
{
    setObjectName(QStringLiteral("MainNavBar"));
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(0);
    if (leading) {
        // The bar becomes the parent and so takes over the deletion of the control.
        leading->setParent(this);
        m_row->addWidget(leading, 0, Qt::AlignVCenter);
        m_row->addSpacing(Spacing::m);
    }
    m_row->addWidget(new BrandMark(kBrandSize, this), 0, Qt::AlignVCenter);
    m_row->addSpacing(m_hasLeading ? kBrandGapWithLeading : kBrandGap);
    // The slot holds the selector's place between the brand and the stretch, so replacing the
    // selector leaves the order of the row alone.
    m_selectorSlot = new QWidget(this);
    auto* slotLayout = new QHBoxLayout(m_selectorSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_selectorSlot, 0, Qt::AlignVCenter);
    m_row->addStretch(1);
    m_search = new NavSearchButton(current == Tab::search, [this] { select(Tab::search); }, this);
    m_row->addWidget(m_search, 0, Qt::AlignVCenter);
    m_row->addSpacing(kSearchToAccountGap);
    m_account = new AccountMenuButton(this);
    m_row->addWidget(m_account, 0, Qt::AlignVCenter);
    // Has to come after the row, the slot and the search button are made, since buildSelector()
    // and updateSelection() use them without null checks.
    buildSelector();
    // The selector is built after the controls at the end; Tab still goes
    // through the bar from its start edge.
    keepTabOrderByReading(this);
}

QSize MainNavBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), kHeight);
}

void MainNavBar::setCurrentTab(std::optional<Tab> tab)
{
    m_current = tab;
    updateSelection();
}

int MainNavBar::selectedSegment() const
{
    return m_tabs ? m_tabs->selectedIndex() : -1;
}

// Empty while the drop-down is in use; segments of another type are skipped.
QList<NavTabItem*> MainNavBar::tabItems() const
{
    QList<NavTabItem*> items;
    if (m_tabs)
        for (int i = 0; i < m_tabs->count(); ++i)
            if (auto* item = qobject_cast<NavTabItem*>(m_tabs->segmentAt(i)))
                items << item;
    return items;
}

// Leaves m_current alone: a tap shows as the current tab once the owner answers with
// setCurrentTab().
void MainNavBar::select(Tab tab)
{
    if (m_onSelect)
        m_onSelect(tab);
}

// At most one of m_browse and m_tabs is set, so the state goes to the selector in use.
void MainNavBar::updateSelection()
{
    m_search->setSelected(m_current == Tab::search);
    if (m_browse)
        m_browse->setCurrentTab(m_current);
    if (m_tabs)
        m_tabs->setSelectedIndex(contentTabIndex(m_current));
}

void MainNavBar::buildSelector()
{
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const int gutter = int(pageGutter(metrics));
    // The gutter can change with the window even when the form of the selector does not, so the
    // margins are set before the early return.
    m_row->setContentsMargins(gutter, Spacing::xl, gutter, Spacing::xl);
    const bool segmented = metrics.width >= kSegmentedFrom;
    // m_segmented starts as false, which alone would look like a finished drop-down in a narrow
    // window; m_selectorBuilt makes sure the first call builds one.
    if (m_selectorBuilt && segmented == m_segmented)
        return;
    m_selectorBuilt = true;
    m_segmented = segmented;
    // m_tabs or m_browse points to this same widget, so both are cleared with it. An open menu
    // finds its button gone and ends without selecting.
    delete m_selector;
    m_selector = nullptr;
    m_tabs = nullptr;
    m_browse = nullptr;
    if (segmented) {
        m_tabs = new SegmentedTabs(
            int(kContentTabs.size()), contentTabIndex(m_current),
            [this](int index, bool selected) -> QWidget* {
                const Tab tab = kContentTabs[index];
                return new NavTabItem(tabLabel(tab), selected, [this, tab] { select(tab); });
            },
            [](QWidget* segment, int, bool selected) {
                if (auto* item = qobject_cast<NavTabItem*>(segment))
                    item->setSelected(selected);
            },
            [] { return new NavTabHighlight; }, 0, Motion::highlightMoveMs, m_selectorSlot);
        m_selector = m_tabs;
    } else {
        m_browse = new BrowseMenuButton(m_current, [this](Tab tab) { select(tab); }, m_selectorSlot);
        m_selector = m_browse;
    }
    m_selectorSlot->layout()->addWidget(m_selector);
    // On a later switch the slot is already visible, and Qt does not show a child created after
    // its parent was shown by itself.
    m_selector->show();
    updateSelection();
}

void MainNavBar::resizeEvent(QResizeEvent* event)
{
    TopBarFrame::resizeEvent(event);
    // The form depends on ScreenMetrics, not on the bar's width, and a resize is the moment at
    // which it is checked again.
    buildSelector();
}
