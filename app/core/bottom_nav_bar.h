#pragma once
// The bottom bar of compact windows: home, new and hot, search and my list.
#include "core/tab.h"

#include <QWidget>
#include <functional>

class BottomNavBar : public QWidget
{
    Q_OBJECT
public:
    BottomNavBar(Tab current, std::function<void(Tab)> onSelect, QWidget* parent = nullptr);

    void setCurrentTab(Tab tab);
    Tab currentTab() const { return m_current; }
    // The entry marked for the current tab (home for series and films).
    Tab selectedEntry() const;

    // The bar's whole height: its top shade, its row and its bottom padding.
    int fullHeight() const;
    static constexpr int kShadeHeight = 22;
    static constexpr int kRowHeight = 58;

private:
    Tab m_current;
    std::function<void(Tab)> m_onSelect;
};
