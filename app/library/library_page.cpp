/*
 * Shows one of four shelves under a shared headline, a row of chips with counts and a playlists
 * button. The saved titles and the history come from stores in the app state, while the two
 * reaction lists are fetched page by page for a signed-in account. refresh builds the fixed top
 * part once, then updates the chips and the content. updateContent compares a key for the wanted
 * view with the key of the shown one and either updates the view in place or replaces it. Account
 * totals and reaction grids are tied to the session epoch, so one account's data does not carry
 * over to the next.
 */
#include "library/library_page.h"

#include "core/service/api_client_scope.h"
#include "library/history/history_list.h"
#include "library/playlists/playlists_page.h"

#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/chrome/require_sign_in.h"
#include "core/chrome/tab.h"
#include "core/service/library_api.h"
#include "core/state/app_state.h"
#include "core/state/library_store.h"
#include "core/state/progress_store.h"
#include "core/state/session_store.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/choice_chip_row.h"
#include "kit/controls/page_headline.h"
#include "kit/controls/pill_button.h"
#include "kit/layers/confirm_dialog.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/paged_title_grid.h"
#include "kit/media/poster_width.h"
#include "kit/media/staggered_grid.h"
#include "kit/tokens/type_styles.h"

#include <QVBoxLayout>
#include <stdexcept>

namespace {
const QString kDiscover = QStringLiteral("کشف فیلم\u200Cها");

qreal myListCellWidth(const ScreenMetrics& metrics)
{
    return posterWidthFor(metrics) + 24;
}

qreal myListGap(const ScreenMetrics& metrics)
{
    return metrics.width >= kCompactBelow ? 16 : 12;
}
} // namespace

// The order here is the order of the chips, and a chip's index is turned back into a shelf through
// this list. It is built once and lives until the program ends, so references into it can be
// handed out.
const std::vector<LibraryPage::ShelfInfo>& LibraryPage::shelves()
{
    static const std::vector<ShelfInfo> list{
        {Shelf::myList, QStringLiteral("ذخیره\u200Cشده"), QStringLiteral("bookmark"),
         QStringLiteral("عنوان\u200Cهایی که برای تماشا نگه داشته\u200Cاید")},
        {Shelf::watchLater, QStringLiteral("بعداً می\u200Cبینم"), QStringLiteral("watch_later"),
         QStringLiteral("آنچه برای فرصتی دیگر کنار گذاشته\u200Cاید")},
        {Shelf::liked, QStringLiteral("پسندیده\u200Cها"), QStringLiteral("thumb_up"),
         QStringLiteral("عنوان\u200Cهایی که پسندیده\u200Cاید")},
        {Shelf::history, QStringLiteral("تاریخچه"), QStringLiteral("history"),
         QStringLiteral("آنچه دیده\u200Cاید یا نیمه\u200Cکاره مانده")},
    };
    return list;
}

// The kind under which the service keeps a reaction list. The two shelves that live in the app
// state have none and give an empty string. Note that "bookmark" belongs to watchLater, although
// myList uses an icon of that name.
QString LibraryPage::reactionKindOf(Shelf shelf)
{
    switch (shelf) {
    case Shelf::watchLater: return QStringLiteral("bookmark");
    case Shelf::liked: return QStringLiteral("like");
    case Shelf::myList:
    case Shelf::history: break;
    }
    return QString();
}

namespace {
const LibraryPage::ShelfInfo& shelfInfo(LibraryPage::Shelf shelf)
{
    for (const auto& s : LibraryPage::shelves())
        if (s.shelf == shelf)
            return s;
    return LibraryPage::shelves().front();
}

int shelfIndex(LibraryPage::Shelf shelf)
{
    const auto& list = LibraryPage::shelves();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].shelf == shelf)
            return int(i);
    return 0;
}
} // namespace

LibraryPage::LibraryPage(ScrollController* controller, std::function<void()> onDiscover, QWidget* parent)
    : TitleListPage(controller, tabLabel(Tab::myList), parent)
    , m_onDiscover(std::move(onDiscover))
{
}

StaggeredGrid* LibraryPage::myListGrid() const { return m_myListGrid.data(); }
PagedTitleGrid* LibraryPage::reactionGrid() const { return m_reactionGrid.data(); }
HistoryList* LibraryPage::historyList() const { return m_history.data(); }

void LibraryPage::refresh()
{
    AppState* state = appState();
    if (!state)
        return;
    // The totals belong to the account that loaded them.
    if (state->session().sessionEpoch() != m_totalsEpoch) {
        m_totals.clear();
        m_totalsEpoch = state->session().sessionEpoch();
    }
    // Built on the first refresh that finds an app state. Until then m_body is null, and the
    // methods that touch its widgets check for that.
    if (!m_body)
        buildBody();
    updateChips();
    updateContent();
}

void LibraryPage::buildBody()
{
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const int gutter = int(pageGutter(metrics));
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, kEndGap);
    m_bodyLayout->setSpacing(0);

    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    // Kept so that applyGutter can change the side margins when the width changes.
    m_topLayout = topLayout;
    topLayout->setContentsMargins(gutter, 0, gutter, 0);
    topLayout->setSpacing(0);
    m_headline = new PageHeadline(tabLabel(Tab::myList), headlineStyle(metrics), shelfInfo(m_shelf).subtitle);
    // The compact header already names the tab.
    m_headline->setShowTitle(!metrics.isCompact());
    topLayout->addWidget(m_headline);
    topLayout->addSpacing(kChipGap);

    auto* controls = new QWidget;
    auto* wrap = new WrapLayout(controls, Spacing::xl, Spacing::xl);
    std::vector<ChoiceChipData> options;
    for (const ShelfInfo& s : shelves())
        options.push_back({s.label, Icon(s.icon), std::nullopt});
    QPointer<LibraryPage> self(this);
    m_chips = new ChoiceChipRowBase(
        options, shelfIndex(m_shelf),
        [self](int index) {
            if (self && index >= 0 && index < int(shelves().size()))
                self->chooseShelf(shelves()[size_t(index)].shelf);
        },
        metrics.isCompact());
    wrap->addWidget(m_chips);
    m_playlists = new PillButton(Icon("playlist_play"), QStringLiteral("لیست\u200Cهای پخش"));
    m_playlists->setTint(Palette::brandRed);
    m_playlists->setOnTap([self] {
        // The route's result is not needed, so the continuation drops it and leaves a task without
        // a value to launch.
        if (self)
            launchDetached(pushFadeScale(self, new PlaylistsPage).then([](RouteResult) {}), "Open the playlists");
    });
    wrap->addWidget(m_playlists);
    topLayout->addWidget(controls);
    m_bodyLayout->addWidget(top);
    m_bodyLayout->addSpacing(kContentGap);
    setBleedView(m_body);
}

void LibraryPage::chooseShelf(Shelf shelf)
{
    if (shelf == m_shelf)
        return;
    // Set before anything else, since contentKey and buildContent read it. Without a body the
    // choice is just remembered, and buildBody picks it up for the subtitle and the selected chip.
    m_shelf = shelf;
    if (!m_body)
        return;
    m_headline->setSubtitle(shelfInfo(m_shelf).subtitle);
    m_chips->setSelectedIndex(shelfIndex(m_shelf));
    updateContent();
}

std::optional<int> LibraryPage::chipCount(Shelf shelf) const
{
    AppState* state = appState();
    if (!state)
        return std::nullopt;
    switch (shelf) {
    case Shelf::myList: return int(state->library().myList().size());
    case Shelf::history: return int(state->progress().entries().size());
    case Shelf::watchLater:
    case Shelf::liked: break;
    }
    const QString kind = reactionKindOf(shelf);
    // No count is shown rather than a wrong one when signed out or before a first page has brought
    // the total. Once noteTotal has stored 12 for "like", the liked chip shows 12.
    if (!state->session().isSignedIn() || !m_totals.contains(kind))
        return std::nullopt;
    return m_totals.value(kind);
}

void LibraryPage::updateChips()
{
    if (!m_chips)
        return;
    std::vector<ChoiceChipData> options;
    for (const ShelfInfo& s : shelves())
        options.push_back({s.label, Icon(s.icon), chipCount(s.shelf)});
    m_chips->setOptionData(std::move(options));
}

void LibraryPage::noteTotal(const QString& kind, int total)
{
    // value gives 0 for a missing kind, so without the contains test a first total of 0 would pass
    // as already known and the chip would stay without its count.
    if (m_totals.contains(kind) && m_totals.value(kind) == total)
        return;
    m_totals.insert(kind, total);
    updateChips();
}

// Names the view that the current state calls for; two equal keys mean that the shown widget can
// stay. Emptiness is part of the key because an empty shelf is another widget than its list. In
// session 7 the liked shelf gives "like:7", and signed out "like:locked". The app state must
// exist, which updateContent checks first.
QString LibraryPage::contentKey() const
{
    AppState* state = appState();
    switch (m_shelf) {
    case Shelf::myList: return state->library().myList().isEmpty() ? QStringLiteral("myList:empty") : QStringLiteral("myList");
    case Shelf::history:
        return state->progress().entries().isEmpty() ? QStringLiteral("history:empty") : QStringLiteral("history");
    case Shelf::watchLater:
    case Shelf::liked: break;
    }
    // A fresh list per kind and per session.
    const QString kind = reactionKindOf(m_shelf);
    return state->session().isSignedIn() ? kind + QLatin1Char(':') + QString::number(state->session().sessionEpoch())
                               : kind + QStringLiteral(":locked");
}

void LibraryPage::updateContent()
{
    AppState* state = appState();
    if (!state || !m_body)
        return;
    const QString key = contentKey();
    // The reaction grid gets nothing here, since it fetches its own pages; keeping it also keeps
    // what it has loaded.
    if (m_content && key == m_contentKey) {
        // The same view, brought up to date in place.
        if (m_myListGrid)
            m_myListGrid->setTitles(state->library().myList().values());
        if (m_history)
            m_history->setEntries(state->progress().entries().values());
        return;
    }
    if (m_content) {
        // Later: a button of the old view may be what changed the state.
        m_bodyLayout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // The old view lives on until its deferred deletion, so these pointers would not clear by
    // themselves, and a later update would go to a hidden widget.
    m_myListGrid = nullptr;
    m_reactionGrid = nullptr;
    m_history = nullptr;
    m_contentKey = key;
    m_content = buildContent();
    m_bodyLayout->addWidget(m_content);
}

// Chooses by the same conditions as contentKey. A condition added here has to be added to the key
// as well, or a change of it would leave the old view in place.
QWidget* LibraryPage::buildContent()
{
    switch (m_shelf) {
    case Shelf::myList: return buildMyList();
    case Shelf::history: return buildHistory();
    case Shelf::watchLater:
    case Shelf::liked: break;
    }
    if (!appState()->session().isSignedIn())
        return signInPrompt();
    return buildReactionGrid(reactionKindOf(m_shelf));
}

QWidget* LibraryPage::padded(QWidget* child)
{
    const int gutter = int(pageGutter(ScreenMetrics::of(this)));
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    // Holds the latest padded view only, which is enough because one content view is shown at a
    // time; applyGutter adjusts it on resizing.
    m_paddedLayout = layout;
    layout->setContentsMargins(gutter, 0, gutter, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    return box;
}

QWidget* LibraryPage::discoverEmpty(const QString& icon, const QString& title, const QString& body)
{
    QPointer<LibraryPage> self(this);
    return padded(new EmptyState(Icon(icon), title, body, kDiscover, [self] {
        if (self && self->m_onDiscover)
            self->m_onDiscover();
    }));
}

QWidget* LibraryPage::buildMyList()
{
    const QList<Title> titles = appState()->library().myList().values();
    if (titles.isEmpty())
        return discoverEmpty(QStringLiteral("bookmark_add"), QStringLiteral("فهرست شما خالی است"),
                             QStringLiteral("فیلم\u200Cها و سریال\u200Cها را به فهرستتان اضافه کنید تا بعداً سریع "
                                            "پیدایشان کنید."));
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    // Uses the same two functions as applyGridMetrics, so a grid built at some width and one
    // resized to it get the same cells.
    m_myListGrid = new StaggeredGrid(titles, myListCellWidth(metrics), myListGap(metrics));
    QPointer<LibraryPage> self(this);
    m_myListGrid->setOnOpen([self](const Title& t, const PosterHeroSpec& hero) {
        if (!self)
            return;
        if (Destinations* destinations = destinationsOf(self))
            launchDetached(destinations->openTitle(self, t, hero), "Open a title from my list");
    });
    return padded(m_myListGrid);
}

// Signing in changes the content key from the ":locked" form to one with the session epoch, and
// that is what makes updateContent replace this prompt with the list.
QWidget* LibraryPage::signInPrompt()
{
    QPointer<LibraryPage> self(this);
    return padded(new EmptyState(
        Icon("lock"), QStringLiteral("برای دیدن این فهرست وارد شوید"),
        QStringLiteral("با ورود به حساب، پسندها و «بعداً می\u200Cبینم»هایتان روی همه\u200Cی دستگاه\u200Cها همراهتان "
                       "است."),
        QStringLiteral("ورود یا ساخت حساب"), [self] {
            // Signed in, the state notifies and the page shows the list.
            if (self)
                launchDetached(requireSignIn(self).then([](bool) {}), "Sign in from the library");
        }));
}

QWidget* LibraryPage::buildReactionGrid(const QString& kind)
{
    QPointer<LibraryPage> self(this);
    // The session is fixed when the grid is built, so that a page arriving later can be matched
    // with the account it was loaded for.
    const quint64 epoch = appState()->session().sessionEpoch();
    PagedTitleGrid::Options options;
    options.onOpen = [self](const Title& t, const PosterHeroSpec& hero) {
        if (!self)
            return;
        if (Destinations* destinations = destinationsOf(self))
            launchDetached(destinations->openTitle(self, t, hero), "Open a title from a reaction list");
    };
    options.onPage = [self, kind, epoch](const TitlePage& page) {
        AppState* state = self ? self->appState() : nullptr;
        // A page may arrive after the account has changed. Its total is dropped then, or it would
        // appear on the chip of the next account.
        if (state && state->session().isCurrentSession(epoch))
            self->noteTotal(kind, page.total);
    };
    const bool later = kind == QLatin1String("bookmark");
    options.emptyView = [self, later]() -> QWidget* {
        auto discover = [self] {
            if (self && self->m_onDiscover)
                self->m_onDiscover();
        };
        if (later)
            return new EmptyState(
                Icon("watch_later"), QStringLiteral("چیزی برای بعد کنار نگذاشته\u200Cاید"),
                QStringLiteral("در صفحه\u200Cی هر عنوان «بعداً می\u200Cبینم» را بزنید تا اینجا منتظرتان بماند."),
                kDiscover, discover);
        return new EmptyState(
            Icon("thumb_up"), QStringLiteral("هنوز چیزی را نپسندیده\u200Cاید"),
            QStringLiteral("عنوان\u200Cهایی که می\u200Cپسندید اینجا جمع می\u200Cشوند و پیشنهادها را بهتر می\u200Cکنند."),
            kDiscover, discover);
    };
    m_reactionGrid = new PagedTitleGrid(
        [self, kind](int offset) -> QCoro::Task<TitlePage> {
            ApiClient* client = self ? apiClientOf(self) : nullptr;
            // Failing through the task keeps a missing client apart from a list that is really
            // empty, which an empty page would look like.
            if (!client)
                throw std::runtime_error("The library page has no service client");
            TitlePage page = co_await fetchReactionTitlePage(*client, kind, offset);
            co_return page;
        },
        std::move(options));
    // The one content view that is not wrapped by padded, so applyGutter does not set its margins.
    return m_reactionGrid;
}

QWidget* LibraryPage::buildHistory()
{
    // When the last entry is removed, the key becomes "history:empty" and this runs again to give
    // the empty view, which has no clear button.
    const QList<ProgressEntry> entries = appState()->progress().entries().values();
    if (entries.isEmpty())
        return discoverEmpty(QStringLiteral("history"), QStringLiteral("هنوز چیزی ندیده\u200Cاید"),
                             QStringLiteral("هر فیلم یا قسمتی که ببینید یا «دیده\u200Cام» بزنید اینجا می\u200Cآید."));
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing::xl);
    QPointer<LibraryPage> self(this);
    auto* clear = new ChipButton(Icon("delete_sweep"), QStringLiteral("پاک کردن تاریخچه"), [self] {
        if (self)
            self->askToClearHistory();
    });
    clear->setGhost(true);
    clear->setObjectName(QStringLiteral("clearHistory"));
    column->addWidget(clear, 0, Qt::AlignLeading);
    m_history = new HistoryList(entries);
    column->addWidget(m_history);
    return padded(box);
}

void LibraryPage::askToClearHistory()
{
    QPointer<LibraryPage> self(this);
    // The page is passed as a parameter because the coroutine waits for the dialog: its parameters
    // are kept across that wait, while captures would end with the lambda.
    auto ask = [](QPointer<LibraryPage> page) -> QCoro::Task<> {
        const bool yes = co_await confirmDialog(page, QStringLiteral("کل تاریخچه\u200Cی تماشا پاک شود؟"),
                                                QStringLiteral("جای توقف همه\u200Cی عنوان\u200Cها هم فراموش می\u200Cشود."),
                                                QStringLiteral("پاک کن"));
        // Skipped when the page has gone meanwhile.
        if (!yes || !page)
            co_return;
        // This clears the store alone; the rows on screen change when the page is refreshed with
        // the new state.
        if (AppState* state = page->appState())
            state->progress().clearWatchHistory();
    };
    launchDetached(ask(self), "Clear the history");
}

void LibraryPage::resizeEvent(QResizeEvent* event)
{
    TitleListPage::resizeEvent(event);
    applyGutter();
    applyGridMetrics();
    // There is no headline before the first build. The title is shown or hidden by the same rule
    // as in buildBody, so crossing the compact width changes it both ways.
    if (m_headline)
        m_headline->setShowTitle(!ScreenMetrics::of(this).isCompact());
}

void LibraryPage::applyGutter()
{
    const int gutter = int(pageGutter(ScreenMetrics::of(this)));
    // Either layout can be missing: the top one before the body is built, the padded one before a
    // padded view is made or after its view was deleted.
    for (QVBoxLayout* layout : {m_topLayout, m_paddedLayout.data()})
        if (layout)
            layout->setContentsMargins(gutter, 0, gutter, 0);
}

void LibraryPage::applyGridMetrics()
{
    // Set only while the saved titles are shown, so on the other shelves a resize skips this.
    if (!m_myListGrid)
        return;
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    m_myListGrid->setCellGeometry(myListCellWidth(metrics), myListGap(metrics));
}
