/*
 * Sets up the search tab's page with its title and a coming-soon message.
 */
#include "catalogue/search_page.h"

#include "core/chrome/tab.h"

SearchPage::SearchPage(ScrollController* controller, QWidget* parent)
    : TitleListPage(controller, tabLabel(Tab::search), parent)
{
    setMessage(kComingSoonText);
}
