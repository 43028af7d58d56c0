/*
 * Carries out what the title page's controls ask for: playing, my list, sharing, the trailer link,
 * the admin editor, playlists and view counting. Functions given a widget look up the app state or
 * the destinations through it, and do nothing if the one they need is missing. The coroutines take
 * their title or id by value, since the caller's object may be gone before they finish. Those that
 * use the widget after a wait hold it in a QPointer and check it first.
 */
#include "catalogue/title/title_actions.h"
#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/chrome/destinations.h"
#include "core/service/catalogue_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/library_store.h"
#include "core/state/title_cache.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/snack_bar.h"

#include <QPointer>

const QString kAddedToMyListText = QStringLiteral("به فهرست من اضافه شد");
const QString kRemovedFromMyListText = QStringLiteral("از فهرست من حذف شد");
const QString kTrailerCopiedText = QStringLiteral("لینک کپی شد");

namespace {
// The state is held weakly because the task is detached and nothing ties its start to the life of
// the state.
QCoro::Task<> sendView(QPointer<AppState> state, QString id)
{
    if (!state)
        co_return;
    try {
        const Json ignored = co_await CatalogueApi(state->apiClient()).recordView(id);
        Q_UNUSED(ignored);
    } catch (...) {
        // A view that was not counted changes nothing on the page.
    }
}

void launchPlayer(QCoro::Task<> opening)
{
    launchDetached(std::move(opening), "Open the player");
}
} // namespace

void recordTitleView(AppState& state, const Title& title)
{
    // Without an id there is nothing to count the view against.
    if (title.id.isEmpty())
        return;
    launchDetached(sendView(QPointer<AppState>(&state), title.id), "Title view");
}

void playTitleAction(QWidget* context, const Title& title)
{
    if (Destinations* destinations = destinationsOf(context))
        launchPlayer(destinations->openPlayer(context, {.title = title}));
}

void playEpisodeWith(QWidget* context, const Title& title, const EpisodePlay& play)
{
    if (Destinations* destinations = destinationsOf(context))
        launchPlayer(destinations->openPlayer(context, {.title = title,
                                                         .season = play.season,
                                                         .episode = play.episode,
                                                         .startFraction = play.startFraction,
                                                         .sourceId = play.sourceId}));
}

void toggleMyListWithSnack(QWidget* context, const Title& title)
{
    AppState* state = appStateOf(context);
    if (!state)
        return;
    // The result is the membership after the toggle, so true means the title was just added.
    const bool inList = state->library().toggleMyList(title);
    if (inList)
        showAppSnackBar(context, kAddedToMyListText, Icon("check_circle"));
    else
        showAppSnackBar(context, kRemovedFromMyListText, Icon("remove_circle_outline"));
}

QString titleShareLink(const Title& title)
{
    return serviceOrigin() + QStringLiteral("/t/") + title.id;
}

// The Persian name is preferred; the English one is used when it is empty, and the result is empty
// if both are.
QString titleShareName(const Title& title)
{
    return title.titleFa.isEmpty() ? title.titleEn : title.titleFa;
}

QCoro::Task<> shareTitle(QWidget* context, Title title)
{
    QPointer<QWidget> screen(context);
    const QString name = titleShareName(title);
    const bool copied = co_await copyOrShow(context, titleShareLink(title));
    // The confirmation needs both a real copy and a screen that is still open, as the user may
    // have left during the wait.
    if (copied && isScreenOpen(screen))
        showAppSnackBar(screen, QStringLiteral("لینک «") + name + QStringLiteral("» کپی شد"), Icon("link"));
}

QCoro::Task<> copyTrailerLink(QWidget* context, Title title)
{
    QPointer<QWidget> screen(context);
    const bool copied = co_await copyOrShow(context, title.trailerUrl);
    if (copied && isScreenOpen(screen))
        showAppSnackBar(screen, kTrailerCopiedText);
}

QCoro::Task<> openAdminEditorForTitle(QWidget* context, Title title, std::function<QCoro::Task<>()> refresh)
{
    QPointer<QWidget> screen(context);
    Destinations* destinations = destinationsOf(context);
    if (!destinations)
        co_return;
    co_await destinations->openAdminTitleEditor(context, title.id);
    // The page may have been destroyed while the editor was open, and the state is looked up
    // through it.
    if (!screen)
        co_return;
    // The cache is cleared before the refresh, so that the refresh cannot pick up a cached copy
    // from before the edit. This happens even if nothing was saved.
    if (AppState* state = appStateOf(screen))
        state->titleCache().clearTitleCache();
    // refresh may be empty, and calling an empty std::function throws.
    if (isScreenOpen(screen) && refresh)
        co_await refresh();
}

QCoro::Task<> addTitleToPlaylist(QWidget* context, Title title)
{
    if (Destinations* destinations = destinationsOf(context))
        co_await destinations->addToPlaylist(context, std::move(title));
}
