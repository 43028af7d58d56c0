/*
 * Leads taps on the rows to services looked up from the tapped widget. The lookup happens at the
 * time of the call, and a null result makes the call do nothing. Opening a title or the player is
 * handed to launchDetached, so these functions have no result to report.
 */
#include "catalogue/rows/row_actions.h"

#include "catalogue/rows/home_row_list.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/progress_store.h"

#include <QPointer>

void openTitleFrom(QWidget* context, const Title& title, std::optional<PosterHeroSpec> hero)
{
    if (Destinations* destinations = destinationsOf(context))
        launchDetached(destinations->openTitle(context, title, std::move(hero)), "Open a title page");
}

void playTitleFrom(QWidget* context, const Title& title)
{
    if (Destinations* destinations = destinationsOf(context))
        launchDetached(destinations->openPlayer(context, {.title = title}),
                       "Open the player");
}

void removeProgressFrom(QWidget* context, const Title& title)
{
    if (AppState* state = appStateOf(context))
        state->progress().removeProgress(title);
}

std::function<void()> seeAllAction(const SeeAllQuery& query, const QString& title, QWidget* context)
{
    if (!query || !context)
        return {};
    // The closure gets its own copy, because the caller's query may be gone by the time of the
    // tap.
    const FilterMap map = *query;
    return [context, title, map] {
        // The page that holds the rows opens what a see-all leads to.
        for (QWidget* w = context; w; w = w->parentWidget())
            if (auto* list = qobject_cast<HomeRowList*>(w); list && list->seeAllOpener()) {
                list->seeAllOpener()(context, title, map);
                return;
            }
    };
}
