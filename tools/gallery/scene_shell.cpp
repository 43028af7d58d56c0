// The tab shell against a service (a chosen tab, scrolled, the browse menu
// or a page of the account menu open), and the account
// menu opened for a signed-in viewer or staff member.
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "core/chrome/account_menu_button.h"
#include "core/base/launch.h"
#include "core/shell/shell_destinations.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/chrome/compact_header.h"
#include "core/shell/home_shell.h"
#include "core/chrome/main_nav_bar.h"
#include "kit/layers/navigator.h"
#include "core/service/secret_store.h"

#include <QApplication>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTemporaryDir>
#include <stdexcept>

namespace {
std::optional<Tab> tabByName(const QString& name)
{
    for (Tab tab : kAllTabs)
        if (tabName(tab).mid(4).compare(name, Qt::CaseInsensitive) == 0 || tabName(tab) == name)
            return tab;
    return std::nullopt;
}

HomeShell* shellOf(AppRoot* root)
{
    Route* route = root->navigator()->topRoute();
    return route ? qobject_cast<HomeShell*>(route->page()) : nullptr;
}

// A root view at "/home" over its own state, shown at the scene's size, with
// the home feed loaded; the state lives as long as the view.
QCoro::Task<AppRoot*> shownRoot(const SceneArgs& args, std::unique_ptr<QWidget>& holder, AppState*& stateOut)
{
    prepareApplication(*qApp);
    auto* state = new AppState(Gallery::sceneStore(QStringLiteral("app")));
    co_await state->restored().wait();
    co_await Gallery::waitUntil([state] { return !state->home().homeLoading(); }, 10000);
    auto* root = new AppRoot(state, kHomeRoute);
    state->setParent(root);
    holder.reset(root);
    root->resize(args.size);
    root->show();
    stateOut = state;
    co_await Gallery::settle(50);
    co_return root;
}

} // namespace

QV_GALLERY_SCENE("shell", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    std::unique_ptr<QWidget> holder;
    AppState* state = nullptr;
    AppRoot* root = co_await shownRoot(args, holder, state);
    HomeShell* shell = shellOf(root);
    if (!shell)
        throw std::runtime_error("the shell did not open");
    shell->setContentFadeMs(0);
    if (args.named.contains(QStringLiteral("tab"))) {
        const std::optional<Tab> tab = tabByName(args.value(QStringLiteral("tab")));
        if (!tab)
            throw std::runtime_error("unknown tab (home, series, films, newHot, myList, search)");
        shell->selectTab(*tab);
    }
    co_await Gallery::settle(500); // the tab highlight's slide
    const int scroll = args.intValue(QStringLiteral("scroll"), 0);
    if (scroll > 0) {
        ScrollController* controller = shell->scrollControllerFor(shell->currentTab());
        co_await Gallery::waitUntil([controller, scroll] {
            return controller->scrollView() && controller->scrollView()->verticalScrollBar()->maximum() >= scroll;
        }, 2000);
        controller->jumpTo(scroll);
    }
    // --page NAME: a page of the account menu opened over the shell
    // (downloads, joinParty, playlists, support, admin, accountPage, signIn).
    if (args.named.contains(QStringLiteral("page"))) {
        static const QMap<QString, AccountMenuDestination> pages{
            {QStringLiteral("downloads"), AccountMenuDestination::downloads},
            {QStringLiteral("joinParty"), AccountMenuDestination::joinParty},
            {QStringLiteral("playlists"), AccountMenuDestination::playlists},
            {QStringLiteral("support"), AccountMenuDestination::support},
            {QStringLiteral("admin"), AccountMenuDestination::admin},
            {QStringLiteral("accountPage"), AccountMenuDestination::accountPage},
            {QStringLiteral("signIn"), AccountMenuDestination::signIn}};
        const QString name = args.value(QStringLiteral("page"));
        if (!pages.contains(name))
            throw std::runtime_error("unknown page");
        static ShellDestinations destinations;
        launchDetached(destinations.openAccountDestination(shell, pages.value(name)), "Open a page");
        co_await Gallery::settle(800);
    }
    // --browse-menu: the drop-down of windows 640 to 939 px wide, opened.
    if (args.flag(QStringLiteral("browse-menu")) && shell->mainNavBar() && shell->mainNavBar()->browseMenuButton()) {
        shell->mainNavBar()->browseMenuButton()->openMenu();
        co_await Gallery::settle(600);
    }
    co_return holder;
});

QV_GALLERY_SCENE("account-menu", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    std::unique_ptr<QWidget> holder;
    AppState* state = nullptr;
    AppRoot* root = co_await shownRoot(args, holder, state);
    if (!args.flag(QStringLiteral("signed-out"))) {
        const bool staff = args.flag(QStringLiteral("staff"));
        // Named values, not ?: temporaries inside the co_await (GCC 12 destroys those twice).
        const QString user = staff ? QStringLiteral("staff") : QStringLiteral("viewer");
        const QString password = staff ? QStringLiteral("staff-pass-1") : QStringLiteral("viewer-pass-1");
        co_await Gallery::signInAs(state, user, password);
    }
    HomeShell* shell = shellOf(root);
    if (!shell)
        throw std::runtime_error("the shell did not open");
    AccountMenuButton* button = shell->mainNavBar() ? shell->mainNavBar()->accountButton()
                                                    : shell->compactHeader()->accountButton();
    co_await Gallery::settle(50);
    button->openAccountMenu();
    co_await Gallery::settle(args.intValue(QStringLiteral("open-ms"), 1000));
    co_return holder;
});
