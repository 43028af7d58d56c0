#include "library/library_page.h"

#include "core/app_state.h"
#include "core/tab.h"

LibraryPage::LibraryPage(ScrollController* controller, std::function<void()> onBrowse, QWidget* parent)
    : TitleListPage(controller, tabLabel(Tab::myList), parent)
    , m_onBrowse(std::move(onBrowse))
{
}

void LibraryPage::refresh()
{
    AppState* state = appState();
    if (!state)
        return;
    const QList<Title> titles = state->myList().values();
    if (titles.isEmpty()) {
        setMessage(QStringLiteral("فهرست شما هنوز خالی است."), QStringLiteral("کشف فیلمها"), m_onBrowse);
        return;
    }
    setTitles(titles, QString());
}
