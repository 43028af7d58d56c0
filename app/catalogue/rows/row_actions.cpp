#include "catalogue/rows/row_actions.h"

#include "catalogue/browse/collection_page.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/state/app_state.h"
#include "kit/layers/fade_scale_route.h"

#include <QPointer>

void openTitleFrom(QWidget* context, const Title& title, std::optional<PosterHeroSpec> hero)
{
    if (Destinations* destinations = destinationsOf(context))
        launchDetached(destinations->openTitle(context, title, std::move(hero)), "Open a title page");
}

void playTitleFrom(QWidget* context, const Title& title)
{
    if (Destinations* destinations = destinationsOf(context))
        launchDetached(destinations->openPlayer(context, title, std::nullopt, std::nullopt, 0, std::nullopt,
                                                std::nullopt),
                       "Open the player");
}

void removeProgressFrom(QWidget* context, const Title& title)
{
    if (AppState* state = appStateOf(context))
        state->removeProgress(title);
}

namespace {
QCoro::Task<> openCollection(QWidget* context, QString title, QueryMap query)
{
    co_await pushFadeScale(context, new CollectionPage(std::move(title), std::move(query), appStateOf(context)));
}
} // namespace

std::function<void()> seeAllAction(const SeeAllQuery& query, const QString& title, QWidget* context)
{
    if (!query || !context)
        return {};
    QueryMap map;
    for (const FilterMap::Entry& e : query->entries())
        map.emplace_back(e.first, e.second);
    return [context, title, map] { launchDetached(openCollection(context, title, map), "Open a collection page"); };
}
