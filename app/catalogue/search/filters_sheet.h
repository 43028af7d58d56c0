#pragma once
// The editor of the search filters: a working copy of the filter map with
// one control group per filter, the count of titles the working map would
// find (probed 400 ms after the last change, the latest probe winning), and
// the apply button that closes the sheet with the working map. Any other
// way of closing returns nothing.
#include "catalogue/search/search_filters.h"
#include "core/base/clock_timer.h"
#include "core/models/home_feed.h"
#include "core/service/api_client.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
#include <functional>
#include <optional>

class FilterOptionChip;
class FilterSection;
class FilterSegmentedChoice;
class FilterSlider;
class PrimaryButton;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TextView;
class WrapLayout;

class FiltersSheet : public QWidget
{
    Q_OBJECT
public:
    // Asks the service how many titles a query finds (none: no total).
    using CountProbe = std::function<QCoro::Task<std::optional<int>>(QueryMap query)>;

    static const QString kTitle;
    static const QString kClearAll;
    static const QString kCloseTooltip;
    static constexpr int kDefaultCountDelayMs = 400;

    FiltersSheet(const FilterMap& initial, const QList<Genre>& genres, const QString& query, bool wide,
                 CountProbe probe, QWidget* parent = nullptr);

    // The wait before a count probe (shortened by tests).
    int countDelayMs = kDefaultCountDelayMs;
    // Run by the apply button with the working map, before the sheet closes.
    std::function<void(const FilterMap&)> onApply;

    const FilterMap& workingMap() const { return m_working; }
    std::optional<int> total() const { return m_total; }
    int probeNumber() const { return m_probe; }
    bool isWide() const { return m_wide; }
    bool genresExpanded() const { return m_genresExpanded; }
    bool isCountTimerActive() const { return m_countTimer.isActive(); }

    // Every control changes the working map through this.
    void applySheetFilters(const FilterMap& map);
    QCoro::Task<> probeResultCount();
    // The apply button's action.
    void applyAndClose();
    void setGenresExpanded(bool expanded);

    // ---- views ----
    QString headerLine() const;
    QPushButton* clearAllButton() const { return m_clearAll; }
    PrimaryButton* applyButton() const { return m_apply; }
    FilterSegmentedChoice* kindChoice() const { return m_kind; }
    // The genre mode choice (null when the genre group is not there).
    FilterSegmentedChoice* genreModeChoice() const { return m_genreMode; }
    QPushButton* genresToggle() const { return m_genresToggle; }
    QList<FilterOptionChip*> genreChips() const;
    FilterSlider* yearSlider() const { return m_yearSlider; }
    FilterSlider* ratingSlider() const { return m_ratingSlider; }
    // The group with this title, or null.
    FilterSection* section(const QString& title) const;
    // The chips of the group with this title.
    QList<FilterOptionChip*> chipsOf(const QString& title) const;

    // From this width of its own the sheet sets its groups in two columns
    // (the width it has in a dialog on the narrowest wide window).
    static int twoColumnsFrom();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ChipBinding
    {
        FilterOptionChip* chip;
        std::function<bool(const FilterMap&)> selected;
    };

    void buildHeader(QVBoxLayout* root);
    void buildGroups(QVBoxLayout* list);
    QWidget* rangeOptionChips(const QList<RangeOption>& options, const QString& minKey, const QString& maxKey);
    FilterOptionChip* boundChip(const QString& label, const QString& iconName,
                                std::function<bool(const FilterMap&)> selected, std::function<FilterMap(const FilterMap&)> tap);
    // Sets the paired groups side by side or one under the other.
    void setWide(bool wide);
    void rebuildGenreChips();
    void sync();
    void syncApplyLabel();
    int currentYear() const;

    FilterMap m_working;
    QList<Genre> m_genres;
    QList<Genre> m_visibleGenres;
    QString m_query;
    bool m_wide;
    CountProbe m_countProbe;
    ClockTimer m_countTimer;
    std::optional<int> m_total;
    int m_probe = 0;
    bool m_genresExpanded = false;
    bool m_probedOnce = false;

    TextView* m_headerLine = nullptr;
    QPushButton* m_clearAll = nullptr;
    PrimaryButton* m_apply = nullptr;
    FilterSegmentedChoice* m_kind = nullptr;
    QWidget* m_genreWrapHost = nullptr;
    WrapLayout* m_genreWrap = nullptr;
    QStringList m_shownGenreSlugs;
    QPushButton* m_genresToggle = nullptr;
    QWidget* m_genreModeBox = nullptr;
    FilterSegmentedChoice* m_genreMode = nullptr;
    FilterSection* m_yearSection = nullptr;
    FilterSection* m_ratingSection = nullptr;
    FilterSlider* m_yearSlider = nullptr;
    FilterSlider* m_ratingSlider = nullptr;
    FilterSection* m_durationSection = nullptr;
    FilterSection* m_seasonsSection = nullptr;
    QWidget* m_rangeRow = nullptr;
    QBoxLayout* m_firstPair = nullptr;   // year | rating and quality
    QBoxLayout* m_rangePair = nullptr;   // duration | seasons
    QList<FilterSection*> m_sections;
    QList<ChipBinding> m_chips;
};

// Edits the filters in a sheet: a dialog card on windows from 760 px, a
// bottom sheet of 92 % of the height below. The working map when the apply
// button closed it, none otherwise.
QCoro::Task<std::optional<FilterMap>> openFiltersSheet(QWidget* context, QList<Genre> genres, FilterMap filters,
                                                       QString query);
