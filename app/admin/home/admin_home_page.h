#pragma once
// The home-page editor: two tabs, the sections and the banners, each built
// (and loaded) the first time it is shown, and one header action that
// reloads the staff member's own home feed.
// Tabs: 0 sections, 1 banners.
#include "admin/kit/admin_tabbed_page.h"

class AppState;
class ToolbarIconButton;

class AdminHomePage : public AdminTabbedPage
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;

    explicit AdminHomePage(AppState* state, QWidget* parent = nullptr);

    ToolbarIconButton* reloadHomeButton() const { return m_reloadHome; }

private:
    AdminHomePage(AppState* state, ToolbarIconButton* reloadHome, QWidget* parent);

    ToolbarIconButton* m_reloadHome = nullptr;
};
