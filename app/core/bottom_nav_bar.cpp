/*
 * Keeps the bar's current tab, maps it to the entry to mark, and works out the bar's height.
 */
#include "core/bottom_nav_bar.h"

#include "kit/tokens.h"

BottomNavBar::BottomNavBar(Tab current, std::function<void(Tab)> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_current(current)
    , m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("BottomNavBar"));
}

void BottomNavBar::setCurrentTab(Tab tab)
{
    m_current = tab;
    update();
}

Tab BottomNavBar::selectedEntry() const
{
    switch (m_current) {
    case Tab::home:
    case Tab::series:
    case Tab::films: return Tab::home;
    default: return m_current;
    }
}

int BottomNavBar::fullHeight() const
{
    // 22 + 58 = 80, plus the parent's bottom safe-area inset: an inset of 20 gives 100.
    return kShadeHeight + kRowHeight + safeAreaInsetsOf(parentWidget()).bottom();
}
