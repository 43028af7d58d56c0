// The search tab and the filters sheet against a service:
//   search --origin URL [--query TEXT] [--filters JSON] [--sort KEY] [--history]
//   filters --origin URL [--filters JSON] [--query TEXT]
// --history puts a few recent searches in place first; the filters sheet is
// drawn once its first count has answered (a dialog from 760 px, a bottom
// sheet below).
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "catalogue/search/filters_sheet.h"
#include "catalogue/search/search_page.h"
#include "catalogue/search/search_page_bar.h"
#include "core/base/launch.h"
#include "kit/controls/pill_button.h"
#include "core/service/catalogue_api.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/shell/home_shell.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/search_history_store.h"
#include "kit/layers/navigator.h"
#include "kit/media/app_network_image.h"
#include "kit/media/paged_title_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <stdexcept>

namespace {
FilterMap filtersArg(const SceneArgs& args)
{
    FilterMap out;
    const Json given = parseJsonBytes(args.value(QStringLiteral("filters"), QStringLiteral("{}")).toUtf8());
    // Strings are taken as they are and other values in their JSON spelling:
    // {"genre":"drama","year":2020} gives drama and 2020, where dumping the string too would have
    // left quotes around it. Anything but an object gives no filters.
    if (given.is_object())
        for (const auto& [k, v] : given.items())
            out.set(QString::fromStdString(k), QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()));
    return out;
}

// Brings up the whole app and opens the search tab. The caller's holder owns the app, so the
// returned page lasts only as long as that holder does.
QCoro::Task<SearchPage*> shownSearchPage(const SceneArgs& args, std::unique_ptr<QWidget>& holder, bool history)
{
    if (args.origin.isEmpty())
        throw std::runtime_error("this scene needs --origin");
    prepareApplication(*qApp);
    auto* state = new AppState(Gallery::sceneStore(QStringLiteral("search")));
    co_await state->restored().wait();
    // Added once the restore is over and before the page exists, so the page finds them when it
    // opens. The last one in the list is the latest search.
    if (history)
        for (const char* text : {"interstellar", "بازی تاج و تخت", "Breaking Bad", "پدرخوانده", "نولان"})
            state->searchHistory().add(QString::fromUtf8(text));
    co_await Gallery::waitUntil([state] { return !state->home().homeLoading(); }, 10000);
    HomeShell* shell = co_await Gallery::showAppRoot(state, args, holder);
    shell->selectTab(Tab::search);
    co_await Gallery::settle(100);
    auto* page = qobject_cast<SearchPage*>(shell->pageFor(Tab::search));
    if (!page)
        throw std::runtime_error("the search page is missing");
    // The filters scene passes the genres on to its sheet, so they are waited for here. After five
    // seconds the page is returned even without them.
    co_await Gallery::waitUntil([page] { return page->bar() && !page->genres().isEmpty(); }, 5000);
    co_return page;
}
} // namespace

QV_GALLERY_SCENE("search", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    std::unique_ptr<QWidget> holder;
    SearchPage* page = co_await shownSearchPage(args, holder, args.flag(QStringLiteral("history")));
    if (args.named.contains(QStringLiteral("sort")))
        page->setSort(args.value(QStringLiteral("sort")));
    if (args.named.contains(QStringLiteral("filters")))
        page->setSearchFilters(filtersArg(args));
    // The text goes in through the edit field, as typing would, so the search starts only after
    // the page's delay.
    if (args.named.contains(QStringLiteral("query")))
        page->bar()->editor()->setText(args.value(QStringLiteral("query")));
    // Waiting past that delay lets the search begin; otherwise the loading test below could pass
    // on a grid that has not yet started.
    co_await Gallery::settle(page->debounceMs + 100);
    // A guarded pointer, as the page may replace its grid during the wait. It then turns null and
    // ends the wait, where a raw one would dangle.
    QPointer<PagedTitleGrid> grid = page->grid();
    co_await Gallery::waitUntil([grid] { return !grid || !grid->isLoading(); }, 10000);
    co_await Gallery::settle(600);
    co_await Gallery::waitForPictures(holder.get(), args.intValue(QStringLiteral("wait-ms"), 6000), Gallery::appImagePictures);
    // The menu opens last, over results that have already settled.
    if (args.flag(QStringLiteral("sort-menu"))) {
        page->sortButton()->activate();
        co_await Gallery::settle(400);
    }
    co_return holder;
});

QV_GALLERY_SCENE("filters", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    std::unique_ptr<QWidget> holder;
    SearchPage* page = co_await shownSearchPage(args, holder, false);
    // Started on its own, so the scene can go on while the sheet is open. The values are passed as
    // parameters because a coroutine keeps those in its frame, while captures would vanish with
    // the temporary lambda.
    launchDetached([](QWidget* context, QList<Genre> genres, FilterMap filters, QString query) -> QCoro::Task<> {
        co_await openFiltersSheet(context, std::move(genres), std::move(filters), std::move(query));
    }(page, page->genres(), filtersArg(args), args.value(QStringLiteral("query"))),
                   "Open the filters sheet");
    co_await Gallery::settle(100);
    // The sheet is looked up afresh on each call, as it may not exist yet at the first polls; the
    // test for null has to come before the count is read.
    auto sheet = [&holder]() -> FiltersSheet* { return holder->findChild<FiltersSheet*>(); };
    co_await Gallery::waitUntil([&] { return sheet() && sheet()->total().has_value(); }, 5000);
    co_await Gallery::settle(700); // the route's transition
    co_return holder;
});
