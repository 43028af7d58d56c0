#include "library/library_page.h"

#include "core/tab.h"

LibraryPage::LibraryPage(ScrollController* controller, std::function<void()> onBrowse, QWidget* parent)
    : TitleListPage(controller, tabLabel(Tab::myList), parent)
    , m_onBrowse(std::move(onBrowse))
{
    refresh();
}

void LibraryPage::refresh()
{
    setTitles({}, QString());
}
