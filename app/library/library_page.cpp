#include "library/library_page.h"

#include "core/state/app_state.h"
#include "core/chrome/tab.h"
#include "kit/lists/empty_state.h"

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
        if (!emptyView())
            setEmptyView(new EmptyState(Icon("bookmark_border_rounded"), QStringLiteral("فهرست من خالی است"),
                                        QStringLiteral("عنوان‌هایی که به فهرست من اضافه کنید این‌جا می‌مانند."),
                                        QStringLiteral("کشف فیلم‌ها"), m_onBrowse));
        return;
    }
    setTitles(titles, QString());
}
