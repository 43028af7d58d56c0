/*
 * Collects titles page by page from an injected loader and shows them above a footer that offers
 * the next page, a retry or an empty view. After construction load() alone changes the held
 * titles, the total, the loading flag and the failure, then calls rebuild(), which splits the
 * titles between the ranked and ordinary grids and picks the footer. applyMetrics() sets sizes
 * apart from that, on resize and show. The placeholder tiles work out their own places with the
 * poster grid's column rule.
 */
#include "kit/media/paged_title_grid.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_slide_in.h"

#include "core/base/api_error.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "kit/controls/secondary_button.h"
#include "kit/controls/skeleton.h"
#include "kit/controls/spinner.h"
#include "kit/lists/empty_state.h"
#include "kit/media/poster_width.h"
#include "kit/media/staggered_grid.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

const QString PagedTitleGrid::kFailureTitle = QStringLiteral("بارگذاری عنوان‌ها ناموفق بود");
const QString PagedTitleGrid::kRetryLabel = QStringLiteral("تلاش دوباره");
const QString PagedTitleGrid::kMorePrefix = QStringLiteral("نمایش بیشتر · ");
const QString PagedTitleGrid::kEmptyTitle = QStringLiteral("هنوز چیزی اینجا نیست");

namespace {
qreal windowWidthOf(const QWidget* view)
{
    return ScreenMetrics::of(view).width;
}
} // namespace

qreal PagedTitleGrid::maxCellWidthFor(qreal windowWidth)
{
    return posterWidthFor(ScreenMetrics{windowWidth, 0}) + 24;
}

// Callers in this class add 4 to this, so the gap between cells is 16 from a window width of 640
// and 12 below it.
qreal PagedTitleGrid::baseGapFor(qreal windowWidth)
{
    return windowWidth >= 640 ? 12 : 8;
}

PagedTitleGrid::PagedTitleGrid(Loader loader, Options options, QWidget* parent)
    : QWidget(parent), m_loader(std::move(loader)), m_options(std::move(options))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    // The posters and the skeleton are inset; the ranked cells are inset
    // inside their full-width grid, whose numerals glow into the margin; the
    // footer spans the full width.
    const qreal w = windowWidthOf(this);
    // Without ranking these members stay null, so applyMetrics() and rebuild() test m_ranked
    // before touching them.
    if (m_options.ranked) {
        m_rankedPart = new QWidget(this);
        auto* ranked = new QVBoxLayout(m_rankedPart);
        ranked->setContentsMargins(0, 0, 0, 0);
        ranked->setSpacing(0);
        m_rankedHeader = new TopTenHeader;
        ranked->addWidget(m_rankedHeader);
        ranked->addSpacing(kRankedHeaderGap);
        m_ranked = new RankedTitleGrid({}, maxCellWidthFor(w) / RankedTitleGrid::kPosterShare, baseGapFor(w) + 4,
                                       m_options.rankNumeral, m_options.onOpen);
        ranked->addWidget(m_ranked);
        // A widget rather than layout spacing, because rebuild() hides it when no titles follow
        // the ranked ones.
        m_rankedAfterGap = new QWidget;
        m_rankedAfterGap->setFixedHeight(kRankedAfterGap);
        ranked->addWidget(m_rankedAfterGap);
        m_layout->addWidget(m_rankedPart);
    }
    m_body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    m_grid = new StaggeredGrid({}, maxCellWidthFor(w), baseGapFor(w) + 4, true, m_body);
    m_grid->setOnOpen(m_options.onOpen);
    bodyLayout->addWidget(m_grid);
    m_skeleton = new PosterGridSkeleton(maxCellWidthFor(w), baseGapFor(w) + 4, m_body);
    bodyLayout->addWidget(m_skeleton);
    m_layout->addWidget(m_body);

    m_footer = new QWidget(this);
    auto* footerLayout = new QVBoxLayout(m_footer);
    footerLayout->setContentsMargins(0, kFooterGap, 0, kFooterGap);
    footerLayout->setSpacing(0);
    m_layout->addWidget(m_footer);

    // Both calls need the widgets built above. rebuild() shows the skeleton, as m_loading starts
    // out true with no titles held.
    applyMetrics();
    rebuild();
    // The coroutine runs at once up to its first real wait, so a loader that finishes immediately
    // has its page shown and onPage called before the constructor returns.
    launchDetached(load(), "Load a page of titles");
}

// The order of the tests decides. Loading comes first and gives no spinner at 0 held titles, where
// the skeleton already stands. Failure comes before the empty test, so a failed first page offers
// a retry instead of claiming there is nothing. After that, 20 held of 45 gives more, and 45 of 45
// gives none.
PagedTitleGrid::FooterState PagedTitleGrid::footerStateFor(int held, int total, bool loading, bool failed)
{
    if (loading)
        return held > 0 ? FooterState::spinner : FooterState::none;
    if (failed)
        return FooterState::failure;
    if (held == 0)
        return FooterState::empty;
    return held < total ? FooterState::more : FooterState::none;
}

QString PagedTitleGrid::moreLabel(int remaining)
{
    return kMorePrefix + formatPersianDigits(remaining);
}

PagedTitleGrid::FooterState PagedTitleGrid::footerState() const
{
    return footerStateFor(int(m_titles.size()), m_total, m_loading, m_failure.has_value());
}

// The text is worked out from the state, not read from the footer widget. A host's own empty view
// therefore yields an empty string, since its wording is not known here.
QString PagedTitleGrid::footerText() const
{
    switch (footerState()) {
    case FooterState::more: return moreLabel(m_total - int(m_titles.size()));
    case FooterState::failure: return m_failure.value_or(QString());
    case FooterState::empty: return m_options.emptyView ? QString() : kEmptyTitle;
    case FooterState::spinner:
    case FooterState::none: break;
    }
    return {};
}

void PagedTitleGrid::loadMoreTitles()
{
    // m_loading is true before any load has run, so the generation test keeps that starting value
    // from counting as a request. Whether titles remain is not checked: on a complete list the
    // loader is asked again.
    if (m_loading && m_generation > 0)
        return; // a page is on its way already
    launchDetached(load(), "Load a page of titles");
}

// Asks for the page that starts at the number of titles held. Each run takes a new generation, and
// after the wait only the newest run may change the grid.
QCoro::Task<> PagedTitleGrid::load()
{
    QPointer<PagedTitleGrid> self(this);
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_failure.reset();
    rebuild();
    const int offset = int(m_titles.size());
    try {
        // The copy lives in the coroutine's frame, so the function being awaited survives even if
        // the grid is destroyed during the wait.
        const Loader loader = m_loader;
        TitlePage page = co_await loader(offset);
        // The pointer is tested first because the generation can be read only from a living grid.
        // The catch blocks repeat the test, as a failure can arrive just as late.
        if (!self || generation != self->m_generation)
            co_return;
        m_titles.append(page.items);
        // An empty page ends the list whatever total it reports. With 40 held and a total of 45,
        // an empty page sets the total to 40, so the footer drops a button that would bring
        // nothing.
        m_total = page.items.isEmpty() ? int(m_titles.size()) : page.total;
        m_loading = false;
        rebuild();
        if (m_options.onPage) {
            // The callback runs from a copy, so it stays valid if the host destroys the grid, and
            // m_options with it, during the call. Nothing after the call uses the grid.
            const auto onPage = m_options.onPage;
            onPage(page);
        }
    } catch (const ApiError& error) {
        if (!self || generation != self->m_generation)
            co_return;
        // The titles already held stay, so a retry computes the same offset and asks for the same
        // page.
        m_failure = error.message();
        m_loading = false;
        rebuild();
    } catch (const std::exception& error) {
        if (!self || generation != self->m_generation)
            co_return;
        m_failure = QString::fromUtf8(error.what());
        m_loading = false;
        rebuild();
    }
}

void PagedTitleGrid::applyMetrics()
{
    const qreal w = windowWidthOf(this);
    // The inset is rounded because layout margins take whole pixels. A host's inset function gets
    // the window's width, not the grid's.
    const int inset = int(std::round(m_options.inset ? m_options.inset(w) : pageGutter(ScreenMetrics::of(this))));
    m_body->layout()->setContentsMargins(inset, 0, inset, 0);
    m_grid->setCellGeometry(maxCellWidthFor(w), baseGapFor(w) + 4);
    if (m_ranked) {
        m_rankedHeader->setContentsMargins(inset, 0, inset, 0);
        m_ranked->setCellInset(inset);
        m_ranked->setCellGeometry(maxCellWidthFor(w) / RankedTitleGrid::kPosterShare, baseGapFor(w) + 4);
    }
    if (m_skeleton)
        m_skeleton->setCellGeometry(maxCellWidthFor(w), baseGapFor(w) + 4);
}

// Brings the widgets in line with the state and may be called at any time after construction. When
// ranked, 24 titles split into 10 ranked and 14 ordinary; with 7, all are ranked and the ordinary
// grid and the gap above it are hidden.
void PagedTitleGrid::rebuild()
{
    const int rankedCount = m_ranked ? int(qMin<qsizetype>(m_titles.size(), kRankedCount)) : 0;
    const QList<Title> rest = m_titles.mid(rankedCount);
    if (m_ranked) {
        // Comparing counts is enough because titles are only ever appended, so an equal count
        // means the same titles. Code that replaces or reorders them would have to call
        // setTitles() itself.
        if (m_ranked->titles().size() != rankedCount)
            m_ranked->setTitles(m_titles.mid(0, rankedCount));
        m_rankedPart->setVisible(rankedCount > 0);
        m_rankedAfterGap->setVisible(!rest.isEmpty());
    }
    if (m_grid->titles().size() != rest.size())
        m_grid->setTitles(rest);
    m_grid->setVisible(!rest.isEmpty());
    m_skeleton->setVisible(m_loading && m_titles.isEmpty());

    const FooterState state = footerState();
    const int remaining = m_total - int(m_titles.size());
    // An unchanged footer is kept, so a rebuild does not start its fade again. The remaining count
    // matters only for the load-more label.
    if (m_footerView && state == m_shownFooter && m_failure == m_shownFailure
        && (state != FooterState::more || remaining == m_shownRemaining))
        return;
    // The footer's views fade into each other's place.
    const bool hadFooter = m_footerView != nullptr;
    delete m_footerEntry;
    m_footerView = buildFooter();
    m_shownFooter = state;
    m_shownFailure = m_failure;
    m_shownRemaining = remaining;
    if (m_footerView) {
        m_footerEntry = new FadeSlideIn(m_footerView, 0, 0, kFooterFadeMs, hadFooter);
        m_footer->layout()->addWidget(m_footerEntry);
    }
    m_footer->setVisible(m_footerView != nullptr);
}

// Returns a view without a parent, or null for no footer; rebuild() places it. Load-more and retry
// share one callback because both are the same request, starting from the titles held.
QWidget* PagedTitleGrid::buildFooter()
{
    QPointer<PagedTitleGrid> self(this);
    const auto retry = [self] {
        if (self)
            self->loadMoreTitles();
    };
    switch (footerState()) {
    case FooterState::none: return nullptr;
    case FooterState::spinner: {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new Spinner, 0, Qt::AlignHCenter);
        return row;
    }
    case FooterState::failure:
        return new EmptyState(Icon("cloud_off"), kFailureTitle, m_failure.value_or(QString()), kRetryLabel, retry);
    case FooterState::more: {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SecondaryButton(Icon("expand_more"), moreLabel(m_total - int(m_titles.size())), retry,
                                              true),
                          0, Qt::AlignHCenter);
        return row;
    }
    case FooterState::empty:
        if (m_options.emptyView)
            return m_options.emptyView();
        return new EmptyState(Icon("movie"), kEmptyTitle, QString());
    }
    return nullptr;
}

void PagedTitleGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyMetrics();
}

void PagedTitleGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The grid may have been built before it was put in its window, and being shown need not
    // resize it.
    applyMetrics();
}

// ---------------------------------------------------------------------------

PosterGridSkeleton::PosterGridSkeleton(qreal maxCellWidth, qreal gap, QWidget* parent)
    : QWidget(parent), m_maxCellWidth(maxCellWidth), m_gap(gap)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // One shimmer for every tile.
    auto* shimmer = new AnimationClock(this, Skeleton::kCycleMs);
    shimmer->repeat();
    for (int i = 0; i < kTiles; ++i) {
        auto* tile = new Skeleton(Palette::surfaceRaised, kRadius, this);
        tile->shareClock(shimmer);
        m_tiles << tile;
    }
}

void PosterGridSkeleton::setCellGeometry(qreal maxCellWidth, qreal gap)
{
    if (maxCellWidth == m_maxCellWidth && gap == m_gap)
        return;
    m_maxCellWidth = maxCellWidth;
    m_gap = gap;
    // The tile height follows the column count, so the layout must ask for the height again. The
    // tiles are placed here too, since the skeleton's own size may stay the same and bring no
    // resize event.
    updateGeometry();
    place();
}

int PosterGridSkeleton::heightForWidth(int width) const
{
    const int columns = StaggeredGrid::columnCountFor(width, m_maxCellWidth, m_gap);
    // Rounds up, so 5 columns give (12 + 4) / 5 = 3 rows, the last with 2 tiles. At width 324 with
    // gap 12 and 3 columns, a cell is 100 wide and 150 high, and 4 rows take 600 plus 3 row gaps.
    // place() must keep the same cell and row sizes.
    const int rows = (kTiles + columns - 1) / columns;
    const qreal cellW = qMax<qreal>(1, (width - m_gap * (columns - 1)) / columns);
    return int(std::ceil(rows * cellW * 1.5 + (rows - 1) * (m_gap + StaggeredGrid::kRowExtraGap)));
}

QSize PosterGridSkeleton::sizeHint() const
{
    // Proposes room for at least four cells of full width: 164 with gap 16 gives 704.
    const int w = qMax(width(), int(m_maxCellWidth * 4 + m_gap * 3));
    return QSize(w, heightForWidth(w));
}

void PosterGridSkeleton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PosterGridSkeleton::place()
{
    const qreal w = width();
    const int columns = StaggeredGrid::columnCountFor(w, m_maxCellWidth, m_gap);
    const qreal cellW = qMax<qreal>(1, (w - m_gap * (columns - 1)) / columns);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        qreal x = column * (cellW + m_gap);
        // Mirrors the column for right-to-left layouts: at width 324 with cells of 100, the first
        // column moves from x 0 to 224.
        if (layoutDirection() == Qt::RightToLeft)
            x = w - x - cellW;
        const qreal y = row * (cellW * 1.5 + m_gap + StaggeredGrid::kRowExtraGap);
        m_tiles[i]->setGeometry(QRectF(x, y, cellW, cellW * 1.5).toRect());
    }
}
