// The home rows against a service's demo feed, without the browse page
// around them:
//   rows --origin URL --tab home|series|films [--scroll PX] [--hover ROW:ITEM] [--progress N]
//   row --origin URL --section KEY [--hover 0:ITEM]
//   carousel --origin URL --section KEY [--page P] [--drag DX]
// --page turns the ring P pages from where it opens; --drag holds a drag of
// DX pixels. --hover puts the pointer on item ITEM of row ROW (from 0; a
// compact spotlight row's strip is scrolled to it instead);
// --progress records watch progress for the feed's first N titles (the
// continue-watching row).
#include "core/state/local_store.h"
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "catalogue/browse/home_composition.h"
#include "catalogue/rows/home_row_list.h"
#include "catalogue/rows/hot_carousel.h"
#include "catalogue/rows/row_strip.h"
#include "catalogue/rows/spotlight_row.h"
#include "catalogue/rows/titled_scroll_row.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "core/state/progress_store.h"
#include "kit/media/app_network_image.h"
#include "kit/style/transparent_scroll.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// An app state with the demo feed loaded (owned by the returned page).
QCoro::Task<AppState*> loadedState(QWidget* owner, const SceneArgs& args)
{
    if (args.origin.isEmpty())
        throw std::runtime_error("the row scenes need --origin");
    // Static, so the folder outlasts the state that writes into it and is removed when the program
    // ends.
    static QTemporaryDir folder;
    prepareApplication(*qApp);
    auto* state = new AppState(
        std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), folder.filePath(QStringLiteral("app"))));
    state->setParent(owner);
    provideAppState(owner, state);
    co_await state->restored().wait();
    // Ten seconds is the limit, and passing it raises no error: the scene goes on with whatever
    // feed there is, and a section looked up afterwards may then be missing.
    co_await Gallery::waitUntil([state] { return !state->home().homeLoading(); }, 10000);
    co_return state;
}

// Acts on the row directly, since no real pointer is involved, and in the way that suits its kind.
// The row must have been shown and laid out first, because its width decides between the two
// spotlight cases.
void hoverItem(QWidget* row, int item)
{
    // Below 640 the offset is a whole number of card steps, so with a stride of 150 item 2 scrolls
    // the strip to 300. Wider rows are told of the hovered card instead. Either way the generic
    // search below is skipped.
    if (auto* spotlight = qobject_cast<SpotlightRow*>(row)) {
        // Compact windows choose by the strip's scroll instead of the pointer.
        if (row->width() < 640)
            spotlight->strip()->setOffset(item * spotlight->stride());
        else
            spotlight->cardHovered(item);
        return;
    }
    // A titled row has a hovered state of its own besides that of its items, and a real pointer
    // over an item would be over the row too.
    if (auto* titled = qobject_cast<TitledScrollRow*>(row))
        titled->setHovered(true);
    // A row without a strip, or an item index the strip has no widget for, leaves the items as
    // they are.
    if (auto* strip = row->findChild<RowStrip*>())
        if (QWidget* view = strip->itemAt(item)) {
            // The item can be the pressable itself or hold one deeper down. findChild does not
            // test the object it starts from, so both have to be tried.
            auto* pressable = qobject_cast<Pressable*>(view);
            if (!pressable)
                pressable = view->findChild<Pressable*>();
            if (pressable)
                pressable->forceStatesForPreview(true, false, false);
        }
}

// The page: a scroll view of the rows on the app's background.
struct RowsPage
{
    // The page owns everything. The two raw pointers lead to widgets inside it and stay good when
    // the pointer is moved out, but not once the page is destroyed.
    std::unique_ptr<QWidget> page;
    QScrollArea* scroll = nullptr;
    HomeRowList* list = nullptr;
};

// Builds only the frame; the list stays empty until a scene calls setRows. This lets the page
// exist before the state is loaded, which needs it as its owner.
RowsPage rowsPage(const SceneArgs& args)
{
    RowsPage out;
    out.page = Gallery::darkPage();
    out.page->resize(args.size);
    auto* column = new QVBoxLayout(out.page.get());
    column->setContentsMargins(0, 0, 0, 0);
    out.scroll = transparentScrollArea(out.page.get());
    column->addWidget(out.scroll);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 24, 0, 24);
    out.list = new HomeRowList(content);
    inner->addWidget(out.list);
    // Keeps a short list at the top, where otherwise the spare height would be shared out.
    inner->addStretch(1);
    setTransparentScrollContent(out.scroll, content);
    return out;
}

// Any other word, "home" included, gives no kind, so a mistyped tab shows the home rows and raises
// no error.
std::optional<MediaType> kindOf(const QString& tab)
{
    if (tab == QLatin1String("series"))
        return MediaType::series;
    if (tab == QLatin1String("films"))
        return MediaType::movie;
    return std::nullopt;
}

// The result points into the feed's own list, so use it before that list can change. When a key
// occurs twice the first section wins, and null means no section has the key.
const HomeSection* sectionOf(const AppState& state, const QString& key)
{
    for (const HomeSection& s : state.home().homeFeed().sections)
        if (s.key == key)
            return &s;
    return nullptr;
}

// The last steps of each scene here, in a fixed order: a moment for the images to be created, then
// the wait for their pictures, then time for the entrances to end.
QCoro::Task<> finish(QWidget* root, const SceneArgs& args)
{
    co_await Gallery::settle(100);
    co_await Gallery::waitForPictures(root, args.intValue(QStringLiteral("wait-ms"), 6000), Gallery::appImagePictures);
    co_await Gallery::settle(args.intValue(QStringLiteral("entrance-ms"), 1500));
}
} // namespace

QV_GALLERY_SCENE("rows", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    RowsPage page = rowsPage(args);
    AppState* state = co_await loadedState(page.page.get(), args);
    // Progress has to be recorded before the rows are composed, as they are built from the state
    // at that moment. A count above the number of titles is cut down to it.
    if (const int watched = args.intValue(QStringLiteral("progress"), 0); watched > 0) {
        const QList<Title> all = state->home().homeFeedTitles();
        for (int i = 0; i < std::min<qsizetype>(watched, all.size()); ++i) {
            const Title& t = all[i];
            // Each title is given a different position in an hour-long item. For a series at i = 2
            // this is season 1, episode 3, at 1,260,000 of 3,600,000 ms, or 21 of 60 minutes; a
            // film gets 0 for both numbers.
            state->progress().recordProgress(t, t.isSeries() ? 1 : 0, t.isSeries() ? i + 1 : 0, (i + 1) * 7 * 60000,
                                  60 * 60000);
        }
    }
    BrowsePageState browse;
    browse.kind = kindOf(args.value(QStringLiteral("tab"), QStringLiteral("home")));
    const ScreenMetrics metrics{qreal(args.size.width()), qreal(args.size.height())};
    page.list->setRows(composeHomeRows(browse, metrics, *state), metrics.width);
    page.page->show();
    co_await Gallery::settle(50);
    // The scroll bar only has its range once the content is laid out, so the value is set after
    // the page is shown; before that it would be cut down to the old maximum.
    if (const int scroll = args.intValue(QStringLiteral("scroll"), 0); scroll > 0)
        page.scroll->verticalScrollBar()->setValue(scroll);
    // "2:3" means item 3 of row 2. A missing or unreadable part counts as 0, so "2" alone picks
    // the first item of that row.
    if (args.named.contains(QStringLiteral("hover"))) {
        const QStringList parts = args.value(QStringLiteral("hover")).split(QLatin1Char(':'));
        if (QWidget* row = page.list->rowAt(parts.value(0).toInt()))
            hoverItem(row, parts.value(1).toInt());
    }
    co_await finish(page.page.get(), args);
    // The explicit move is needed because this is a member of a local: a return moves only whole
    // locals by itself, and a unique_ptr cannot be copied.
    co_return std::move(page.page);
});

QV_GALLERY_SCENE("row", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    RowsPage page = rowsPage(args);
    AppState* state = co_await loadedState(page.page.get(), args);
    const HomeSection* section = sectionOf(*state, args.value(QStringLiteral("section")));
    if (!section)
        throw std::runtime_error("no section of that key in the feed");
    BrowsePageState browse;
    const ScreenMetrics metrics{qreal(args.size.width()), qreal(args.size.height())};
    QList<HomeRow> chosen;
    // The rows are composed as for the home tab and then searched, so the section appears just as
    // it does there, with its neighbours left out.
    for (const HomeRow& row : composeHomeRows(browse, metrics, *state)) {
        const QString key = homeRowKey(row);
        // One row of this kind stands for several sections, so it is matched through its entries
        // and not by its own key.
        const bool genresWorld = std::holds_alternative<GenresWorldRowData>(row)
            && std::ranges::any_of(std::get<GenresWorldRowData>(row).entries,
                                   [section](const GenreWorldEntry& e) { return e.title == section->title; });
        // Other rows are matched by the end of their key. The colon makes the whole title count:
        // for "Drama" a key ending in ":Drama" fits and one ending in ":Melodrama" does not.
        if (genresWorld || key.endsWith(QLatin1Char(':') + section->title))
            chosen << row;
    }
    if (chosen.isEmpty())
        throw std::runtime_error("the section has no row on the home tab");
    // Several rows can match, and only the first is shown, which is why the hover below always
    // goes to row 0.
    page.list->setRows(chosen.mid(0, 1), metrics.width);
    page.page->show();
    co_await Gallery::settle(50);
    // Only the last part is read, so "0:4" and a bare "4" both mean item 4.
    if (args.named.contains(QStringLiteral("hover")))
        if (QWidget* row = page.list->rowAt(0))
            hoverItem(row, args.value(QStringLiteral("hover")).section(QLatin1Char(':'), -1).toInt());
    co_await finish(page.page.get(), args);
    co_return std::move(page.page);
});

QV_GALLERY_SCENE("carousel", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    auto view = Gallery::darkPage();
    view->resize(args.size);
    AppState* state = co_await loadedState(view.get(), args);
    const HomeSection* section = sectionOf(*state, args.value(QStringLiteral("section"), QStringLiteral("trending")));
    if (!section)
        throw std::runtime_error("no section of that key in the feed");
    // Titles that do not fit a page without a kind are dropped before the carousel is made, so the
    // page count follows from those that remain.
    QList<Title> titles;
    for (const Title& t : section->items)
        if (titleFitsPage(t, std::nullopt))
            titles << t;
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(0, 24, 0, 0);
    auto* carousel = new HotCarousel(HotCarouselData{section->title, titles, SectionStyles::hot(),
                                                     seeAllQuery(*section, std::nullopt)});
    column->addWidget(carousel);
    column->addStretch(1);
    view->show();
    co_await Gallery::settle(50);
    // Set before the turn, so the carousel lands on its new page at once and is not caught on the
    // way.
    carousel->pageMs = 0;
    // The count is relative and may be negative: from page 3, -2 leads to page 1. Zero leaves the
    // carousel where it opened.
    if (const int pages = args.intValue(QStringLiteral("page"), 0); pages != 0)
        carousel->animateToPage(carousel->currentPage() + pages);
    co_await Gallery::settle(50);
    // The drag comes last so that it starts from the page just reached. Nothing lets go of it, so
    // the offset is still there when the page is returned.
    if (args.named.contains(QStringLiteral("drag")))
        carousel->dragBy(args.realValue(QStringLiteral("drag"), 0));
    co_await finish(view.get(), args);
    co_return view;
});
