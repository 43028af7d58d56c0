/*
 * Builds a see-all page around a paged grid that fetches every page with one fixed query and a
 * growing offset. The constructor wires it all once: the scroll area and its controller, the grid
 * with its callbacks, then the scaffold that holds both. Each page the grid reports goes to
 * setTotal, which turns the service's count into the scaffold's subtitle.
 */
#include "catalogue/browse/collection_page.h"

#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/chrome/tab.h"
#include "core/chrome/title_top_bar.h"
#include "core/service/catalogue_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/lists/bouncing_scroll_area.h"
#include "kit/media/page_scaffold.h"
#include "kit/media/paged_title_grid.h"

#include <QVBoxLayout>
#include <stdexcept>

CollectionPage::CollectionPage(QString title, QueryMap query, AppState* state, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_query(std::move(query))
{
    m_scrollPosition = new ScrollController(this);
    m_scroll = new BouncingScrollArea;
    m_scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, kTopGap, 0, 0);
    column->setSpacing(0);

    // The callbacks capture this guarded pointer, which reads null once the page is destroyed, so
    // each can test it before touching the page.
    QPointer<CollectionPage> self(this);
    PagedTitleGrid::Options options;
    options.inset = [](qreal windowWidth) { return windowWidth >= 640 ? 24.0 : 12.0; };
    options.onPage = [self](const TitlePage& page) {
        if (self)
            self->setTotal(page.total);
    };
    options.onOpen = [self](const Title& t, const PosterHeroSpec& hero) {
        if (!self)
            return;
        if (Destinations* destinations = destinationsOf(self))
            launchDetached(destinations->openTitle(self, t, hero), "Open a title from a collection");
    };
    // Copied from the member because the `query` parameter has already been moved from. The grid's
    // fetch gets its own copy and need not read the page for it.
    const QueryMap pageQuery = m_query;
    m_grid = new PagedTitleGrid(
        [self, pageQuery, given = QPointer<AppState>(state)](int offset) -> QCoro::Task<TitlePage> {
            // A state passed in wins, because a page not yet placed in a window has nothing to
            // find. If none was given, or it has since been destroyed, every fetch looks again
            // from the page.
            AppState* appState = given ? given.data() : (self ? appStateOf(self) : nullptr);
            if (!appState)
                throw std::runtime_error("The collection page has no app state");
            TitlePage page = co_await fetchCatalogueTitlePage(appState->apiClient(), pageQuery, offset);
            co_return page;
        },
        std::move(options));
    column->addWidget(m_grid);
    column->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);
    m_scrollPosition->attach(m_scroll);

    PageScaffoldSpec spec;
    spec.topBar = new TitleTopBar(m_scrollPosition);
    spec.title = m_title;
    spec.body = m_scroll;
    spec.icon = Icon("video_library");
    spec.maxContentWidth = kMaxContentWidth;
    m_scaffold = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_scaffold);
}

QString CollectionPage::subtitleFor(int total)
{
    return formatPersianDigits(total) + QStringLiteral(" عنوان");
}

// `m_total` starts without a value, so a first total of 0 still writes a subtitle. With totals 48,
// 48, 50 from successive pages, the second changes nothing and the third rewrites the count.
void CollectionPage::setTotal(int total)
{
    if (m_total == total)
        return;
    m_total = total;
    m_scaffold->setSubtitle(subtitleFor(total));
}
