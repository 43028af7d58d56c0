// The browse tabs, the new-and-hot tab's feeds and a row's collection page
// against a service:
//   browse --origin URL --tab home|series|films [--scroll PX] [--wait-ms N]
//   feeds --origin URL --key KEY [--more N]
//   collection --origin URL --title TEXT --query JSON [--more N]
// --more N taps the load-more button N times; --wait-ms N waits at most N ms
// for the posters' pictures once the loads have ended.
#include "core/state/local_store.h"
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "catalogue/browse/browse_page.h"
#include "catalogue/browse/collection_page.h"
#include "catalogue/hero/home_hero.h"
#include "catalogue/browse/feeds_page.h"
#include "core/base/launch.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/shell/home_shell.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/layers/navigator.h"
#include "kit/media/app_network_image.h"
#include "kit/media/paged_title_grid.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <stdexcept>

namespace {
QCoro::Task<HomeShell*> shownShell(const SceneArgs& args, std::unique_ptr<QWidget>& holder)
{
    if (args.origin.isEmpty())
        throw std::runtime_error("this scene needs --origin");
    prepareApplication(*qApp);
    auto* state = new AppState(Gallery::sceneStore(QStringLiteral("app")));
    co_await state->restored().wait();
    co_await Gallery::waitUntil([state] { return !state->home().homeLoading(); }, 10000);
    HomeShell* shell = co_await Gallery::showAppRoot(state, args, holder);
    co_return shell;
}

// Waits for the grid's load, then taps load-more `more` times.
QCoro::Task<> loadPages(QPointer<PagedTitleGrid> grid, int more)
{
    co_await Gallery::waitUntil([grid] { return !grid || !grid->isLoading(); }, 10000);
    for (int i = 0; i < more && grid && grid->footerState() == PagedTitleGrid::FooterState::more; ++i) {
        grid->loadMoreTitles();
        co_await Gallery::waitUntil([grid] { return !grid || !grid->isLoading(); }, 10000);
    }
}
} // namespace

QV_GALLERY_SCENE("feeds", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    std::unique_ptr<QWidget> holder;
    HomeShell* shell = co_await shownShell(args, holder);
    shell->selectTab(Tab::newHot);
    co_await Gallery::settle(100);
    auto* page = qobject_cast<FeedsPage*>(shell->pageFor(Tab::newHot));
    if (!page)
        throw std::runtime_error("the feeds page is missing");
    co_await Gallery::waitUntil([page] { return page->grid() != nullptr; }, 5000);
    page->chooseFeed(args.value(QStringLiteral("key"), QStringLiteral("latest")));
    co_await loadPages(page->grid(), args.intValue(QStringLiteral("more"), 0));
    co_await Gallery::settle(500);
    co_await Gallery::waitForPictures(holder.get(), args.intValue(QStringLiteral("wait-ms"), 6000), Gallery::appImagePictures);
    co_return holder;
});

QV_GALLERY_SCENE("collection", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    std::unique_ptr<QWidget> holder;
    HomeShell* shell = co_await shownShell(args, holder);
    QueryMap query;
    const Json given = parseJsonBytes(args.value(QStringLiteral("query"), QStringLiteral("{}")).toUtf8());
    if (given.is_object())
        for (const auto& [k, v] : given.items())
            query.emplace_back(QString::fromStdString(k),
                               QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()));
    auto* page = new CollectionPage(args.value(QStringLiteral("title"), QStringLiteral("همه")), query,
                                    appStateOf(shell));
    QPointer<PagedTitleGrid> grid = page->grid();
    launchDetached([](QWidget* context, QWidget* p) -> QCoro::Task<> { co_await pushFadeScale(context, p); }(shell, page),
                   "Open a collection page");
    co_await loadPages(grid, args.intValue(QStringLiteral("more"), 0));
    co_await Gallery::settle(700); // the route's fade
    co_await Gallery::waitForPictures(holder.get(), args.intValue(QStringLiteral("wait-ms"), 6000), Gallery::appImagePictures);
    co_return holder;
});

// browse --origin URL --tab home|series|films [--scroll PX] [--wait-ms N] [--hero-next]:
// the tab's page with its hero and rows; --wait-ms lets the page run N ms
// once its loads have ended (the hero's timer and the pictures move on);
// --hero-next moves the hero one slide on first.
QV_GALLERY_SCENE("browse", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    std::unique_ptr<QWidget> holder;
    HomeShell* shell = co_await shownShell(args, holder);
    const QString tabName = args.value(QStringLiteral("tab"), QStringLiteral("home"));
    Tab tab = Tab::home;
    if (tabName == QLatin1String("series"))
        tab = Tab::series;
    else if (tabName == QLatin1String("films"))
        tab = Tab::films;
    else if (tabName != QLatin1String("home"))
        throw std::runtime_error("--tab is home, series or films");
    shell->selectTab(tab);
    co_await Gallery::settle(200);
    auto* page = qobject_cast<BrowsePage*>(shell->pageFor(tab));
    if (!page)
        throw std::runtime_error("the browse page is missing");
    co_await Gallery::waitUntil([page] { return page->hero() != nullptr; }, 5000);
    co_await Gallery::settle(900); // the rows' entrances
    const int scroll = args.intValue(QStringLiteral("scroll"), 0);
    if (scroll > 0) {
        page->scrollArea()->verticalScrollBar()->setValue(scroll);
        co_await Gallery::settle(100);
    }
    co_await Gallery::waitForPictures(holder.get(), 4000, Gallery::appImagePictures);
    if (args.flag(QStringLiteral("hero-next")) && page->hero())
        page->hero()->moveBy(1); // with --wait-ms: a frame of the slide switch
    co_await Gallery::settle(args.intValue(QStringLiteral("wait-ms"), 0));
    co_return holder;
});
