/*
 * Builds a titled list page on the given scroll controller and sets a fixed message.
 */
#include "catalogue/feeds_page.h"

#include "core/chrome/tab.h"

FeedsPage::FeedsPage(ScrollController* controller, QWidget* parent)
    : TitleListPage(controller, tabLabel(Tab::newHot), parent)
{
    setMessage(kComingSoonText);
}
