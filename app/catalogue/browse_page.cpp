/*
 * Shows one browse tab as a loading skeleton, a load error with a retry, an empty message or the
 * list of rows. refresh tests for them in that order and is the one place that switches between
 * them. It also runs when scrolling crosses the near-top limit and when a resize changes the row
 * measures. The row list is kept between refreshes and given new rows, so it is not built anew
 * each time.
 */
#include "catalogue/browse_page.h"

#include "catalogue/browse_skeleton.h"
#include "catalogue/rows/home_row_list.h"
#include "core/base/launch.h"
#include "kit/lists/empty_state.h"
#include "core/chrome/tab.h"
#include "core/state/app_state.h"
#include "catalogue/rows/row_geometry.h"
#include "kit/media/poster_width.h"

#include <QScrollArea>
#include <QScrollBar>

const QString BrowsePage::kLoadFailedTitle = QStringLiteral("بارگذاری عنوان‌ها ناموفق بود");
const QString BrowsePage::kRetryLabel = QStringLiteral("تلاش دوباره");
const QString BrowsePage::kEmptyHomeTitle = QStringLiteral("هنوز عنوانی نیست");
const QString BrowsePage::kEmptyKindTitle = QStringLiteral("هنوز چیزی اینجا نیست");
const QString BrowsePage::kEmptyBody = QStringLiteral("برای این بخش هنوز عنوانی وجود ندارد.");

// A share of the window's height held within limits: 800 gives 688, while 600 gives 516 and is
// raised to 520. Below 600 the share is larger and the limits lower, so 480 gives 432, raised to
// 440.
qreal BrowsePage::heroHeightFor(qreal windowHeight)
{
    if (windowHeight >= 600)
        return std::clamp(0.86 * windowHeight, 520.0, 980.0);
    return std::clamp(0.9 * windowHeight, 440.0, 540.0);
}

namespace {

// The row measures that depend on the window's width.
QString measuresOf(const ScreenMetrics& metrics)
{
    // Joined into one string so that a resize can compare all four at once; widths that give the
    // same measures need no new composition.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(posterWidthFor(metrics))
        .arg(trendCardSize(metrics.width).width)
        .arg(genreCardSize(metrics.width).width)
        .arg(carouselItemWidth(metrics.width));
}

QString headingFor(std::optional<MediaType> kind)
{
    if (!kind)
        return tabLabel(Tab::home);
    return tabLabel(*kind == MediaType::series ? Tab::series : Tab::films);
}
} // namespace

BrowsePage::BrowsePage(ScrollController* controller, std::optional<MediaType> kind, QWidget* parent)
    : TitleListPage(controller, headingFor(kind), parent)
    , m_kind(kind)
{
    m_state.kind = kind;
    connect(scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this, &BrowsePage::scrollChanged);
}

void BrowsePage::scrollChanged()
{
    const bool nearTop = scrollArea()->verticalScrollBar()->value() < kNearTop;
    // Only crossing the limit goes further, since this runs for every scroll step. Coming back
    // near the top recomposes the rows, which lets the held recent and my-list titles catch up.
    if (nearTop == m_state.nearTop)
        return;
    m_state.nearTop = nearTop;
    refresh();
}

void BrowsePage::refresh()
{
    AppState* state = appState();
    if (!state)
        return;
    const ScreenMetrics window = ScreenMetrics::of(this);
    // Loading, like the error below, takes over the page only while there are no sections. With an
    // earlier feed present, its rows stay on screen during a reload or after a failed one.
    if (state->homeLoading() && state->homeFeed().sections.isEmpty()) {
        std::optional<qreal> visibleHero;
        if (!window.isCompact())
            visibleHero = kVisibleHeroShare * heroHeightFor(window.height);
        // A skeleton already on screen is left alone, so repeated refreshes during loading do not
        // replace it.
        if (!qobject_cast<BrowseSkeleton*>(bleedView()))
            setBleedView(new BrowseSkeleton(visibleHero, this));
        return;
    }
    if (state->homeError() && state->homeFeed().sections.isEmpty()) {
        QPointer<AppState> appState(state);
        setEmptyView(new EmptyState(Icon("cloud_off"), kLoadFailedTitle, *state->homeError(), kRetryLabel, [appState] {
            if (appState)
                launchDetached(appState->loadHome(), "Load the home feed again");
        }));
        return;
    }
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    // Remembers the measures these rows are composed with, for resizeEvent to compare against.
    m_measures = measuresOf(metrics);
    m_state.nearTop = scrollArea()->verticalScrollBar()->value() < kNearTop;
    const QList<HomeRow> rows = composeHomeRows(m_state, metrics, *state);
    if (rows.isEmpty()) {
        setEmptyView(new EmptyState(Icon("movie_outlined"), m_kind ? kEmptyKindTitle : kEmptyHomeTitle, kEmptyBody));
        return;
    }
    // The guarded pointer reads null before the first list and again once a list has been
    // destroyed; in both cases a new one is made here.
    if (!m_list) {
        m_list = new HomeRowList;
        setBleedView(m_list);
    }
    m_list->setRows(rows, metrics.width);
}

void BrowsePage::resizeEvent(QResizeEvent* event)
{
    TitleListPage::resizeEvent(event);
    // Another window class changes the rows' measures.
    if (appState() && m_list && measuresOf(ScreenMetrics::of(this)) != m_measures)
        refresh();
}
