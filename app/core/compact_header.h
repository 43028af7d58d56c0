#pragma once
// The top bar of compact windows (below 640 px): the brand or the tab's
// title, a search button and the account controls, in a TopBarFrame.
#include "core/tab.h"
#include "core/top_bar_frame.h"

#include <functional>

class CompactHeader : public TopBarFrame
{
    Q_OBJECT
public:
    CompactHeader(Tab current, ScrollController* controller, std::function<void(Tab)> onSelect,
                  QWidget* parent = nullptr);

    void setCurrentTab(Tab tab);
    Tab currentTab() const { return m_current; }

    QSize sizeHint() const override;

private:
    Tab m_current;
    std::function<void(Tab)> m_onSelect;
};
