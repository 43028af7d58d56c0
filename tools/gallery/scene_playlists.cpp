// Playlists and notifications against a running service:
//   playlists --origin URL --tab discover|mine|followed [--query Q] [--signed-out]
//     (signed in as the demo viewer unless --signed-out; Q as if typed and submitted)
//   playlist --origin URL --id ID [--as owner|other]
//     (owner: signed in as the playlist's owner; other: as another demo account)
//   playlist-chooser --origin URL (the viewer's playlists in the chooser)
//   notifications --origin URL (the viewer's notifications)
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "core/base/launch.h"
#include "core/base/origin.h"
#include "core/service/playlists_api.h"
#include "core/shell/app_main.h"
#include "core/state/app_state.h"
#include "kit/controls/search_field.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/lists/paged_list.h"
#include "library/notifications/notifications_page.h"
#include "library/playlists/playlist_chooser.h"
#include "library/playlists/playlist_grid.h"
#include "library/playlists/playlist_page.h"
#include "library/playlists/playlists_page.h"
#include "library/playlists/public_playlists_search.h"

#include <QApplication>
#include <QLineEdit>

#include <stdexcept>

namespace {
// The user id is compared with a playlist's owner; the name and password are what signInAs takes.
struct DemoAccount
{
    QString userId;
    QString name;
    QString password;
};

// The order is a rule: the playlist scene takes the first account that fits, so "other" means the
// viewer, or the newcomer when the viewer is the owner. The list is built on the first call and
// lives on, so the reference stays good.
const QList<DemoAccount>& demoAccounts()
{
    static const QList<DemoAccount> accounts{
        {QStringLiteral("u1"), QStringLiteral("viewer"), QStringLiteral("viewer-pass-1")},
        {QStringLiteral("u3"), QStringLiteral("newcomer"), QStringLiteral("newcomer-pass-1")},
        {QStringLiteral("u2"), QStringLiteral("staff"), QStringLiteral("staff-pass-1")},
        {QStringLiteral("u4"), QStringLiteral("moderator"), QStringLiteral("moderator-pass-1")},
    };
    return accounts;
}

// Shared start of the four scenes here. It refuses to run without an origin before touching
// anything, and sets the service origin before the root and its state are made.
Gallery::SceneRoot sceneRoot(const SceneArgs& args, const QString& tag)
{
    if (args.origin.isEmpty())
        throw std::runtime_error("this scene needs --origin");
    prepareApplication(*qApp);
    setServiceOrigin(args.origin);
    return Gallery::makeSceneRoot(args, tag);
}

// Waits up to 10 seconds for the grid to finish loading. The QPointer turns null if the grid is
// deleted meanwhile, which ends the wait instead of reading a dead widget.
QCoro::Task<> waitForGrid(PlaylistGrid* grid)
{
    QPointer<PlaylistGrid> g(grid);
    co_await Gallery::waitUntil([g] { return !g || !g->state()->isLoading(); }, 10000);
}

// The mine and followed grids come from the page itself, while the discover grid sits inside that
// tab's search view. Any other index is treated as discover. The result is null when the tab's
// view is not the search view, so callers have to check it.
PlaylistGrid* gridOf(PlaylistsPage* page, int tab)
{
    if (tab == PlaylistsPage::mineTab)
        return page->mineGrid();
    if (tab == PlaylistsPage::followedTab)
        return page->followedGrid();
    auto* search = qobject_cast<PublicPlaylistsSearch*>(page->tabView(PlaylistsPage::discoverTab));
    return search ? search->grid() : nullptr;
}
} // namespace

QV_GALLERY_SCENE("playlists", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Gallery::SceneRoot root = sceneRoot(args, QStringLiteral("playlists"));
    // Signed out, the scene still waits for the stored state to be restored before it builds the
    // page.
    if (!args.flag(QStringLiteral("signed-out")))
        co_await Gallery::signInAs(root.state, QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"));
    else
        co_await root.state->restored().wait();
    auto* page = new PlaylistsPage;
    co_await Gallery::showFirstPage(root, page);
    const QString tab = args.value(QStringLiteral("tab"), QStringLiteral("discover"));
    // An unknown tab name falls back to discover.
    const int index = tab == QLatin1String("mine") ? PlaylistsPage::mineTab
                      : tab == QLatin1String("followed") ? PlaylistsPage::followedTab
                                                         : PlaylistsPage::discoverTab;
    page->showTab(index);
    co_await Gallery::settle(50);
    if (index == PlaylistsPage::discoverTab && args.named.contains(QStringLiteral("query"))) {
        auto* search = qobject_cast<PublicPlaylistsSearch*>(page->tabView(PlaylistsPage::discoverTab));
        if (search) {
            search->field()->editor()->setText(args.value(QStringLiteral("query")));
            // setText alone does not emit returnPressed, so the signal is raised by hand to submit
            // the query as the Enter key would.
            Q_EMIT search->field()->editor()->returnPressed();
        }
    }
    // Placed after the query is submitted, so the wait can cover the search's load and not just
    // the tab's first one.
    if (PlaylistGrid* grid = gridOf(page, index))
        co_await waitForGrid(grid);
    co_await Gallery::settle(900);
    co_await Gallery::waitForPictures(root.view.get(), args.intValue(QStringLiteral("wait-ms"), 6000),
                                      Gallery::appImagePictures);
    co_return std::move(root.view);
});

// First asks the service who owns the playlist, then picks a demo account that is or is not that
// owner, and only then builds the page, so that it loads as the chosen user.
QV_GALLERY_SCENE("playlist", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Gallery::SceneRoot root = sceneRoot(args, QStringLiteral("playlist"));
    const QString id = args.value(QStringLiteral("id"));
    co_await root.state->restored().wait();
    // The owner's id, asked signed out (a public playlist) or as the viewer.
    QString ownerId;
    // A failed request is swallowed and leaves the owner id empty. No demo account has an empty
    // id, so "owner" then signs nobody in, while "other" takes the first account, the viewer.
    try {
        const Json detail = co_await PlaylistsApi(root.state->apiClient()).send(PlaylistRequests::detail(id));
        ownerId = QString::fromStdString(detail.value("user_id", std::string()));
    } catch (...) {
    }
    const bool asOwner = args.value(QStringLiteral("as"), QStringLiteral("other")) == QLatin1String("owner");
    for (const DemoAccount& account : demoAccounts()) {
        // True when being the owner and wanting the owner agree. For a playlist of u2, "owner"
        // picks staff and "other" picks the viewer; for one of u1, "other" skips the viewer and
        // picks the newcomer.
        if ((account.userId == ownerId) == asOwner) {
            co_await Gallery::signInAs(root.state, account.name, account.password);
            break;
        }
    }
    auto* page = new PlaylistPage(id);
    co_await Gallery::showFirstPage(root, page);
    // Guards the wait below: if the page is deleted while it loads, the pointer turns null and the
    // wait ends.
    QPointer<PlaylistPage> p(page);
    co_await Gallery::waitUntil([p] { return !p || !p->loader()->isLoading(); }, 10000);
    co_await Gallery::settle(1000);
    co_await Gallery::waitForPictures(root.view.get(), args.intValue(QStringLiteral("wait-ms"), 6000),
                                      Gallery::appImagePictures);
    co_return std::move(root.view);
});

// Loads the viewer's playlists before any dialog exists, then opens the chooser over a plain dark
// page with the finished list.
QV_GALLERY_SCENE("playlist-chooser", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Gallery::SceneRoot root = sceneRoot(args, QStringLiteral("playlist-chooser"));
    co_await Gallery::signInAs(root.state, QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"));
    const QList<Json> entries = co_await PlaylistsApi(root.state->apiClient()).myPlaylists();
    auto* page = Gallery::darkPage().release();
    co_await Gallery::showFirstPage(root, page);
    // The dialog's result arrives only when it closes, and nobody closes it here, so awaiting it
    // would hang the scene. It runs detached and its result is dropped. The entries are captured
    // by value for the chooser to be built from.
    launchDetached(showAppDialog(page, [entries] { return new PlaylistChooser(entries); }).then([](RouteResult) {}),
                   "Show the playlist chooser");
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});

QV_GALLERY_SCENE("notifications", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    Gallery::SceneRoot root = sceneRoot(args, QStringLiteral("notifications"));
    co_await Gallery::signInAs(root.state, QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"));
    auto* page = new NotificationsPage;
    co_await Gallery::showFirstPage(root, page);
    QPointer<NotificationsPage> p(page);
    // A list that does not exist yet counts as still loading, so the wait cannot end before the
    // page has made one, except by its 10 second limit or the page's deletion.
    co_await Gallery::waitUntil([p] { return !p || (p->list() && !p->list()->state()->isLoading()); }, 10000);
    co_await Gallery::settle(900);
    co_return std::move(root.view);
});
