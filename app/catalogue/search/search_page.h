#pragma once
// The page of the main tab search: the search bar, the genre chips, the
// filters, sort and random buttons with the result count, the active
// filters, and below them the recent searches, the results of the current
// search or an invitation to search. The query text, the sort and the
// filters are the page's own state; together they form the query map, and
// every other query map starts a new result grid.
#include "catalogue/search/filter_map.h"
#include "core/base/clock_timer.h"
#include "core/chrome/title_list_page.h"
#include "core/models/home_feed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class ActiveFilterArea;
class ActiveFilterChip;
class AnimationClock;
class CrossFadeText;
class GenreChipRow;
class GenreToggleChip;
class PagedTitleGrid;
class PillButton;
class QVBoxLayout;
class SearchHistoryPanel;
class SearchPageBar;
class TextView;
class WrapLayout;

class SearchPage : public TitleListPage
{
    Q_OBJECT
public:
    static const QString kFiltersLabel;
    static const QString kSortTooltip;
    static const QString kRandomLabel;
    static const QString kCountSuffix;
    static const QString kInvitationTitle;
    static const QString kInvitationBody;
    static const QString kEmptyTitle;
    static const QString kEmptyBody;
    static constexpr int kDefaultDebounceMs = 350;
    static constexpr int kDefaultHistoryDelayMs = 1500;

    explicit SearchPage(ScrollController* controller, QWidget* parent = nullptr);
    ~SearchPage() override;

    // Durations, shortened by tests.
    int debounceMs = kDefaultDebounceMs;
    int historyDelayMs = kDefaultHistoryDelayMs;

    // ---- state ----
    const QString& query() const { return m_query; }
    const QString& sort() const { return m_sort; }
    const FilterMap& filters() const { return m_filters; }
    const QList<Genre>& genres() const { return m_genres; }
    std::optional<int> total() const { return m_total; }
    FilterMap queryMap() const;
    bool hasInput() const;
    bool isHistoryTimerActive() const { return m_historyTimer.isActive(); }

    // ---- views ----
    SearchPageBar* bar() const { return m_bar; }
    PagedTitleGrid* grid() const { return m_grid; }
    SearchHistoryPanel* historyPanel() const { return m_historyPanel; }
    QWidget* invitation() const { return m_invitation; }
    PillButton* filtersButton() const { return m_filtersButton; }
    PillButton* sortButton() const { return m_sortButton; }
    PillButton* randomButton() const { return m_randomButton; }
    // The result count's text ("" while it is not shown).
    QString countText() const;
    CrossFadeText* countView() const { return m_count; }
    QList<GenreToggleChip*> genreChips() const;
    QList<ActiveFilterChip*> activeChips() const;
    ActiveFilterArea* activeArea() const { return m_activeArea; }

    // ---- operations ----
    void setSearchFilters(const FilterMap& filters);
    // A sort menu choice (the current key too).
    void setSort(const QString& key);
    void resetSearch();
    // The history pick: the entry into the field with the caret at its end.
    void pickHistoryEntry(const QString& text);
    void tapGenre(const QString& slug);
    QCoro::Task<> pickRandomTitle();
    QCoro::Task<> openSearchFilters();
    QCoro::Task<> openSortMenu();

protected:
    void refresh() override;
    StateAreas watchedAreas() const override { return {}; }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildBody();
    QCoro::Task<> loadSearchGenres();
    void onEdited();
    void onDebounce();
    void queryChanged();
    void onSearchResultsPage(int total);
    void rebuildGenreChips();
    void rebuildButtons();
    void rebuildActiveChips();
    void rebuildResults();
    void activate(bool active);

    // State.
    QString m_query;
    QString m_sort;
    FilterMap m_filters;
    QList<Genre> m_genres;
    std::optional<int> m_total;
    bool m_wasActive = false;
    ClockTimer m_debounce;
    ClockTimer m_historyTimer;
    QString m_historyQuery;

    // Views.
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    SearchPageBar* m_bar = nullptr;
    GenreChipRow* m_genreRow = nullptr;
    QWidget* m_genreGap = nullptr;
    QWidget* m_buttons = nullptr;
    PillButton* m_filtersButton = nullptr;
    PillButton* m_sortButton = nullptr;
    PillButton* m_randomButton = nullptr;
    CrossFadeText* m_count = nullptr;
    ActiveFilterArea* m_activeArea = nullptr;
    QVBoxLayout* m_results = nullptr;
    QWidget* m_resultsHost = nullptr;
    PagedTitleGrid* m_grid = nullptr;
    QString m_gridKey;
    SearchHistoryPanel* m_historyPanel = nullptr;
    QWidget* m_invitation = nullptr;
};
