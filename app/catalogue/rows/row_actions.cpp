#include "catalogue/rows/row_actions.h"

#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/state/app_state.h"

#include <QDebug>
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

std::function<void()> seeAllAction(const SeeAllQuery& query)
{
    if (!query)
        return {};
    QStringList parts;
    for (const FilterMap::Entry& e : query->entries())
        parts << e.first + QLatin1Char('=') + e.second;
    const QString text = parts.join(QLatin1Char('&'));
    return [text] { qDebug().noquote() << "See all:" << text; };
}
