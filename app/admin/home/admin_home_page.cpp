/*
 * Sets up the tabbed page for managing the home feed: a header with a reload button, and two tabs
 * whose widgets come from a factory called with the tab index.
 */
#include "admin/home/admin_home_page.h"

#include "admin/home/home_banners_tab.h"
#include "admin/home/home_model.h"
#include "admin/home/home_sections_tab.h"
#include "admin/kit/admin_buttons.h"
#include "core/base/launch.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "kit/media/page_scaffold.h"

#include <QPointer>

namespace {
// The header action that reloads the staff member's own home feed.
ToolbarIconButton* reloadHomeButtonFor(AppState* state)
{
    // The button may be clicked after the state is gone, so it is held weakly and tested at each
    // click.
    const QPointer<AppState> home(state);
    auto* button = new ToolbarIconButton(Icon("refresh"), HomeText::reloadHome, [home] {
        if (home)
            launchDetached(home->home().loadHome(), "Reload the home feed");
    });
    button->setObjectName(QStringLiteral("reloadHomeButton"));
    return button;
}

PageScaffoldSpec homeSpec(ToolbarIconButton* reloadHome)
{
    PageScaffoldSpec spec;
    spec.title = HomeText::pageTitle;
    spec.subtitle = HomeText::pageSubtitle;
    spec.icon = Icon("view_carousel");
    spec.actions = {reloadHome};
    // The order must match the indices in the constructor's factory: 0 builds the sections tab,
    // any other index the banners tab.
    spec.tabs = QStringList{HomeText::tabSections, HomeText::tabBanners};
    spec.maxContentWidth = AdminHomePage::kMaxContentWidth;
    return spec;
}
} // namespace

// Delegates so that the button exists before the base class is built: the same pointer goes into
// the base's spec and then into m_reloadHome.
AdminHomePage::AdminHomePage(AppState* state, QWidget* parent)
    : AdminHomePage(state, reloadHomeButtonFor(state), parent)
{
}

AdminHomePage::AdminHomePage(AppState* state, ToolbarIconButton* reloadHome, QWidget* parent)
    : AdminTabbedPage(homeSpec(reloadHome),
                      [state = QPointer<AppState>(state)](int index) -> QWidget* {
                          if (index == 0)
                              return new HomeSectionsTab(state);
                          return new HomeBannersTab(state);
                      },
                      parent),
      m_reloadHome(reloadHome)
{
    setObjectName(QStringLiteral("AdminHomePage"));
}
