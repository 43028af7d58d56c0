#include "catalogue/browse_page.h"

#include "core/tab.h"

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
    refresh();
}

void BrowsePage::refresh()
{
    setTitles({}, QString());
}
