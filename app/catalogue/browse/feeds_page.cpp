/*
 * Shows one feed at a time from a fixed table, with a headline, chips and a grid that follow the
 * current key. The body is built on the first refresh, and until then its widget pointers are
 * null, so code that can run earlier tests them. A chip press reaches chooseFeed, which stores the
 * key and then updates the headline, the selected chip and the grid. replaceGrid reads the key to
 * choose the grid's options and the feed it fetches.
 */
#include "catalogue/browse/feeds_page.h"

#include "catalogue/rows/rank_numeral.h"

#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/chrome/tab.h"
#include "core/service/api_client_scope.h"
#include "core/service/catalogue_api.h"
#include "kit/controls/choice_chip_row.h"
#include "kit/controls/page_headline.h"
#include "kit/lists/empty_state.h"
#include "kit/media/paged_title_grid.h"
#include "kit/tokens/type_styles.h"

#include <cmath>
#include <QVBoxLayout>
#include <stdexcept>

const QString FeedsPage::kAiringEmptyTitle = QStringLiteral("به‌زودی اینجا پر می‌شود");
const QString FeedsPage::kAiringEmptyBody = QStringLiteral(
    "هر سریالی که قسمت تازه بگیرد اینجا می‌آید. برای سریال‌های دلخواهتان «خبرم کن» را بزنید تا قسمت بعدی را از "
    "دست ندهید.");

// Built on the first call and kept until the program ends, so references into it stay valid. The
// order fixes the chip indexes, and the keys are also compared by name in replaceGrid and sent
// with each fetch, so a renamed key must change there too.
const std::vector<FeedInfo>& FeedsPage::feeds()
{
    static const std::vector<FeedInfo> list{
        {QStringLiteral("latest"), QStringLiteral("تازه‌ترین‌ها"), QStringLiteral("new_releases"),
         QStringLiteral("آخرین فیلم‌ها و سریال‌هایی که به آرشیو اضافه شده‌اند")},
        {QStringLiteral("trending"), QStringLiteral("پرطرفدارها"), QStringLiteral("local_fire_department"),
         QStringLiteral("عنوان‌هایی که این روزها بیشتر از همه دیده می‌شوند")},
        {QStringLiteral("top"), QStringLiteral("برترین امتیاز‌ها"), QStringLiteral("emoji_events"),
         QStringLiteral("محبوب‌ترین‌ها بر اساس امتیاز مخاطبان")},
        {QStringLiteral("coming"), QStringLiteral("جدیدترین اکران‌ها"), QStringLiteral("theaters"),
         QStringLiteral("تازه‌ترین اکران‌های سینما و تلویزیون")},
        {QStringLiteral("airing"), QStringLiteral("سریال‌های در حال پخش"), QStringLiteral("live_tv"),
         QStringLiteral("سریال‌هایی که تازه قسمت جدید گرفته‌اند؛ در صفحه‌ی هر کدام «خبرم کن» را بزنید")},
    };
    return list;
}

namespace {
// A key outside the table gives the first entry, so the caller gets a valid reference for any key
// as long as the table is not empty.
const FeedInfo& feedInfo(const QString& key)
{
    for (const FeedInfo& f : FeedsPage::feeds())
        if (f.key == key)
            return f;
    return FeedsPage::feeds().front();
}
} // namespace

FeedsPage::FeedsPage(ScrollController* controller, QWidget* parent)
    : TitleListPage(controller, tabLabel(Tab::newHot), parent)
{
}

void FeedsPage::refresh()
{
    // Built once the page has found the app state; later notifications change nothing here.
    if (!m_body)
        buildBody();
}

void FeedsPage::resizeEvent(QResizeEvent* event)
{
    // A resize can come before the first refresh has made the headline, hence the null test after
    // the base class has handled the event.
    TitleListPage::resizeEvent(event);
    if (m_headline)
        m_headline->setShowTitle(!ScreenMetrics::of(this).isCompact());
}

// Setting `m_body` is what marks the page as built for refresh and chooseFeed. The layout must
// exist before replaceGrid runs, and the body is handed to the page last, once it is complete.
void FeedsPage::buildBody()
{
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const int gutter = int(pageGutter(metrics));
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, kEndGap);
    m_bodyLayout->setSpacing(0);

    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(gutter, 0, gutter, 0);
    topLayout->setSpacing(0);
    m_headline = new PageHeadline(tabLabel(Tab::newHot), headlineStyle(metrics), feedInfo(m_key).subtitle);
    // The compact header already names the tab.
    m_headline->setShowTitle(!metrics.isCompact());
    topLayout->addWidget(m_headline);
    topLayout->addSpacing(kChipGap);
    std::vector<TabOption<QString>> options;
    for (const FeedInfo& f : feeds())
        options.push_back({f.key, f.label, Icon(f.icon), std::nullopt});
    QPointer<FeedsPage> self(this);
    // Starts from `m_key`, not from the first feed, so a feed chosen before the body existed is
    // already selected here.
    m_chips = new ChoiceChipRow<QString>(
        options, m_key,
        [self](const QString& key) {
            if (self)
                self->chooseFeed(key);
        },
        metrics.isCompact());
    topLayout->addWidget(m_chips, 0, Qt::AlignLeading);
    m_bodyLayout->addWidget(top);
    m_bodyLayout->addSpacing(kGridGap);
    replaceGrid();
    setBleedView(m_body);
}

void FeedsPage::chooseFeed(const QString& key)
{
    if (key == m_key)
        return;
    // Without a body, storing the key is enough: buildBody later reads it for the subtitle, the
    // chips and the grid.
    m_key = key;
    if (!m_body)
        return;
    m_headline->setSubtitle(feedInfo(m_key).subtitle);
    // The chips are selected by position, so the key is turned into its index in the table: "top"
    // gives 2. This also keeps the chips right when the feed was chosen by a call and not by a
    // press.
    for (size_t i = 0; i < feeds().size(); ++i)
        if (feeds()[i].key == m_key)
            m_chips->setSelectedIndex(int(i));
    replaceGrid();
}

void FeedsPage::replaceGrid()
{
    // A new grid per key: the old one goes with whatever it still waits for.
    const int at = m_grid ? m_bodyLayout->indexOf(m_grid) : -1;
    // The position has to be read before this, because a deleted widget leaves its layout. In the
    // built body the headline block is item 0, the spacing item 1 and the grid item 2, so the new
    // grid goes back in at 2.
    delete m_grid;
    m_grid = nullptr;

    QPointer<FeedsPage> self(this);
    PagedTitleGrid::Options options;
    options.onOpen = [self](const Title& t, const PosterHeroSpec& hero) {
        if (!self)
            return;
        if (Destinations* destinations = destinationsOf(self))
            launchDetached(destinations->openTitle(self, t, hero), "Open a title from a feed");
    };
    // Only this feed numbers its posters; the others keep the grid's default options.
    if (m_key == QLatin1String("top")) {
        options.ranked = true;
        options.rankNumeral = [](int rank, qreal size) -> QWidget* {
            // Room for the whole glow around the numeral's box.
            auto* numeral = new RankNumeral(rank, size, Palette::gold);
            // Rounded up so that the margin covers the whole glow: an extent of 7.2 gives 8 px on
            // each side, where cutting it to 7 would lose the edge.
            const int e = int(std::ceil(numeral->glowExtent()));
            numeral->setContentsMargins(e, e, e, e);
            return numeral;
        };
    }
    if (m_key == QLatin1String("airing"))
        options.emptyView = [] { return new EmptyState(Icon("live_tv"), kAiringEmptyTitle, kAiringEmptyBody); };
    // Copied so that the grid keeps asking for the feed it was made for, whatever `m_key` becomes
    // later.
    const QString key = m_key;
    m_grid = new PagedTitleGrid(
        [self, key](int offset) -> QCoro::Task<TitlePage> {
            // Looked up at each fetch and not when the grid is made. A missing page or client ends
            // the fetch with an exception, which keeps it distinct from a feed that has no titles.
            ApiClient* client = self ? apiClientOf(self) : nullptr;
            if (!client)
                throw std::runtime_error("The feeds page has no service client");
            TitlePage page = co_await fetchFeedTitlePage(*client, key, offset);
            co_return page;
        },
        std::move(options));
    // There is no earlier position only on the first build, where the grid belongs at the end of
    // the body anyway.
    if (at >= 0)
        m_bodyLayout->insertWidget(at, m_grid);
    else
        m_bodyLayout->addWidget(m_grid);
}
