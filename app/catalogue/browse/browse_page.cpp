/*
 * Decides what a main tab shows: a skeleton while the home feed loads, an error view when loading
 * failed, otherwise the hero with the composed rows. Control meets in refresh(), which scrolling
 * over the near-top line and a resize that changes the measures also call. The content widget is
 * built once and then updated in place by showContent(). Its parts are held in QPointers, which
 * turn null when the content is destroyed, and the next refresh with a loaded feed then builds it
 * anew.
 */
#include "catalogue/browse/browse_page.h"

#include "catalogue/browse/browse_error_view.h"
#include "catalogue/browse/browse_skeleton.h"
#include "catalogue/browse/collection_page.h"
#include "catalogue/hero/home_hero.h"
#include "catalogue/rows/home_row_list.h"
#include "core/base/launch.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/lists/empty_state.h"
#include "core/chrome/tab.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/home_store.h"
#include "catalogue/rows/row_geometry.h"
#include "kit/media/poster_width.h"
#include "kit/tokens/tokens.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

const QString BrowsePage::kLoadFailedTitle = QStringLiteral("بارگذاری عنوان‌ها ناموفق بود");
const QString BrowsePage::kRetryLabel = QStringLiteral("تلاش دوباره");
const QString BrowsePage::kEmptyHomeTitle = QStringLiteral("هنوز عنوانی نیست");
const QString BrowsePage::kEmptyKindTitle = QStringLiteral("هنوز چیزی اینجا نیست");
const QString BrowsePage::kEmptyBody = QStringLiteral("برای این بخش هنوز عنوانی وجود ندارد.");

qreal BrowsePage::heroHeightFor(qreal windowHeight)
{
    // A height of 800 gives 688, while 600 gives 516 and is raised to 520, and 1200 gives 1032 and
    // is cut to 980. Below 600 the share is larger but the cap lower: 500 gives 450, 599 gives
    // 539.1.
    if (windowHeight >= 600)
        return std::clamp(0.86 * windowHeight, 520.0, 980.0);
    return std::clamp(0.9 * windowHeight, 440.0, 540.0);
}

namespace {

// The row measures that depend on the window's width.
QString measuresOf(const ScreenMetrics& metrics)
{
    // Joined into one text so that resizeEvent() can compare them all at once. The hero's part
    // goes by the height: growing from 800 to 900 changes it from 688 to 774, but from 1200 to
    // 1300 it stays 980.
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(posterWidthFor(metrics))
        .arg(BrowsePage::heroHeightFor(metrics.height))
        .arg(metrics.isCompact())
        .arg(trendCardSize(metrics.width).width)
        .arg(genreCardSize(metrics.width).width)
        .arg(carouselItemWidth(metrics.width));
}

QCoro::Task<> pushCollection(QWidget* context, QString title, QueryMap query)
{
    co_await pushFadeScale(context, new CollectionPage(std::move(title), std::move(query), appStateOf(context)));
}

// A row's see-all: the collection page of the row's title and query.
void openCollection(QWidget* context, const QString& title, const FilterMap& query)
{
    QueryMap map;
    // Entries are appended one by one, so their order and any repeated key are kept.
    for (const FilterMap::Entry& e : query.entries())
        map.emplace_back(e.first, e.second);
    launchDetached(pushCollection(context, title, std::move(map)), "Open a collection page");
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
    // The scroll bar reports each step, but the rows are composed again only on a crossing: 159 is
    // near the top, 160 is not.
    if (nearTop == m_state.nearTop)
        return;
    // Stored before refresh(), whose loading and error branches return without setting it;
    // otherwise each further scroll step there would refresh again.
    m_state.nearTop = nearTop;
    refresh();
}

void BrowsePage::refresh()
{
    AppState* state = appState();
    if (!state)
        return;
    const ScreenMetrics window = ScreenMetrics::of(this);
    // Every load (the first, a reload, a retry) shows the skeleton; the hero
    // and the rows after it are built afresh.
    if (state->home().homeLoading()) {
        // Left empty on compact windows, which makes the skeleton draw its card layout instead. A
        // wide window 800 high gives 0.92 × 688, about 633.
        std::optional<qreal> visibleHero;
        if (!window.isCompact())
            visibleHero = kVisibleHeroShare * heroHeightFor(window.height);
        // A skeleton already on show is kept, so changes reported during the load do not restart
        // its shimmer.
        if (!qobject_cast<BrowseSkeleton*>(bleedView()))
            setBleedView(new BrowseSkeleton(visibleHero, this));
        return;
    }
    if (state->home().homeError()) {
        // The retry closure lives in the view and may outlast the app state, so it holds a guarded
        // pointer and does nothing once the state is gone.
        QPointer<AppState> appState(state);
        auto* error = new BrowseErrorView(*state->home().homeError(), [appState] {
            if (appState)
                launchDetached(appState->home().loadHome(), "Load the home feed again");
        }, this);
        setBleedView(error);
        error->setPageHeight(errorPageHeight());
        return;
    }
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    // Recorded together with the rows built from it, so that the next resize compares against the
    // measures now on screen.
    m_measures = measuresOf(metrics);
    m_state.nearTop = scrollArea()->verticalScrollBar()->value() < kNearTop;
    const QList<HomeRow> rows = composeHomeRows(m_state, metrics, *state);
    showContent(rows, metrics);
}

void BrowsePage::showContent(const QList<HomeRow>& rows, const ScreenMetrics& metrics)
{
    AppState* state = appState();
    const bool wide = !metrics.isCompact();
    const qreal h = heroHeightFor(metrics.height);
    const std::optional<qreal> visibleHero = wide ? std::optional<qreal>(kVisibleHeroShare * h) : std::nullopt;
    const QList<Title> slides = heroSlides(m_kind, *state);
    // The hero, the list and the gaps are children of the content and vanish with it, so testing
    // m_content alone is enough for using them in the other branch.
    if (!m_content) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_topSpacer = new QWidget(content);
        m_hero = new HomeHero(slides, scrollArea()->verticalScrollBar(), h, visibleHero, content);
        m_heroGap = new QWidget(content);
        m_list = new HomeRowList(content);
        m_list->setSeeAllOpener(openCollection);
        m_bottomGap = new QWidget(content);
        // The order matters: the empty view is later inserted by index, and the list has to stay
        // at index 3 for that.
        column->addWidget(m_topSpacer);
        column->addWidget(m_hero);
        column->addWidget(m_heroGap);
        column->addWidget(m_list);
        column->addWidget(m_bottomGap);
        m_content = content;
        setBleedView(content);
    } else {
        m_hero->setSlides(slides, h, visibleHero);
    }
    // On wide windows the hero starts at the very top, under the bar; on compact ones it starts
    // below the bar's padding.
    m_topSpacer->setFixedHeight(wide ? 0 : int(std::lround(topContentPadding(this))));
    m_heroGap->setFixedHeight(wide ? 0 : kCompactHeroGap);
    m_bottomGap->setFixedHeight(wide ? kWideBottomGap : kCompactBottomGap);
    m_list->setRowGap(wide ? kWideRowGap : kCompactRowGap);
    m_list->setRows(rows, metrics.width);
    m_list->setVisible(!rows.isEmpty());
    if (rows.isEmpty() && !m_emptyRows) {
        auto* box = new QWidget(m_content);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, kEmptyLift);
        boxColumn->addWidget(new EmptyState(Icon("movie_outlined"), m_kind ? kEmptyKindTitle : kEmptyHomeTitle, kEmptyBody),
                             0, Qt::AlignHCenter);
        // Index 3 puts the box after the spacer, the hero and its gap, where the hidden list
        // stood. The cast holds because the content's layout is the QVBoxLayout created above.
        static_cast<QVBoxLayout*>(m_content->layout())->insertWidget(3, box);
        m_emptyRows = box;
    } else if (!rows.isEmpty() && m_emptyRows) {
        // Deleting the box also takes it out of the layout and clears the QPointer, so a later
        // empty composition builds a new one.
        delete m_emptyRows;
    }
}

int BrowsePage::errorPageHeight() const
{
    // The page without the room it keeps for the bottom edge.
    return scrollArea()->viewport()->height() - (safeAreaInsetsOf(this).bottom() + Spacing::page);
}

void BrowsePage::resizeEvent(QResizeEvent* event)
{
    TitleListPage::resizeEvent(event);
    // The error view only needs its new height, not a rebuild. The check below needs a list, since
    // without one there are no rows whose measures could be outdated.
    if (auto* error = qobject_cast<BrowseErrorView*>(bleedView()))
        error->setPageHeight(errorPageHeight());
    // Another window class changes the rows' measures.
    if (appState() && m_list && measuresOf(ScreenMetrics::of(this)) != m_measures)
        refresh();
}
