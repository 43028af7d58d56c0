/*
 * Opens the pages behind the shell's navigation actions as coroutines that take the asking widget
 * as their context. Plain pages are built here and go through one push helper, while titles, the
 * player, the playlist chooser and the download chooser are handed to their own features'
 * functions. No state is held here: the AppState is looked up from the context on each call that
 * needs it. Both ways to the downloads screen first have the finished items checked again.
 */
#include "core/shell/shell_destinations.h"

#include "admin/dashboard/admin_dashboard.h"
#include "admin/title_editor/admin_title_editor.h"
#include "catalogue/title/open_title_page.h"
#include "core/account/account_page.h"
#include "core/signin/sign_in_screen.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "core/support/support_page.h"
#include "core/support/tickets_page.h"
#include "kit/layers/fade_scale_route.h"
#include "library/download_chooser/download_sheet.h"
#include "library/downloads/download_manager.h"
#include "library/downloads_screen/downloads_page.h"
#include "library/notifications/notifications_page.h"
#include "library/playlists/playlist_chooser.h"
#include "library/playlists/playlist_page.h"
#include "library/playlists/playlists_page.h"
#include "playback/party/party_join_page.h"
#include "playback/player/open_player.h"

#include <QPointer>

namespace {
// Pushes `page` and completes once it is closed.
QCoro::Task<> pushPage(QWidget* context, QWidget* page)
{
    const RouteResult ignored = co_await pushFadeScale(context, page);
    Q_UNUSED(ignored);
}

// The downloads screen shows what is ready: as it opens, the finished items
// are checked against the disk again (a file cut or removed meanwhile).
void recheckBeforeDownloads(QWidget* context)
{
    // With no AppState found for the context the check is skipped, and the downloads page still
    // opens.
    if (AppState* state = appStateOf(context))
        state->downloads().recheckFinishedDownloads();
}
} // namespace

QWidget* ShellDestinations::accountMenuPage(AccountMenuDestination destination)
{
    // Each call builds a new page without a parent. Sign-in gives null because its screen needs an
    // AppState, which this method does not receive; openAccountDestination handles it before
    // calling here.
    switch (destination) {
    case AccountMenuDestination::downloads: return new DownloadsPage;
    case AccountMenuDestination::joinParty: return new PartyJoinPage;
    case AccountMenuDestination::playlists: return new PlaylistsPage;
    case AccountMenuDestination::support: return new SupportPage(QStringLiteral("پشتیبانی"));
    case AccountMenuDestination::staffTickets: return new SupportPage(QStringLiteral("تیکت‌ها"));
    case AccountMenuDestination::admin: return new AdminDashboard;
    case AccountMenuDestination::accountPage: return new AccountPage;
    case AccountMenuDestination::signIn: break;
    }
    return nullptr;
}

QCoro::Task<> ShellDestinations::openAccountDestination(QWidget* context, AccountMenuDestination destination)
{
    if (destination == AccountMenuDestination::signIn) {
        // The menu's sign-in card opens the screen whenever it is shown, also
        // while a session exists whose user record has not arrived yet.
        AppState* state = appStateOf(context);
        // SignInScreen takes the state by reference, so without one nothing is opened.
        if (!state)
            co_return;
        const RouteResult ignored = co_await pushFadeScale(context, new SignInScreen(*state));
        Q_UNUSED(ignored);
        co_return;
    }
    if (destination == AccountMenuDestination::downloads)
        recheckBeforeDownloads(context);
    // Sign-in has returned above, so its null page does not reach the push.
    co_await pushPage(context, accountMenuPage(destination));
}

QCoro::Task<> ShellDestinations::openDownloads(QWidget* context)
{
    recheckBeforeDownloads(context);
    co_await pushPage(context, new DownloadsPage);
}

QCoro::Task<> ShellDestinations::openNotifications(QWidget* context)
{
    co_await pushPage(context, new NotificationsPage);
}

QCoro::Task<> ShellDestinations::openTitle(QWidget* context, Title title, std::optional<PosterHeroSpec> hero)
{
    co_await openTitlePage(context, std::move(title), std::move(hero));
}

QCoro::Task<> ShellDestinations::openPlayer(QWidget* context, PlayerRequest request)
{
    // The leading :: selects the free function; without it the name would resolve to this method,
    // which would call itself without end.
    co_await ::openPlayer(context, std::move(request));
}

QCoro::Task<bool> ShellDestinations::signIn(QWidget* context)
{
    AppState* state = appStateOf(context);
    if (!state)
        co_return false;
    if (state->session().isSignedIn())
        co_return true;
    // The state may be destroyed while the screen is open; the guard then turns null and the
    // answer is false.
    QPointer<AppState> guard(state);
    const RouteResult ignored = co_await pushFadeScale(context, new SignInScreen(*state));
    Q_UNUSED(ignored);
    // The answer comes from the session, not from the route's result, so closing the screen
    // without signing in gives false.
    const bool signedIn = guard && guard->session().isSignedIn();
    co_return signedIn;
}

QCoro::Task<> ShellDestinations::openAdminTitleEditor(QWidget* context, QString titleId)
{
    co_await pushPage(context, new AdminTitleEditor(titleId));
}

QCoro::Task<> ShellDestinations::addToPlaylist(QWidget* context, Title title)
{
    // Qualified for the same reason as in openPlayer.
    co_await ::addToPlaylist(context, std::move(title));
}

QCoro::Task<> ShellDestinations::openPlaylist(QWidget* context, QString playlistId)
{
    co_await pushPage(context, new PlaylistPage(std::move(playlistId)));
}

QCoro::Task<> ShellDestinations::openDownloadChooser(QWidget* context, Title title, std::optional<int> season,
                                                     std::optional<int> episode)
{
    // A missing number is passed as 0: season 2 without an episode arrives as 2 and 0, the same as
    // an explicit episode 0.
    co_await openDownloadPicker(context, std::move(title), season.value_or(0), episode.value_or(0));
}
