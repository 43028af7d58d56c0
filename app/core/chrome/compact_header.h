#pragma once
// The top bar of compact windows (below 640 px): the brand or the tab's
// title, a search button and the account controls, in a TopBarFrame.
#include "core/chrome/tab.h"
#include "core/chrome/top_bar_frame.h"
#include "kit/controls/pressable.h"

#include <functional>

class AccountMenuButton;
class BrandMark;
class QHBoxLayout;
class TextView;

class CompactHeader : public TopBarFrame
{
    Q_OBJECT
public:
    CompactHeader(Tab current, ScrollController* controller, std::function<void(Tab)> onSelect,
                  QWidget* parent = nullptr);

    void setCurrentTab(Tab tab);
    Tab currentTab() const { return m_current; }

    // The title shown for new and hot, my list and search ("" while the brand shows).
    QString titleText() const;
    bool showsBrand() const;
    // The search button; hidden while the current tab is search.
    Pressable* searchButton() const { return m_search; }
    AccountMenuButton* accountButton() const { return m_account; }

    static constexpr int kRowHeight = 44;
    QSize sizeHint() const override;

private:
    void updateLeading();

    Tab m_current;
    std::function<void(Tab)> m_onSelect;
    QHBoxLayout* m_row = nullptr;
    BrandMark* m_brand = nullptr;
    TextView* m_title = nullptr;
    Pressable* m_search = nullptr;
    AccountMenuButton* m_account = nullptr;
};
