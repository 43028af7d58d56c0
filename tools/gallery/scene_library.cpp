// The library tab, a history row and a continue-watching card:
//   library --origin URL --shelf myList|watchLater|liked|history [--signed-in]
//     (signed in as the demo viewer, with progress recorded here for a film
//     half-watched, a series mid-season and a film finished)
//   history-row --entry JSON (an entry in its stored form)
//   continue-card --title JSON --fraction F [--season S --episode E]
#include "core/service/api_client.h"
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "core/base/json.h"
#include "core/base/origin.h"
#include "core/service/catalogue_api.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/shell/app_root.h"
#include "core/shell/home_shell.h"
#include "core/state/app_state.h"
#include "core/state/home_store.h"
#include "core/state/progress_store.h"
#include "kit/layers/navigator.h"
#include "kit/media/app_network_image.h"
#include "kit/media/continue_watching_card.h"
#include "kit/media/paged_title_grid.h"
#include "library/history/history_row.h"
#include "library/library_page.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Some progress of this device: a film at 30 %, a series at its second
// episode, another film finished.
QCoro::Task<> recordSomeProgress(AppState& state)
{
    // Only this one page of the catalogue is read, and the films and series below are picked from
    // it in the order it lists them.
    const TitlePage page = co_await fetchCatalogueTitlePage(state.apiClient(), {}, 0);
    QList<Title> films;
    QList<Title> series;
    for (const Title& t : page.items)
        (t.isSeries() ? series : films) << t;
    // Times are in milliseconds: 95 of 100 minutes is the finished film. Each of the three records
    // has its own check, so a catalogue with one film and no series gets just the 30 % entry, and
    // an empty one gets none.
    if (films.size() > 1)
        state.progress().recordProgress(films[1], 0, 0, 95 * 60000, 100 * 60000);
    // Season 1, episode 2 stands at 20 of its 40 minutes, and the extra pair names the episode
    // that follows, season 1, episode 3. Films pass 0 for both numbers.
    if (!series.isEmpty())
        state.progress().recordProgress(series[0], 1, 2, 20 * 60000, 40 * 60000, EpisodePair{1, 3});
    if (!films.isEmpty())
        state.progress().recordProgress(films[0], 0, 0, 30 * 60000, 100 * 60000);
}

// Names are matched exactly, case included. Anything else, such as a missing or misspelt --shelf,
// falls back to myList without an error.
LibraryPage::Shelf shelfNamed(const QString& name)
{
    if (name == QLatin1String("watchLater"))
        return LibraryPage::Shelf::watchLater;
    if (name == QLatin1String("liked"))
        return LibraryPage::Shelf::liked;
    if (name == QLatin1String("history"))
        return LibraryPage::Shelf::history;
    return LibraryPage::Shelf::myList;
}

// Places one widget at the top leading corner of a dark page with a margin of 16. The page takes
// the widget over and is returned unshown, so the caller must show it before waiting for pictures.
std::unique_ptr<QWidget> onePage(QWidget* view, const SceneArgs& args)
{
    auto page = Gallery::darkPage();
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(16, 16, 16, 16);
    // The alignment keeps the widget at its own size; without it the layout would stretch it
    // across the page.
    column->addWidget(view, 0, Qt::AlignTop | Qt::AlignLeading);
    column->addStretch(1);
    page->resize(args.size);
    return page;
}
} // namespace

// The order matters: the stored state is restored, the home load is waited for, the optional
// sign-in follows, and progress is recorded before the shell is built. The shelf therefore opens
// on data that is already there.
QV_GALLERY_SCENE("library", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    if (args.origin.isEmpty())
        throw std::runtime_error("this scene needs --origin");
    prepareApplication(*qApp);
    // The origin is set before the state is made, so whatever the state asks for is asked of this
    // service.
    setServiceOrigin(args.origin);
    auto* state = new AppState(Gallery::sceneStore(QStringLiteral("library")));
    co_await state->restored().wait();
    co_await Gallery::waitUntil([state] { return !state->home().homeLoading(); }, 10000);
    if (args.flag(QStringLiteral("signed-in"))) {
        // A list of pairs that start with a string becomes a JSON object, here the body of the
        // login request.
        Json body = Json{{"identifier", "viewer"}, {"password", "viewer-pass-1"}};
        const Json data = co_await state->apiClient().apiPost(QStringLiteral("/auth/login"), body);
        co_await state->completeSignIn(data);
    }
    co_await recordSomeProgress(*state);
    std::unique_ptr<QWidget> holder;
    // Holder goes in empty and comes back with the window that the scene returns. The shell is a
    // plain pointer to use while that window lives.
    HomeShell* shell = co_await Gallery::showAppRoot(state, args, holder);
    shell->selectTab(Tab::myList);
    co_await Gallery::settle(100);
    // The tab is selected and given a moment before its page is looked up. A null page or one of
    // another type ends the scene with an error.
    auto* page = qobject_cast<LibraryPage*>(shell->pageFor(Tab::myList));
    if (!page)
        throw std::runtime_error("the library page is missing");
    page->chooseShelf(shelfNamed(args.value(QStringLiteral("shelf"))));
    // A QPointer turns null if the grid is deleted during the wait. Having no grid counts as
    // loaded, so a shelf without one does not wait out the limit.
    QPointer<PagedTitleGrid> grid = page->reactionGrid();
    co_await Gallery::waitUntil([grid] { return !grid || !grid->isLoading(); }, 10000);
    co_await Gallery::settle(700);
    co_await Gallery::waitForPictures(holder.get(), args.intValue(QStringLiteral("wait-ms"), 6000), Gallery::appImagePictures);
    co_return holder;
});

QV_GALLERY_SCENE("history-row", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    prepareApplication(*qApp);
    if (!args.origin.isEmpty())
        setServiceOrigin(args.origin);
    const std::optional<ProgressEntry> entry =
        progressEntryFromJson(parseJsonBytes(args.value(QStringLiteral("entry")).toUtf8()));
    // Text that does not yield an entry stops the scene here, before the optional is dereferenced
    // below.
    if (!entry)
        throw std::runtime_error("--entry is not a stored progress entry");
    auto* row = new HistoryRow(*entry);
    // The 32 is the left and right margins of onePage. A 400-pixel window gives a row of 368,
    // while 220 would give 188 and is raised to 200.
    row->setFixedWidth(qMax(200, args.size.width() - 32));
    auto page = onePage(row, args);
    page->show();
    co_await Gallery::settle(300);
    co_await Gallery::waitForPictures(page.get(), args.intValue(QStringLiteral("wait-ms"), 3000), Gallery::appImagePictures);
    co_return page;
});

QV_GALLERY_SCENE("continue-card", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    prepareApplication(*qApp);
    if (!args.origin.isEmpty())
        setServiceOrigin(args.origin);
    const Title title = readTitle(parseJsonBytes(args.value(QStringLiteral("title")).toUtf8()));
    // Without --season and --episode both are 0, the same values a film is recorded with above. A
    // missing --fraction also gives 0.
    auto* card = new ContinueWatchingCard(title, args.realValue(QStringLiteral("width"), 146),
                                          args.intValue(QStringLiteral("season"), 0),
                                          args.intValue(QStringLiteral("episode"), 0),
                                          args.realValue(QStringLiteral("fraction"), 0), {});
    auto page = onePage(card, args);
    page->show();
    co_await Gallery::settle(300);
    co_await Gallery::waitForPictures(page.get(), args.intValue(QStringLiteral("wait-ms"), 3000), Gallery::appImagePictures);
    co_return page;
});
