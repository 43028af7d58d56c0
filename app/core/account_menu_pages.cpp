/*
 * Maps a menu destination to a new page and pushes it as a detached task, so callers return
 * without waiting for the page to close. Sign-in takes a separate path through requireSignIn,
 * because it is not built as a page here.
 */
#include "core/account_menu_pages.h"

#include "admin/admin_dashboard.h"
#include "core/account_page.h"
#include "core/launch.h"
#include "core/placeholder_page.h"
#include "core/require_sign_in.h"
#include "core/tickets_page.h"
#include "kit/fade_scale_route.h"
#include "library/downloads_page.h"
#include "library/playlists_page.h"
#include "playback/join_party_page.h"

void openSignIn(QWidget* context)
{
    launchDetached(requireSignIn(context).then([](bool) {}), "Open the sign-in screen");
}

// Each call creates a fresh page without a parent, which the caller must take over. Sign-in yields
// null, as does a value outside the enum.
QWidget* accountMenuPage(AccountMenuDestination destination)
{
    switch (destination) {
    case AccountMenuDestination::downloads: return new DownloadsPage;
    case AccountMenuDestination::joinParty: return new JoinPartyPage;
    case AccountMenuDestination::playlists: return new PlaylistsPage;
    case AccountMenuDestination::support: return new SupportPage(QStringLiteral("پشتیبانی"));
    case AccountMenuDestination::admin: return new AdminDashboard;
    case AccountMenuDestination::accountPage: return new AccountPage;
    case AccountMenuDestination::signIn: break;
    }
    return nullptr;
}

void openAccountMenuDestination(QWidget* context, AccountMenuDestination destination)
{
    // Must come before the push, which would otherwise be handed a null page.
    if (destination == AccountMenuDestination::signIn) {
        openSignIn(context);
        return;
    }
    launchDetached(pushFadeScale(context, accountMenuPage(destination)).then([](RouteResult) {}), "Open a page");
}
