#pragma once
// The navigation bar of windows at least 640 px wide: the brand, the tab
// selector (segmented tabs from 940 px, a drop-down below), the search button
// and the account controls, floating over the page in a TopBarFrame.
#include "core/chrome/tab.h"
#include "core/chrome/top_bar_frame.h"
#include "kit/motion/animation.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

#include <functional>
#include <optional>

class QHBoxLayout;
class AccountMenuButton;
class SegmentedTabs;
class AnimatedTextStyle;
class TextView;

// One segment of the segmented tabs: the tab's label, restyled while
// selected or highlighted.
class NavTabItem : public Pressable
{
    Q_OBJECT
public:
    NavTabItem(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const;
    // The label's style for the current state.
    TextStyle labelStyle() const;

    static constexpr int kHeight = 44;
    static constexpr int kPadding = 14;

protected:
    void pressableStateChanged() override;

private:
    bool m_selected;
    TextView* m_text = nullptr;
    AnimatedTextStyle* m_styled = nullptr;
};

// The highlight behind the selected segment: a faint pill with a small
// brand-red bar at its bottom centre.
class NavTabHighlight : public QWidget
{
    Q_OBJECT
public:
    explicit NavTabHighlight(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The tab selector of windows 640 to 939.9 px wide: a drop-down that shows
// the current tab's label ("مرور" without one) and opens a menu of the five
// content tabs.
class BrowseMenuButton : public Pressable
{
    Q_OBJECT
public:
    BrowseMenuButton(std::optional<Tab> current, std::function<void(Tab)> onSelect, QWidget* parent = nullptr);

    void setCurrentTab(std::optional<Tab> tab);
    QString text() const { return m_text.text(); }
    // Opens the menu of the five content tabs 44 px below the button.
    void openMenu();
    bool isMenuOpen() const { return m_menuOpen; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Tab> m_current;
    std::function<void(Tab)> m_onSelect;
    TextBlock m_text;
    bool m_menuOpen = false;
};

// The search button of the main bar, filled while selected or highlighted.
class NavSearchButton : public Pressable
{
    Q_OBJECT
public:
    NavSearchButton(bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    bool m_selected;
    Animated<QColor> m_fill;
};

class MainNavBar : public TopBarFrame
{
    Q_OBJECT
public:
    // `current`: none on the title page (nothing highlighted, the drop-down
    // reads "مرور"); `leading`: an optional control before the brand (owned).
    MainNavBar(std::optional<Tab> current, QWidget* leading, ScrollController* controller,
               std::function<void(Tab)> onSelect, QWidget* parent = nullptr);

    void setCurrentTab(std::optional<Tab> tab);
    std::optional<Tab> currentTab() const { return m_current; }

    // From 940 px the tab selector is the segmented tabs, below it the drop-down.
    bool usesSegmentedTabs() const { return m_segmented; }
    BrowseMenuButton* browseMenuButton() const { return m_browse; }
    NavSearchButton* searchButton() const { return m_search; }
    AccountMenuButton* accountButton() const { return m_account; }
    // The segmented tabs and their segments (none below 940 px).
    SegmentedTabs* segmentedTabs() const { return m_tabs; }
    QList<NavTabItem*> tabItems() const;
    // The segment shown as selected, -1 for none.
    int selectedSegment() const;

    static constexpr qreal kSegmentedFrom = 940;
    static constexpr int kHeight = 68;
    static constexpr int kRowHeight = 44;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSelector();
    void updateSelection();
    void select(Tab tab);

    std::optional<Tab> m_current;
    std::function<void(Tab)> m_onSelect;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_selectorSlot = nullptr;
    QWidget* m_selector = nullptr;
    SegmentedTabs* m_tabs = nullptr;
    BrowseMenuButton* m_browse = nullptr;
    NavSearchButton* m_search = nullptr;
    AccountMenuButton* m_account = nullptr;
    QWidget* m_brandGap = nullptr;
    bool m_hasLeading = false;
    bool m_segmented = false;
    bool m_selectorBuilt = false;
};
