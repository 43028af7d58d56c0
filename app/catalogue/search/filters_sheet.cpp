/*
 * Builds the filter editor and opens it as a dialog or a bottom sheet. The working map is the one
 * source of state: a control computes a new map from it and hands that to applySheetFilters, which
 * stores it, lets sync write it back into the controls and starts the timer for the next count.
 * The count arrives through probeResultCount and touches only the total and the label of the apply
 * button. The caller's own filters stay unchanged; openFiltersSheet returns the edited map after
 * the route has closed, and only if the apply button stored it.
 */
#include "catalogue/search/filters_sheet.h"

#include "catalogue/search/filter_option_chip.h"
#include "catalogue/search/filter_section.h"
#include "catalogue/search/filter_segmented_choice.h"
#include "catalogue/search/filter_slider.h"
#include "catalogue/search/filters_sheet_model.h"
#include "catalogue/search/search_filters.h"

#include "core/base/api_error.h"
#include "core/base/clock.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/service/api_client_scope.h"
#include "core/service/catalogue_api.h"
#include "kit/controls/glyph_buttons.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/primary_button.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/lists/wrap_layout.h"
#include "kit/paint/icon_badge.h"
#include "kit/paint/paint_helpers.h"
#include "kit/style/app_theme.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

const QString FiltersSheet::kTitle = QStringLiteral("فیلترها");
const QString FiltersSheet::kClearAll = QStringLiteral("پاک کردن همه");
const QString FiltersSheet::kCloseTooltip = QStringLiteral("بستن");

namespace {
constexpr int kGroupGap = 12;
constexpr int kChipGap = 8;
constexpr int kEdge = 20;

// The group titles double as keys: section() and chipsOf() find a group by comparing its title, so
// two groups with the same text would leave the later one out of reach.
const QString kGenreTitle = QStringLiteral("ژانر");
const QString kYearTitle = QStringLiteral("سال انتشار");
const QString kRatingTitle = QStringLiteral("حداقل امتیاز IMDb");
const QString kQualityTitle = QStringLiteral("کیفیت و زبان");
const QString kCountryTitle = QStringLiteral("کشور سازنده");
const QString kAgeTitle = QStringLiteral("رده‌ی سنی");
const QString kDurationTitle = QStringLiteral("مدت فیلم");
const QString kSeasonsTitle = QStringLiteral("تعداد فصل سریال");

QWidget* divider()
{
    // The visible line is the widget's background, filled from the Window role of its palette;
    // without autoFillBackground nothing would be drawn.
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, whiteAt(0.08));
    line->setPalette(pal);
    return line;
}

// The host owns the layout, which is handed out for the caller to fill. The host itself has no
// parent until the caller places it in a layout or a section.
QWidget* wrapOf(WrapLayout** layout)
{
    auto* host = new QWidget;
    *layout = new WrapLayout(host, kChipGap, kChipGap);
    return host;
}

// Compares with whole entries of the list, so a value that is merely part of a longer entry does
// not match.
bool csvHas(const FilterMap& map, const QString& key, const QString& value)
{
    return csvValues(map, key).contains(value);
}

// The frame of the sheet: the surface colour with rounded corners (all four
// in the dialog, the top two in the bottom sheet) and, in the dialog, a
// faint border; the content is clipped to it.
class FiltersSheetFrame : public QWidget
{
public:
    // Adding the sheet to the layout makes the frame its parent, so the sheet is destroyed with
    // the frame. The 1-pixel margins keep the border free of content; twoColumnsFrom() subtracts
    // them, so the two must change together.
    FiltersSheetFrame(FiltersSheet* sheet, bool dialog, int height) : m_dialog(dialog), m_height(height)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(sheet);
        if (dialog) {
            setMaximumSize(880, 860);
            setProperty(kDialogMarginProperty, kFiltersDialogMargin);
        }
    }
    // The dialog asks for its maximum size and ignores m_height. The bottom sheet asks for
    // m_height at any width, so groups that appear or vanish do not change the height it wants.
    QSize sizeHint() const override { return m_dialog ? QSize(880, 860) : QSize(640, m_height); }
    bool hasHeightForWidth() const override { return !m_dialog; }
    int heightForWidth(int) const override { return m_height; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        if (m_dialog) {
            fillRounded(p, box, Radius::sheet, Palette::surface);
            strokeRounded(p, box, Radius::sheet, whiteAt(0.12), 1);
        } else {
            // The shape is drawn taller than the widget so that its lower round corners fall
            // outside. With a radius of 24, say, a frame 600 high gets a shape 624 high whose
            // lower curves begin at 600, just past the visible edge.
            QPainterPath path = roundedPath(box.adjusted(0, 0, 0, Radius::sheet), Radius::sheet);
            p.fillPath(path, Palette::surface);
        }
    }
    void resizeEvent(QResizeEvent*) override
    {
        // Child widgets paint over the frame's background, so painting round corners is not enough
        // and the mask has to cut them. It must follow the same shape as paintEvent and be made
        // again for each size.
        const QRectF box = QRectF(rect());
        const QPainterPath path = m_dialog ? roundedPath(box, Radius::sheet)
                                           : roundedPath(box.adjusted(0, 0, 0, Radius::sheet), Radius::sheet);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    bool m_dialog;
    int m_height;
};
} // namespace

// The genres are kept twice: the full list feeds the header line, the visible one the chips. The
// `wide` argument only sets the first arrangement; resizeEvent replaces it by what the real width
// allows.
FiltersSheet::FiltersSheet(const FilterMap& initial, const QList<Genre>& genres, const QString& query, bool wide,
                           CountProbe probe, QWidget* parent)
    : QWidget(parent), m_working(initial), m_genres(genres), m_visibleGenres(visibleGenres(genres)), m_query(query),
      m_wide(wide), m_countProbe(std::move(probe))
{
    connect(&m_countTimer, &ClockTimer::timeout, this, [this] { launchDetached(probeResultCount(), "Count probe failed"); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    buildHeader(root);
    root->addWidget(divider());

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent through the palette: a style sheet here would restyle
    // every chip and slider below it through the style-sheet style when the
    // sheet is first shown.
    scroll->setAutoFillBackground(false);
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(kEdge, kGroupGap, kEdge, kGroupGap);
    listLayout->setSpacing(kGroupGap);
    buildGroups(listLayout);
    // Takes the spare height when the sheet is taller than its groups, so that they stay together
    // at the top.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    root->addWidget(scroll, 1);
    root->addWidget(divider());

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(kEdge, 14, kEdge, 16);
    m_apply = new PrimaryButton;
    m_apply->setIcon(Icon("check_rounded"));
    m_apply->setExpand(true);
    m_apply->setOnTap([this] { applyAndClose(); });
    foot->addWidget(m_apply);
    root->addLayout(foot);
    // Has to come last: sync writes to widgets made by the header, the groups and the foot. It
    // also creates the first genre chips, since buildGroups leaves their wrap empty.
    sync();
}

int FiltersSheet::currentYear() const
{
    return Clock::now().date().year();
}

void FiltersSheet::buildHeader(QVBoxLayout* root)
{
    auto* head = new QHBoxLayout;
    head->setContentsMargins(kEdge, 18, kEdge - 4, 14);
    head->setSpacing(12);
    head->addWidget(new IconBadge(Icon("tune_rounded"), Palette::brandRed, 44));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new TextView(kTitle, textStyle(19, 800)));
    m_headerLine = new TextView(QString(), textStyle(12, 400, Palette::textMuted));
    titles->addWidget(m_headerLine);
    head->addLayout(titles, 1);
    // Empties the working map only. The sheet stays open and the caller's filters remain in force
    // until the apply button is pressed.
    m_clearAll = makeIconButton(Icon("restart_alt_rounded"), kClearAll, ButtonVariant::text,
                                [this] { applySheetFilters(FilterMap()); }, 18);
    head->addWidget(m_clearAll);
    // Closes without running onApply, so openFiltersSheet returns no map and the edits are
    // dropped.
    auto* close = new IconActionButton(Icon("close_rounded"), kCloseTooltip, [this] { closeRouteOf(this); },
                                       Palette::textPrimary);
    head->addWidget(close);
    root->addLayout(head);
}

// Makes a chip tied to the working map by two functions: `selected` tells whether a map lights it,
// `tap` computes the map after a tap. The tap reads m_working when it happens, not when the chip
// is built, so it builds on all earlier changes. The caller must place the chip in a layout, which
// gives it a parent.
FilterOptionChip* FiltersSheet::boundChip(const QString& label, const QString& iconName,
                                          std::function<bool(const FilterMap&)> selected,
                                          std::function<FilterMap(const FilterMap&)> tap)
{
    auto* chip = new FilterOptionChip(label, selected(m_working), false, iconName.isEmpty() ? Icon() : Icon(iconName),
                                      [this, tap] { applySheetFilters(tap(m_working)); });
    // `selected` is moved only here, after the constructor call above has used it for the first
    // state. From now on sync calls it after each change.
    m_chips.append({chip, std::move(selected)});
    return chip;
}

// One chip per range, all writing the same pair of keys. A chip is lit only when both bounds equal
// its own: with a minimum of 90 and a maximum of 120 in the map, an option from 90 to 150 stays
// unlit. The lambdas hold copies because the callers pass temporary lists that are gone long
// before a tap.
QWidget* FiltersSheet::rangeOptionChips(const QList<RangeOption>& options, const QString& minKey, const QString& maxKey)
{
    WrapLayout* wrap = nullptr;
    QWidget* host = wrapOf(&wrap);
    for (int i = 0; i < options.size(); ++i) {
        const RangeOption option = options[i];
        wrap->addWidget(boundChip(
            option.label, QString(),
            [option, minKey, maxKey](const FilterMap& m) { return m.value(minKey) == option.min && m.value(maxKey) == option.max; },
            [options, i, minKey, maxKey](const FilterMap& m) { return rangeOptionTap(m, options, i, minKey, maxKey); }));
    }
    return host;
}

// Creates the groups from top to bottom and registers each section in m_sections. Nearly all
// states set here are provisional, as the constructor calls sync afterwards.
void FiltersSheet::buildGroups(QVBoxLayout* list)
{
    // Kind.
    m_kind = new FilterSegmentedChoice(
        {{QString(), QStringLiteral("همه"), Icon("grid_view_rounded")},
         {QStringLiteral("movie"), QStringLiteral("فیلم"), Icon("movie_rounded")},
         {QStringLiteral("series"), QStringLiteral("سریال"), Icon("tv_rounded")}},
        m_working.text(QStringLiteral("kind")), [this](const QString& kind) { applySheetFilters(applyKind(m_working, kind)); });
    list->addWidget(m_kind);

    // Genres.
    if (!m_visibleGenres.isEmpty()) {
        // Without visible genres this block is skipped and m_genreWrap, m_genresToggle,
        // m_genreModeBox and m_genreMode stay null. rebuildGenreChips and genreChips test
        // m_genreWrap on behalf of them all.
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_genreWrapHost = wrapOf(&m_genreWrap);
        column->addWidget(m_genreWrapHost);
        m_genresToggle = makeIconButton(Icon("expand_more_rounded"), QString(), ButtonVariant::text,
                                        [this] { setGenresExpanded(!m_genresExpanded); }, 18);
        auto* toggleRow = new QHBoxLayout;
        toggleRow->setContentsMargins(0, 8, 0, 0);
        toggleRow->addWidget(m_genresToggle);
        toggleRow->addStretch(1);
        column->addLayout(toggleRow);
        // Comes after the row has been added to the column, which gives the button its parent;
        // showing a widget without a parent would open it as a window of its own.
        m_genresToggle->setVisible(m_visibleGenres.size() > kFiltersCollapsedGenres);
        m_genreModeBox = new QWidget;
        auto* modeColumn = new QVBoxLayout(m_genreModeBox);
        modeColumn->setContentsMargins(0, 12, 0, 0);
        m_genreMode = new FilterSegmentedChoice(
            {{QString(), QStringLiteral("همه‌ی ژانر‌ها را داشته باشد"), Icon()},
             {QStringLiteral("any"), QStringLiteral("یکی کافی است"), Icon()}},
            m_working.text(QStringLiteral("genre_mode")),
            [this](const QString& mode) { applySheetFilters(applyGenreMode(m_working, mode)); });
        modeColumn->addWidget(m_genreMode);
        column->addWidget(m_genreModeBox);
        auto* section = new FilterSection(Icon("theater_comedy_rounded"), Palette::violet, kGenreTitle, content,
                                          QStringLiteral("یک بار بزنید: باشد · دوباره بزنید: نباشد"));
        m_sections.append(section);
        list->addWidget(section);
    }

    // Year.
    auto* yearContent = new QWidget;
    auto* yearColumn = new QVBoxLayout(yearContent);
    yearColumn->setContentsMargins(0, 0, 0, 0);
    yearColumn->setSpacing(8);
    yearColumn->addWidget(rangeOptionChips(yearPresets(currentYear()), QStringLiteral("year_from"), QStringLiteral("year_to")));
    m_yearSlider = new FilterSlider(kFiltersFirstYear, currentYear(), 1, true, Palette::info);
    // The years run from left to right whatever the reading direction.
    m_yearSlider->setLayoutDirection(Qt::LeftToRight);
    // Rounds instead of cutting off, so a value such as 2023.9999 from the slider's arithmetic
    // reads as 2024 and not 2023.
    m_yearSlider->label = [](double v) { return formatPersianDigits(int(std::lround(v))); };
    // The change returns to this slider through sync and setValues. The slider ignores that while
    // it is dragged, so the thumb stays under the pointer even if the map holds a slightly
    // different value.
    m_yearSlider->onChanged = [this](double low, double high) {
        applySheetFilters(applyYearSlider(m_working, low, high, currentYear()));
    };
    yearColumn->addWidget(m_yearSlider);
    m_yearSection = new FilterSection(Icon("calendar_month_rounded"), Palette::info, kYearTitle, yearContent);

    // Rating.
    auto* ratingContent = new QWidget;
    auto* ratingColumn = new QVBoxLayout(ratingContent);
    ratingColumn->setContentsMargins(0, 0, 0, 0);
    ratingColumn->setSpacing(2);
    m_ratingSlider = new FilterSlider(0, kRatingMax, 0.5, false, Palette::gold);
    m_ratingSlider->label = [](double v) { return formatPersianDigits(v); };
    // With one thumb both reported values are the same, so the second is left unnamed.
    m_ratingSlider->onChanged = [this](double value, double) { applySheetFilters(applyRatingSlider(m_working, value)); };
    ratingColumn->addWidget(m_ratingSlider);
    auto* ends = new QHBoxLayout;
    ends->addWidget(new TextView(QStringLiteral("همه"), textStyle(12, 400, Palette::textMuted)));
    ends->addStretch(1);
    ends->addWidget(new TextView(QStringLiteral("۹+"), textStyle(12, 400, Palette::textMuted)));
    ratingColumn->addLayout(ends);
    m_ratingSection = new FilterSection(Icon("star_rounded"), Palette::warning, kRatingTitle, ratingContent);

    // Quality and language.
    auto* qualityContent = new QWidget;
    auto* qualityColumn = new QVBoxLayout(qualityContent);
    qualityColumn->setContentsMargins(0, 0, 0, 0);
    qualityColumn->setSpacing(12);
    WrapLayout* qualities = nullptr;
    qualityColumn->addWidget(wrapOf(&qualities));
    // The chip shows Persian digits, but the map gets the Latin value, such as 1080p. The test
    // compares the whole entry, so at most one quality is lit at a time, unlike the country and
    // age chips, which look into a list.
    for (const char* q : {"2160p", "1080p", "720p", "480p"}) {
        const QString value = QString::fromLatin1(q);
        qualities->addWidget(boundChip(
            formatPersianDigits(value), QString(),
            [value](const FilterMap& m) { return m.value(QStringLiteral("qualities")) == value; },
            [value](const FilterMap& m) { return toggleFilterValue(m, QStringLiteral("qualities"), value); }));
    }
    qualityColumn->addWidget(divider());
    WrapLayout* languages = nullptr;
    qualityColumn->addWidget(wrapOf(&languages));
    // For these two chips the presence of the key counts, not its value: any entry under the key
    // lights the chip.
    languages->addWidget(boundChip(
        QStringLiteral("دوبله‌ی فارسی"), QStringLiteral("record_voice_over_rounded"),
        [](const FilterMap& m) { return m.contains(QStringLiteral("dubbed")); },
        [](const FilterMap& m) { return toggleFilterValue(m, QStringLiteral("dubbed"), QStringLiteral("true")); }));
    languages->addWidget(boundChip(
        QStringLiteral("زیرنویس‌دار"), QStringLiteral("subtitles_rounded"),
        [](const FilterMap& m) { return m.contains(QStringLiteral("subbed")); },
        [](const FilterMap& m) { return toggleFilterValue(m, QStringLiteral("subbed"), QStringLiteral("true")); }));
    auto* qualitySection = new FilterSection(Icon("high_quality_rounded"), Palette::teal, kQualityTitle, qualityContent);

    // Side by side on a wide sheet, one under the other on a narrow one.
    m_firstPair = new QHBoxLayout;
    m_firstPair->setSpacing(kGroupGap);
    auto* start = new QVBoxLayout;
    start->addWidget(m_yearSection);
    // The stretch at the end of each column keeps the sections at the top when the other column is
    // taller.
    start->addStretch(1);
    auto* end = new QVBoxLayout;
    end->setSpacing(kGroupGap);
    end->addWidget(m_ratingSection);
    end->addWidget(qualitySection);
    end->addStretch(1);
    m_firstPair->addLayout(start, 1);
    m_firstPair->addLayout(end, 1);
    list->addLayout(m_firstPair);
    m_sections << m_yearSection << m_ratingSection << qualitySection;

    // Country.
    WrapLayout* countries = nullptr;
    QWidget* countryHost = wrapOf(&countries);
    for (const auto& [code, name] : countryNames()) {
        // The lambdas outlive this loop, so they capture a string of their own instead of a
        // reference into the list.
        const QString c = code;
        countries->addWidget(boundChip(
            name, QString(), [c](const FilterMap& m) { return csvHas(m, QStringLiteral("country"), c); },
            [c](const FilterMap& m) { return toggleCsvValue(m, QStringLiteral("country"), c); }));
    }
    auto* countrySection = new FilterSection(Icon("public_rounded"), Palette::success, kCountryTitle, countryHost);
    list->addWidget(countrySection);

    // Age.
    WrapLayout* ages = nullptr;
    QWidget* ageHost = wrapOf(&ages);
    for (const auto& [group, name] : ageGroupNames()) {
        const QString g = group;
        ages->addWidget(boundChip(
            name, QString(), [g](const FilterMap& m) { return csvHas(m, QStringLiteral("age"), g); },
            [g](const FilterMap& m) { return toggleCsvValue(m, QStringLiteral("age"), g); }));
    }
    auto* ageSection = new FilterSection(Icon("family_restroom_rounded"), Palette::danger, kAgeTitle, ageHost,
                                         QStringLiteral("عنوان‌های بدون رده‌ی سنی پنهان می‌شوند"));
    list->addWidget(ageSection);
    m_sections << countrySection << ageSection;

    // Duration and seasons.
    m_durationSection = new FilterSection(
        Icon("schedule_rounded"), Palette::info, kDurationTitle,
        rangeOptionChips(durationOptions(), QStringLiteral("duration_min"), QStringLiteral("duration_max")),
        QStringLiteral("عنوان‌های بدون مدت پنهان می‌شوند"));
    m_seasonsSection = new FilterSection(
        Icon("layers_rounded"), Palette::violet, kSeasonsTitle,
        rangeOptionChips(seasonOptions(), QStringLiteral("seasons_min"), QStringLiteral("seasons_max")));
    m_sections << m_durationSection << m_seasonsSection;
    // The two sections share a row of their own. When sync hides one of them, the layout gives its
    // space to the other.
    m_rangeRow = new QWidget;
    m_rangePair = new QHBoxLayout(m_rangeRow);
    m_rangePair->setContentsMargins(0, 0, 0, 0);
    m_rangePair->setSpacing(kGroupGap);
    m_rangePair->addWidget(m_durationSection, 1);
    m_rangePair->addWidget(m_seasonsSection, 1);
    list->addWidget(m_rangeRow);
    // setWide returns early when the value is unchanged, and m_wide already holds the
    // constructor's argument. Flipping it first forces the call through. For a narrow sheet,
    // m_wide becomes true and setWide(false) then stacks both pairs; without the flip they would
    // stay side by side, as QHBoxLayout starts. Both pairs must exist by now.
    const bool wide = m_wide;
    m_wide = !wide;
    setWide(wide);
}

// Compared with the sheet's own width, not the window's. If the margin were 24, a window of 760
// would leave 760 - 48 - 2 = 710 for the sheet, and that must still count as wide.
int FiltersSheet::twoColumnsFrom()
{
    // The dialog's margins on both sides and its 1-pixel frame.
    return kFiltersWideFrom - 2 * kFiltersDialogMargin - 2;
}

void FiltersSheet::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    // Qt mirrors LeftToRight under a right-to-left layout direction, so the first column then
    // stands on the right.
    const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    m_firstPair->setDirection(direction);
    m_rangePair->setDirection(direction);
}

void FiltersSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setWide(width() >= twoColumnsFrom());
}

// Works in two steps: chips are replaced only if the list of genres to show, or its order, has
// changed; then the states of whatever chips are there are set from the working map. A tap that
// leaves the list alone thus keeps its chip alive.
void FiltersSheet::rebuildGenreChips()
{
    if (!m_genreWrap)
        return;
    const QList<Genre> shown = shownSheetGenres(m_visibleGenres, m_working, m_genresExpanded);
    QStringList slugs;
    for (const Genre& g : shown)
        slugs << g.slug;
    if (slugs != m_shownGenreSlugs) {
        // Another set of genres: the chips are made again (their states follow below).
        m_chips.removeIf([this](const ChipBinding& b) { return b.chip->parentWidget() == m_genreWrapHost; });
        // takeAt passes the layout item to this loop, which deletes it below. That does not delete
        // the widget, so the chip is dealt with separately.
        while (QLayoutItem* item = m_genreWrap->takeAt(0)) {
            // The tapped chip may be among them: it goes after its tap has ended.
            if (QWidget* old = item->widget()) {
                old->hide();
                // Removes the chip from the host at once. Until the event loop carries out
                // deleteLater, chipsOf() would otherwise still find it among the section's
                // children.
                old->setParent(nullptr);
                old->deleteLater();
            }
            delete item;
        }
        for (const Genre& g : shown) {
            const QString slug = g.slug;
            auto* chip = new FilterOptionChip(genreLabel(g.name), false, false, Icon(),
                                              [this, slug] { applySheetFilters(cycleGenreChoice(m_working, slug)); });
            // The object name carries the slug by which the state loop below recognises the chip,
            // so it must not be used for anything else.
            chip->setObjectName(slug);
            m_genreWrap->addWidget(chip);
        }
        m_shownGenreSlugs = slugs;
    }
    const QStringList included = csvValues(m_working, QStringLiteral("genre"));
    const QStringList excluded = csvValues(m_working, QStringLiteral("exclude_genre"));
    for (FilterOptionChip* chip : genreChips())
        chip->setState(included.contains(chip->objectName()), excluded.contains(chip->objectName()));
    m_genresToggle->setText(genresToggleLabel(int(m_visibleGenres.size()), m_genresExpanded));
    m_genresToggle->setIcon(glyphIcon(Icon(m_genresExpanded ? "expand_less_rounded" : "expand_more_rounded"), 18,
                                      Palette::textPrimary));
    // The choice between all and any matters from two included genres on. Excluded ones do not
    // count: one included and three excluded leave the box hidden.
    m_genreModeBox->setVisible(included.size() >= 2);
    m_genreMode->setCurrent(m_working.text(QStringLiteral("genre_mode")));
}

// Reads the chips from the layout, so they come in the order shown; the list is empty when there
// is no genre group.
QList<FilterOptionChip*> FiltersSheet::genreChips() const
{
    QList<FilterOptionChip*> out;
    if (!m_genreWrap)
        return out;
    for (int i = 0; i < m_genreWrap->count(); ++i)
        if (auto* chip = qobject_cast<FilterOptionChip*>(m_genreWrap->itemAt(i)->widget()))
            out << chip;
    return out;
}

FilterSection* FiltersSheet::section(const QString& title) const
{
    for (FilterSection* s : m_sections)
        if (s->title() == title)
            return s;
    return nullptr;
}

// Searches the section at any depth, so chips inside nested hosts are found too. An unknown title
// gives an empty list.
QList<FilterOptionChip*> FiltersSheet::chipsOf(const QString& title) const
{
    FilterSection* s = section(title);
    return s ? s->findChildren<FilterOptionChip*>() : QList<FilterOptionChip*>();
}

QString FiltersSheet::headerLine() const
{
    return m_headerLine->text();
}

// Changes the view alone: the working map and the total stay as they are, and no count is started.
void FiltersSheet::setGenresExpanded(bool expanded)
{
    m_genresExpanded = expanded;
    rebuildGenreChips();
}

// Writes the working map into every control, whichever of them caused the change. The setters
// called here must not report back through the controls' callbacks: those end in
// applySheetFilters, which would call sync again without end.
void FiltersSheet::sync()
{
    m_headerLine->setText(filtersHeaderLine(m_working, m_genres));
    m_clearAll->setVisible(!m_working.isEmpty());
    m_kind->setCurrent(m_working.text(QStringLiteral("kind")));
    rebuildGenreChips();
    for (const ChipBinding& b : m_chips)
        b.chip->setState(b.selected(m_working), false);
    const int year = currentYear();
    m_yearSection->setBadge(yearBadgeText(m_working, year));
    const YearSliderValues years = yearSliderValues(m_working, year);
    m_yearSlider->setValues(years.low, years.high);
    m_ratingSection->setBadge(ratingBadgeText(m_working));
    const double rating = ratingSliderValue(m_working);
    m_ratingSlider->setValues(rating, rating);
    const QString kind = m_working.text(QStringLiteral("kind"));
    // A kind hides the range that does not fit it: series hides the duration, movie hides the
    // seasons. With neither chosen both show, so the row is never empty.
    m_durationSection->setVisible(kind != QLatin1String("series"));
    m_seasonsSection->setVisible(kind != QLatin1String("movie"));
    syncApplyLabel();
}

// Kept apart from sync so that an arriving count renews the label without touching the controls.
void FiltersSheet::syncApplyLabel()
{
    m_apply->setLabel(filtersApplyLabel(m_total));
}

// The old total belongs to the old map, so it is dropped before sync writes the apply label; in
// the other order the label would still show it. The map is not compared with the previous one, so
// setting an equal map also clears the total and starts a count. countDelayMs is read at each
// start, so a new delay applies from the next change.
void FiltersSheet::applySheetFilters(const FilterMap& map)
{
    m_working = map;
    m_total.reset();
    sync();
    m_countTimer.start(countDelayMs);
}

// Counts the titles for the map as it is at the start; the query is built before the wait. Each
// run takes a number, and an answer is used only if no later run has begun: if run 4 starts while
// run 3 waits, run 3 finds m_probe at 4 and leaves the total alone.
QCoro::Task<> FiltersSheet::probeResultCount()
{
    const int number = ++m_probe;
    if (!m_countProbe)
        co_return;
    QPointer<QWidget> self(this);
    const QueryMap query = countProbeQuery(m_query, m_working);
    std::optional<int> total;
    try {
        total = co_await m_countProbe(query);
    } catch (const ApiError&) {
        co_return; // no total until a later probe answers
    }
    // The sheet may have been destroyed during the wait, so the guarded pointer is tested first
    // and m_probe, a member, is read only after that.
    if (!isScreenOpen(self) || number != m_probe)
        co_return;
    m_total = total;
    syncApplyLabel();
}

void FiltersSheet::applyAndClose()
{
    // Keeps a pending change from starting a count for a sheet that is closing.
    m_countTimer.stop();
    // Must run before the route closes, because openFiltersSheet reads the stored map as soon as
    // its wait for the route ends.
    if (onApply)
        onApply(m_working);
    closeRouteOf(this, QVariant(true));
}

void FiltersSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again, not just the first time; the flag
    // limits this immediate count to one.
    if (m_probedOnce)
        return;
    // The first count at once, without waiting for a change.
    m_probedOnce = true;
    launchDetached(probeResultCount(), "Count probe failed");
}

// The arguments are taken by value because the coroutine outlives the call: references could
// dangle while the sheet is open. An applied empty map differs from none: clearing everything and
// applying returns an empty map, while closing in another way returns nullopt.
QCoro::Task<std::optional<FilterMap>> openFiltersSheet(QWidget* context, QList<Genre> genres, FilterMap filters,
                                                       QString query)
{
    if (!context)
        co_return std::nullopt;
    QPointer<ApiClient> client(apiClientOf(context));
    // The captured pointer lives in the closure, which the sheet holds, and not in the coroutine's
    // frame. It may therefore be read only before the co_await, as the sheet and its closure can
    // be gone when the answer comes.
    FiltersSheet::CountProbe probe = [client](QueryMap q) -> QCoro::Task<std::optional<int>> {
        if (!client)
            co_return std::nullopt;
        const std::optional<int> total = co_await fetchSearchCount(*client, std::move(q));
        co_return total;
    };
    // Shared between this coroutine and the sheet's onApply, so it stays valid whichever of them
    // ends first.
    auto applied = std::make_shared<std::optional<FilterMap>>();
    Navigator* navigator = Navigator::rootOf(context);
    const int windowWidth = navigator ? navigator->width() : context->window()->width();
    const int windowHeight = navigator ? navigator->height() : context->window()->height();
    // Decided once, at opening. A later resize of the window changes the columns inside the sheet
    // but does not turn a dialog into a bottom sheet.
    const bool wide = windowWidth >= kFiltersWideFrom;
    auto build = [=]() -> QWidget* {
        auto* sheet = new FiltersSheet(filters, genres, query, wide, probe);
        sheet->onApply = [applied](const FilterMap& map) { *applied = map; };
        // The share of the height here and the one in BottomSheetOptions below must agree: a
        // window 1000 high gives a frame of 920. In the dialog the frame ignores this height.
        return new FiltersSheetFrame(sheet, wide, int(windowHeight * 0.92));
    };
    if (wide)
        co_await showAppDialog(context, build);
    else
        co_await showBottomSheet(context, build, BottomSheetOptions{0.92, QString()});
    const std::optional<FilterMap> result = *applied;
    co_return result;
}
