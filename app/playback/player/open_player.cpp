/*
 * Takes a play request from a title to an open player page. openPlayer gathers finished downloads
 * and details, lets planOpenPlayer choose the episode, start and source, and hands the resulting
 * PlayerScreen to pushPlayerRoute. As a coroutine it can outlive the widget and state it began
 * with, so both are held by QPointer and checked again after loading. The notifier is told of the
 * new player's key before the push, and releasePlayerRoute later gives up a player by that key.
 */
#include "playback/player/open_player.h"

#include "core/chrome/title_details.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/library_store.h"
#include "core/state/prefs_store.h"
#include "core/state/progress_store.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/layers/navigator.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads/download_manager.h"
#include "library/downloads/offline_links.h"
#include "playback/player/engine/player_engine_overrides.h"
#include "playback/player/open_player_plan.h"
#include "playback/player/player_overlay_layer.h"
#include "playback/player/screen/player_screen_page.h"

#include <QPointer>
#include <QUuid>

namespace {
// The player's page comes in from a slightly larger scale than other pages.
constexpr qreal kPlayerStartScale = 1.08;
} // namespace

QCoro::Task<> openPlayer(QWidget* context, PlayerRequest request)
{
    // request is taken by value and lives in the coroutine frame, so this reference stays valid
    // across the awaits.
    const Title& title = request.title;
    const QPointer<QWidget> screen(context);
    AppState* state = appStateOf(context);
    if (!state)
        co_return;
    const QPointer<AppState> stateGuard(state);
    const QList<DownloadItem> finished = state->downloads().finishedDownloadsOf(title.id);

    Title working;
    bool detailsMissing = false;
    // With a finished download the details are optional: the wait is limited by detailsLimitMs,
    // and without a result the requested title is used with its offline links.
    if (!finished.isEmpty()) {
        const std::optional<Title> details =
            co_await loadTitleDetailsWithin(context, title, currentPlayerTimings().detailsLimitMs());
        if (!stateGuard)
            co_return;
        detailsMissing = !details;
        working = withOfflineLinks(details ? *details : title, finished);
    } else {
        std::optional<Title> details = co_await loadTitleDetailsWithOverlay(
            context, title, QStringLiteral("بارگذاری لینک‌های پخش ناموفق بود"), true);
        // Without downloads the loaded details are the source of the links, so the call ends when
        // there are none.
        if (!details)
            co_return;
        working = *details;
    }
    // Both branches have awaited by now, so the screen may have closed in the meantime and must
    // not get a player on top.
    if (!stateGuard || !isScreenOpen(screen))
        co_return;

    OpenPlayerKnowledge knowledge;
    knowledge.progress = state->progress().progressFor(working);
    knowledge.finished = finished;
    knowledge.prefs = state->prefs().playerPrefs();
    knowledge.detailsMissing = detailsMissing;
    const OpenPlayerPlan plan = planOpenPlayer(
        working, {request.season, request.episode, request.startFraction, request.sourceId}, knowledge);
    if (plan.snack) {
        showAppSnackBar(screen, *plan.snack, Icon("info_outline_rounded"));
        co_return;
    }

    // Placed after the snack check, so a title with nothing to play isn't remembered as recent.
    state->library().rememberRecent(working);
    // The watch-party session of a snapshot comes with the watch party.
    PlayerScreen player{working,        plan.season,   plan.episode,
                        plan.startFraction, plan.sourceId, std::move(request.party),
                        QUuid::createUuid().toString(QUuid::WithoutBraces)};
    Navigator* navigator = navigatorOf(screen);
    if (!navigator)
        co_return;
    const RouteResult closed = co_await pushPlayerRoute(PlayerRouteNotifier::instance(), navigator, player);
    Q_UNUSED(closed);
}

QCoro::Task<RouteResult> pushPlayerRoute(PlayerRouteNotifier& notifier, Navigator* navigator, PlayerScreen screen)
{
    // Set before the push, so the new page is already the current player when the route builds it.
    notifier.setCurrentPlayer(screen.key);
    // The page shows the player while it is the current one and turns black once a newer one is pushed.
    auto route = std::make_unique<FadeScaleRoute>([screen] { return new PlayerScreenPage(screen); }, kPlayerStartScale);
    // Suspends until the route closes, which keeps openPlayer pending for as long as the player is
    // open.
    RouteResult closed = co_await navigator->push(std::move(route));
    co_return closed;
}

void releasePlayerRoute(PlayerRouteNotifier& notifier, const QString& key)
{
    notifier.releasePlayer(key);
}
