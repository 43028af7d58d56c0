#pragma once
// The navigation bar of windows at least 640 px wide: the brand, the tab
// selector (segmented tabs from 940 px, a drop-down below), the search button
// and the account controls, floating over the page in a TopBarFrame.
#include "core/tab.h"
#include "core/top_bar_frame.h"

#include <functional>
#include <optional>

class QHBoxLayout;

class MainNavBar : public TopBarFrame
{
    Q_OBJECT
public:
    // `current`: none on the title page (nothing highlighted, the drop-down
    // reads "مرور"); `leading`: an optional control before the brand.
    MainNavBar(std::optional<Tab> current, QWidget* leading, ScrollController* controller,
               std::function<void(Tab)> onSelect, QWidget* parent = nullptr);

    void setCurrentTab(std::optional<Tab> tab);
    std::optional<Tab> currentTab() const { return m_current; }

    // From 940 px the tab selector is the segmented tabs, below it the drop-down.
    bool usesSegmentedTabs() const { return m_segmented; }
    static constexpr qreal kSegmentedFrom = 940;
    static constexpr int kHeight = 68;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSelector();
    void select(Tab tab);

    std::optional<Tab> m_current;
    std::function<void(Tab)> m_onSelect;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_leading = nullptr;
    QWidget* m_selector = nullptr;
    int m_selectorIndex = -1;
    bool m_segmented = false;
    bool m_selectorBuilt = false;
};
