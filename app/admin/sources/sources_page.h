#pragma once
// The staff's sources page: three tabs, the sources with their actions, the
// synchronisation runs and the domains with their redirects. Each tab is
// built (and loads) the first time it is shown.
// Tabs: 0 sources, 1 runs, 2 domains.
#include "admin/kit/admin_tabbed_page.h"

class AppState;

class SourcesPage : public AdminTabbedPage
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;

    // Loads through `state`'s client.
    explicit SourcesPage(AppState* state, QWidget* parent = nullptr);
};
