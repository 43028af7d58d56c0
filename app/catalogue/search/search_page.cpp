/*
 * Runs the search page: it turns typed text, a sort key and a filter map into one query map and
 * shows the view that fits it. Typing passes through a debounce into m_query, while sort and
 * filter choices apply at once; these paths meet in queryChanged, which rebuilds buttons, active
 * chips and results from the stored state. rebuildResults keeps at most one of the result grid,
 * the recent searches and the invitation alive. Result pages report back through
 * onSearchResultsPage, which sets the count and starts the delayed saving of the query. Callbacks
 * and coroutines hold the page through a QPointer, because they can run after it has gone.
 */
#include "catalogue/search/search_page.h"

#include "catalogue/search/active_filter_area.h"
#include "catalogue/search/active_filter_chip.h"
#include "catalogue/search/filters_sheet.h"
#include "catalogue/search/genre_chip_row.h"
#include "catalogue/search/genre_toggle_chip.h"
#include "catalogue/search/search_filters.h"
#include "catalogue/search/search_history_panel.h"
#include "catalogue/search/search_page_bar.h"
#include "catalogue/search/search_query.h"
#include "catalogue/search/sort_menu.h"

#include "core/base/api_error.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/chrome/tab.h"
#include "core/service/api_client_scope.h"
#include "core/service/catalogue_api.h"
#include "core/state/app_state.h"
#include "core/state/search_history_store.h"
#include "kit/controls/pill_button.h"
#include "kit/controls/search_field.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/paged_title_grid.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/decoration_effect.h"
#include "kit/text/cross_fade_text.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>
#include <stdexcept>

const QString SearchPage::kFiltersLabel = QStringLiteral("فیلترها");
const QString SearchPage::kSortTooltip = QStringLiteral("مرتب‌سازی");
const QString SearchPage::kRandomLabel = QStringLiteral("شانسی انتخاب کن");
// The leading space belongs to the text: the suffix is appended straight to the digits in
// rebuildButtons.
const QString SearchPage::kCountSuffix = QStringLiteral(" نتیجه");
const QString SearchPage::kInvitationTitle = QStringLiteral("جستجو در آرشیو");
const QString SearchPage::kInvitationBody = QStringLiteral("نام فیلم یا سریال را به فارسی یا انگلیسی بنویسید.");
const QString SearchPage::kEmptyTitle = QStringLiteral("چیزی پیدا نشد");
const QString SearchPage::kEmptyBody = QStringLiteral("املا را بررسی کنید یا نام اصلی اثر را امتحان کنید.");

namespace {
constexpr int kGenreGap = 18;
constexpr int kButtonsGap = 14;
constexpr int kBodyGap = 20;
constexpr int kEndGap = 120;
constexpr int kChipSpacing = 8;
constexpr int kButtonHeight = 40;

// Views can be replaced from inside their own tap handlers (a chip that
// removes itself): they leave the tree at once and are deleted later.
void discardLater(QWidget* view)
{
    // Null is accepted, so rebuildResults can pass each view pointer without knowing which view is
    // showing.
    if (!view)
        return;
    view->hide();
    // Once detached, the view is no longer deleted with the page, so deleteLater is what frees it.
    // Its callbacks may therefore outlive the page, which is one reason they test a QPointer.
    // Callers still have to reset or replace their own pointer.
    view->setParent(nullptr);
    view->deleteLater();
}

// The spacer is returned without a parent; the layout it is added to gives it one.
QWidget* gap(int height)
{
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}
} // namespace

// Only the timers are wired here. The widgets are made by the first refresh, so methods that touch
// them have to cope with null pointers until then.
SearchPage::SearchPage(ScrollController* controller, QWidget* parent)
    : TitleListPage(controller, tabLabel(Tab::search), parent)
{
    connect(&m_debounce, &ClockTimer::timeout, this, [this] { onDebounce(); });
    connect(&m_historyTimer, &ClockTimer::timeout, this, [this] {
        // The query is saved only if it is still the one whose results started the delay. If
        // results for "dune" start it and m_query is "dune part" when it fires, nothing is stored.
        if (AppState* state = appState(); state && m_query == m_historyQuery)
            state->searchHistory().add(m_query);
    });
}

SearchPage::~SearchPage()
{
    // Both callbacks use members of this page, so the timers are stopped before those members are
    // destroyed.
    m_debounce.stop();
    m_historyTimer.stop();
}

FilterMap SearchPage::queryMap() const
{
    return searchQueryOf(m_query, m_sort, m_filters);
}

bool SearchPage::hasInput() const
{
    return hasSearchInput(m_query, m_sort, m_filters);
}

// The body is built once. Later calls change nothing, which keeps the typed text, the focus and
// the loaded grid; state changes reach the widgets through the rebuild methods instead.
void SearchPage::refresh()
{
    if (!m_body)
        buildBody();
}

// Creates the fixed widgets first, then connects to the app state, and only then calls
// queryChanged, which fills them from the current state. The genres are requested last, so the
// page is usable before they arrive.
void SearchPage::buildBody()
{
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const int gutter = int(pageGutter(metrics));
    m_body = new QWidget;
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, kEndGap);
    outer->setSpacing(0);

    auto* top = new QWidget;
    m_column = new QVBoxLayout(top);
    m_column->setContentsMargins(gutter, 0, gutter, 0);
    m_column->setSpacing(0);

    m_bar = new SearchPageBar;
    m_bar->setCompact(metrics.isCompact());
    QPointer<SearchPage> self(this);
    m_bar->onEdited = [self] {
        if (self)
            self->onEdited();
    };
    m_bar->onClear = [self] {
        if (self)
            self->resetSearch();
    };
    m_column->addWidget(m_bar);

    m_genreGap = gap(kGenreGap);
    m_column->addWidget(m_genreGap);
    // The extra 8 px hold the 4 px margins above and below the chips that rebuildGenreChips sets
    // on its row.
    m_genreRow = new GenreChipRow(GenreToggleChip::kHeight + 8);
    m_column->addWidget(m_genreRow);
    // The row and its gap stay hidden until genres have loaded; without genres they take no space.
    m_genreGap->hide();
    m_genreRow->hide();

    m_column->addWidget(gap(kButtonsGap));
    m_buttons = new QWidget;
    auto* wrap = new WrapLayout(m_buttons, 10, 10);
    wrap->setLineAlignment(WrapLayout::LineAlignment::center);
    m_filtersButton = new PillButton(Icon("tune_rounded"), kFiltersLabel);
    m_filtersButton->setTint(Palette::brandRed);
    m_filtersButton->setPillHeight(kButtonHeight);
    m_filtersButton->setOnTap([self] {
        if (self)
            launchDetached(self->openSearchFilters(), "Search filters failed");
    });
    m_sortButton = new PillButton(Icon("sort_rounded"), sortLabel(m_sort, m_query));
    m_sortButton->setTint(Palette::info);
    m_sortButton->setPillHeight(kButtonHeight);
    m_sortButton->setTrailingIcon(Icon("expand_more_rounded"));
    m_sortButton->setToolTip(kSortTooltip);
    m_sortButton->setOnTap([self] {
        if (self)
            launchDetached(self->openSortMenu(), "Sort menu failed");
    });
    m_randomButton = new PillButton(Icon("casino_rounded"), kRandomLabel);
    m_randomButton->setTint(Palette::violet);
    m_randomButton->setPillHeight(kButtonHeight);
    m_randomButton->setOnTap([self] {
        if (self)
            launchDetached(self->pickRandomTitle(), "Random pick failed");
    });
    m_count = new CrossFadeText(textStyle(14, 600, Palette::textMuted));
    m_count->setMinimumHeight(kButtonHeight);
    m_count->hide();
    wrap->addWidget(m_filtersButton);
    wrap->addWidget(m_sortButton);
    wrap->addWidget(m_randomButton);
    wrap->addWidget(m_count);
    m_column->addWidget(m_buttons);

    m_activeArea = new ActiveFilterArea;
    m_column->addWidget(m_activeArea);
    m_column->addWidget(gap(kBodyGap));
    outer->addWidget(top);

    m_resultsHost = new QWidget;
    m_results = new QVBoxLayout(m_resultsHost);
    m_results->setContentsMargins(0, 0, 0, 0);
    m_results->setSpacing(0);
    outer->addWidget(m_resultsHost, 1);
    setBleedView(m_body);

    if (AppState* state = appState())
        connect(state, &AppState::changed, this, [self] {
            // Only the recent searches show the app state here.
            if (self && !self->hasInput())
                self->rebuildResults();
        });
    queryChanged();
    launchDetached(loadSearchGenres(), "Search genres failed");
}

// Loads the genres once for the chips, the filters sheet and the chip labels. The page can be
// destroyed during the await, so self is tested before a member is touched again.
QCoro::Task<> SearchPage::loadSearchGenres()
{
    QPointer<SearchPage> self(this);
    ApiClient* client = apiClientOf(this);
    if (!client)
        co_return;
    try {
        const QList<Genre> genres = co_await fetchGenres(*client);
        if (!self)
            co_return;
        m_genres = genres;
    } catch (const ApiError&) {
        co_return; // no chips, and the sheet offers no genre group
    }
    rebuildGenreChips();
    // Filters may already have been set while the genres were loading. The active chips are
    // derived from both lists, so they are made again with the genres now known.
    rebuildActiveChips();
}

// The bar also reports caret and selection changes, and each report restarts the full delay. With
// the default of 350 ms, keys pressed 200 ms apart lead to one query after the last of them.
void SearchPage::onEdited()
{
    m_debounce.start(debounceMs);
}

void SearchPage::onDebounce()
{
    if (!m_bar)
        return;
    const QString text = m_bar->editor()->text().trimmed();
    // Caret moves and outer spaces end here: "dune " trims to "dune", equals the stored query, and
    // the count and grid stay as they are.
    if (text == m_query)
        return;
    m_query = text;
    // The old total belongs to the previous query. Clearing it before queryChanged removes the
    // count until a page of the new results reports one.
    m_total.reset();
    queryChanged();
}

void SearchPage::queryChanged()
{
    // State may be set before the body exists. It is kept in the members, and buildBody shows it
    // through its own call of this method.
    if (!m_body)
        return;
    rebuildButtons();
    rebuildActiveChips();
    rebuildResults();
}

void SearchPage::setSearchFilters(const FilterMap& filters)
{
    m_filters = filters;
    m_total.reset();
    // queryChanged does not cover the genre chips, so a filter change has to update their
    // selection separately.
    rebuildGenreChips();
    queryChanged();
}

void SearchPage::setSort(const QString& key)
{
    m_sort = key;
    m_total.reset();
    queryChanged();
}

// Clears the field and the state together, without waiting for the debounce. If clearing the field
// starts the timer, onDebounce later finds an empty text equal to the empty m_query and does
// nothing.
void SearchPage::resetSearch()
{
    if (m_bar)
        clearTextField(m_bar->editor());
    m_query.clear();
    m_sort.clear();
    m_filters = FilterMap();
    m_total.reset();
    rebuildGenreChips();
    queryChanged();
}

void SearchPage::pickHistoryEntry(const QString& text)
{
    if (!m_bar)
        return;
    QLineEdit* editor = m_bar->editor();
    // m_query is not set here: the text change travels through the bar to onEdited, so a picked
    // entry is searched after the same delay as typed text.
    editor->setText(text);
    editor->deselect();
    editor->setCursorPosition(int(text.size()));
}

void SearchPage::tapGenre(const QString& slug)
{
    // toggleCsvValue yields the new filter map, and setSearchFilters applies it, so a genre tap
    // takes the same path as a choice in the sheet.
    setSearchFilters(toggleCsvValue(m_filters, QStringLiteral("genre"), slug));
}

// The pick follows the sort and the filters but not the typed text. An ApiError is shown in a
// snack bar if the page still exists, and a page destroyed during the request opens nothing.
QCoro::Task<> SearchPage::pickRandomTitle()
{
    QPointer<SearchPage> self(this);
    ApiClient* client = apiClientOf(this);
    if (!client)
        co_return;
    try {
        const Title title = co_await fetchSuggestedTitle(*client, randomPickQuery(m_sort, m_filters));
        if (!self)
            co_return;
        if (Destinations* destinations = destinationsOf(self))
            co_await destinations->openTitle(self, title, std::nullopt);
    } catch (const ApiError& e) {
        if (self)
            showAppSnackBar(self, e.message(), Icon("error_outline_rounded"));
    }
}

QCoro::Task<> SearchPage::openSearchFilters()
{
    QPointer<SearchPage> self(this);
    const std::optional<FilterMap> chosen = co_await openFiltersSheet(this, m_genres, m_filters, m_query);
    // An empty optional leaves the filters as they were. A returned map that is itself empty is
    // still a choice, and it clears them.
    if (self && chosen)
        self->setSearchFilters(*chosen);
}

QCoro::Task<> SearchPage::openSortMenu()
{
    QPointer<SearchPage> self(this);
    const std::optional<QString> key = co_await showSortMenu(m_sortButton, m_sort);
    if (self && key)
        self->setSort(*key);
}

// Runs when the grid reports a page. The history delay starts over each time, and only for a query
// of at least two characters that found something: "d" or a search with 0 results is never
// scheduled.
void SearchPage::onSearchResultsPage(int total)
{
    m_total = total;
    rebuildButtons();
    m_historyTimer.stop();
    if (total > 0 && m_query.size() >= 2) {
        m_historyQuery = m_query;
        m_historyTimer.start(historyDelayMs);
    }
}

QString SearchPage::countText() const
{
    return m_count ? m_count->text() : QString();
}

QList<GenreToggleChip*> SearchPage::genreChips() const
{
    // Before the first setChips the row may have no inner widget, hence the second test.
    return m_genreRow && m_genreRow->widget() ? m_genreRow->widget()->findChildren<GenreToggleChip*>() : QList<GenreToggleChip*>();
}

QList<ActiveFilterChip*> SearchPage::activeChips() const
{
    return m_activeArea ? m_activeArea->findChildren<ActiveFilterChip*>() : QList<ActiveFilterChip*>();
}

void SearchPage::rebuildGenreChips()
{
    if (!m_genreRow)
        return;
    // The visibility follows the loaded genres, not the filters, so clearing the filters leaves
    // the row in place.
    const bool shown = !m_genres.isEmpty();
    m_genreGap->setVisible(shown);
    m_genreRow->setVisible(shown);
    if (!shown)
        return;
    const QStringList chosen = csvValues(m_filters, QStringLiteral("genre"));
    const QList<Genre> visible = visibleGenres(m_genres);
    // Keyed by slug: the same chips change their selection in place.
    QList<GenreToggleChip*> existing = genreChips();
    // The chips are reused only if count, slugs and order all match. This matters for a tap: the
    // tapped chip runs this code from its own handler, and updating it in place neither destroys
    // it nor replays the entrance.
    if (existing.size() == visible.size()) {
        bool same = true;
        for (qsizetype i = 0; i < visible.size() && same; ++i)
            same = existing[i]->objectName() == visible[i].slug;
        if (same) {
            for (qsizetype i = 0; i < visible.size(); ++i)
                existing[i]->setSelected(chosen.contains(visible[i].slug));
            return;
        }
    }
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(kChipSpacing);
    QPointer<SearchPage> self(this);
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const QString slug = visible[i].slug;
        auto* chip = new GenreToggleChip(genreLabel(visible[i].name), chosen.contains(slug), [self, slug] {
            if (self)
                self->tapGenre(slug);
        });
        // The slug stored as object name is what the comparison above reads on the next rebuild.
        chip->setObjectName(slug);
        layout->addWidget(staggeredFadeIn(int(i), chip));
    }
    layout->addStretch(1);
    m_genreRow->setChips(row);
}

void SearchPage::rebuildButtons()
{
    if (!m_filtersButton)
        return;
    // The badge counts the same chips that rebuildActiveChips shows, so the number on the button
    // and the row below agree.
    const qsizetype active = activeFilterChips(m_filters, m_genres).size();
    m_filtersButton->setSelected(active > 0);
    m_filtersButton->setBadgeText(active > 0 ? formatPersianDigits(int(active)) : QString());
    m_sortButton->setLabel(sortLabel(m_sort, m_query));
    m_sortButton->setSelected(!m_sort.isEmpty());
    // Every change of the count cross-fades, its going away too.
    const bool countShown = hasInput() && m_total.has_value();
    m_count->setText(countShown ? formatPersianDigits(*m_total) + kCountSuffix : QString());
    m_buttons->updateGeometry();
}

void SearchPage::rebuildActiveChips()
{
    if (!m_activeArea)
        return;
    const QList<FilterChip> chips = activeFilterChips(m_filters, m_genres);
    QPointer<SearchPage> self(this);
    QList<QWidget*> views;
    for (qsizetype i = 0; i < chips.size(); ++i) {
        // Each chip carries the complete filter map that remains without it, so removing it means
        // applying that map. The copy is safe to keep because chips are rebuilt whenever the
        // filters change.
        const FilterMap without = chips[i].without;
        auto* chip = new ActiveFilterChip(chips[i].label, [self, without] {
            if (self)
                self->setSearchFilters(without);
        });
        views << new FadeSlideIn(chip, Motion::staggerDelayMs(int(i)), Motion::riseOffset, Motion::entranceMs);
    }
    m_activeArea->setChips(views);
}

void SearchPage::rebuildResults()
{
    if (!m_results)
        return;
    QPointer<SearchPage> self(this);
    const int gutter = int(pageGutter(ScreenMetrics::of(this)));
    if (hasInput()) {
        const FilterMap map = queryMap();
        const QString key = queryMapText(map);
        // An unchanged query map keeps its grid, along with the pages loaded in it. The text of
        // the map serves as the identity.
        if (m_grid && key == m_gridKey)
            return;
        discardLater(m_historyPanel);
        m_historyPanel = nullptr;
        discardLater(m_invitation);
        m_invitation = nullptr;
        discardLater(m_grid);
        m_grid = nullptr;
        // A pending save belongs to the results being replaced; the new grid starts its own delay
        // once it reports a page.
        m_historyTimer.stop();
        m_gridKey = key;
        PagedTitleGrid::Options options;
        options.emptyView = [] { return new EmptyState(Icon("search_off_rounded"), kEmptyTitle, kEmptyBody); };
        options.onPage = [self](const TitlePage& page) {
            if (self)
                self->onSearchResultsPage(page.total);
        };
        options.onOpen = [self](const Title& t, const PosterHeroSpec& hero) {
            if (!self)
                return;
            if (Destinations* destinations = destinationsOf(self))
                launchDetached(destinations->openTitle(self, t, hero), "Open a title from the search");
        };
        const QueryMap query = toQueryMap(map);
        // The loader owns a copy of the query, so later offsets are fetched for the same search
        // even if the page state has moved on.
        m_grid = new PagedTitleGrid(
            [self, query](int offset) -> QCoro::Task<TitlePage> {
                ApiClient* client = self ? apiClientOf(self) : nullptr;
                if (!client)
                    throw std::runtime_error("The search page has no service client");
                TitlePage page = co_await fetchSearchResultsPage(*client, query, offset);
                co_return page;
            },
            std::move(options));
        m_results->addWidget(m_grid);
        return;
    }

    discardLater(m_grid);
    m_grid = nullptr;
    // With the key cleared, returning to the same search builds a new grid.
    m_gridKey.clear();
    AppState* state = appState();
    const QStringList history = state ? state->searchHistory().entries() : QStringList();
    if (!history.isEmpty()) {
        // The app state also changes for other reasons; a panel with the same entries is kept so
        // that its rows are not rebuilt under the pointer.
        if (m_historyPanel && m_historyPanel->entries() == history)
            return;
        discardLater(m_invitation);
        m_invitation = nullptr;
        discardLater(m_historyPanel);
        SearchHistoryPanel::Actions actions;
        actions.pick = [self](const QString& text) {
            if (self)
                self->pickHistoryEntry(text);
        };
        actions.remove = [self](const QString& text) {
            if (AppState* s = self ? self->appState() : nullptr)
                s->searchHistory().remove(text);
        };
        actions.clearAll = [self] {
            if (AppState* s = self ? self->appState() : nullptr)
                s->searchHistory().clear();
        };
        m_historyPanel = new SearchHistoryPanel(history, actions);
        m_historyPanel->setContentsMargins(gutter, 0, gutter, 0);
        m_historyPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The gutters are margins inside the panel, so they are added to the limit. With a gutter
        // of 24 the panel may be 560 + 48 = 608 px wide, leaving 560 for the rows.
        m_historyPanel->setMaximumWidth(SearchHistoryPanel::kMaxWidth + 2 * gutter);
        m_results->addWidget(m_historyPanel, 0, Qt::AlignLeading);
        return;
    }
    discardLater(m_historyPanel);
    m_historyPanel = nullptr;
    if (m_invitation)
        return;
    m_invitation = new EmptyState(Icon("search_rounded"), kInvitationTitle, kInvitationBody);
    m_invitation->setContentsMargins(gutter, 40, gutter, 120);
    m_results->addWidget(m_invitation, 0, Qt::AlignHCenter);
}

void SearchPage::showEvent(QShowEvent* event)
{
    TitleListPage::showEvent(event);
    // Spontaneous events come from the window system, for example when the window is minimised or
    // restored. They are ignored, so only showing the page within the app moves the focus to the
    // field.
    if (!event->spontaneous())
        activate(true);
}

void SearchPage::hideEvent(QHideEvent* event)
{
    TitleListPage::hideEvent(event);
    if (!event->spontaneous())
        activate(false);
}

void SearchPage::activate(bool active)
{
    // Only the change from inactive to active asks for focus; a repeated show does not take it
    // from another control.
    if (active && !m_wasActive) {
        // At the end of the current frame, if the page is still open.
        QPointer<SearchPage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_bar)
                self->m_bar->editor()->setFocus(Qt::OtherFocusReason);
        });
    }
    m_wasActive = active;
}
