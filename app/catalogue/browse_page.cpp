#include "catalogue/browse_page.h"

#include "core/state/app_state.h"
#include "core/chrome/tab.h"

namespace {
QString headingFor(std::optional<MediaType> kind)
{
    if (!kind)
        return tabLabel(Tab::home);
    return tabLabel(*kind == MediaType::series ? Tab::series : Tab::films);
}
} // namespace

BrowsePage::BrowsePage(ScrollController* controller, std::optional<MediaType> kind, QWidget* parent)
    : TitleListPage(controller, headingFor(kind), parent)
    , m_kind(kind)
{
}

void BrowsePage::refresh()
{
    AppState* state = appState();
    if (!state)
        return;
    if (state->homeLoading()) {
        setMessage(QStringLiteral("در حال بارگذاری…"));
        return;
    }
    if (state->homeError()) {
        setMessage(*state->homeError());
        return;
    }
    QList<Title> titles = state->homeFeedTitles();
    if (m_kind)
        titles.removeIf([kind = *m_kind](const Title& t) { return t.kind != kind; });
    setTitles(titles, QStringLiteral("عنوانی برای نمایش نیست."));
}
