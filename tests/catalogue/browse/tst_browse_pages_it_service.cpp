// The feeds page and the collection page against the local service: the
// requests their grids send, totals and the remaining count, a failed page
// retried at the same offset, chips starting fresh grids, the empty views and
// the collection's subtitle.
#include "catalogue/browse/browse_error_view.h"
#include "catalogue/browse/browse_page.h"
#include "catalogue/browse/browse_skeleton.h"
#include "catalogue/browse/collection_page.h"
#include "catalogue/hero/home_hero.h"
#include "catalogue/browse/feeds_page.h"
#include "catalogue/rows/row_actions.h"
#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/models/home_feed.h"
#include "core/chrome/tab.h"
#include "kit/lists/empty_state.h"
#include "kit/media/page_scaffold.h"
#include "kit/media/paged_title_grid.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "support/pending_answer.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "core/state/home_store.h"

#include <QtTest>

// Opens the feeds, browse and collection pages in a signed-in window and checks both what they
// show and what they ask the service for. One ServiceFixture serves the whole class and is reset
// before each test; its log is the evidence for paging, so the expected request lists are complete
// and in arrival order. Tests that need control over timing replace the home feed source with a
// coroutine that waits for a PendingAnswer, which holds the page in its loading state until the
// test answers. Loading is asynchronous, so a QTRY_ check waits for a state before plain
// comparisons read it.
Q_DECLARE_METATYPE(Json)

namespace {
// Created in initTestCase and deleted in cleanupTestCase. It is a global so that the free helpers
// below can reach it.
ServiceFixture* g_service = nullptr;

// "path?offset" of every list request, in arrival order.
QStringList pageRequests(const QString& prefix)
{
    QStringList out;
    for (const Json& r : g_service->log()) {
        const QString path = QString::fromStdString(r.value("path", ""));
        if (!path.startsWith(prefix))
            continue;
        const Json& q = r["query"];
        // mid(7) drops "/api/v1", which is seven characters: "/api/v1/feeds/latest" with offset 24
        // and limit 24 becomes "/feeds/latest?24/24".
        QString line = path.mid(7) + QLatin1Char('?');
        // Other parameters go in front of the offset as name=value&, so an unexpected filter
        // changes the line and fails the comparison. Their values have to be strings, as
        // get<std::string>() throws on any other type.
        for (const auto& [k, v] : q.items())
            if (k != "limit" && k != "offset")
                line += QString::fromStdString(k + "=" + v.get<std::string>() + "&");
        line += QString::fromStdString(q.value("offset", "")) + QLatin1Char('/')
                + QString::fromStdString(q.value("limit", ""));
        out << line;
    }
    return out;
}

int catalogueSize()
{
    // One title is enough, since the total counts the whole catalogue and not the page. A missing
    // total reads as 0, which the range check in feedPagesWithAFailure rejects.
    const auto reply = g_service->call("GET", QStringLiteral("/api/v1/titles?limit=1"));
    return int(Json::parse(reply.body.toStdString())["data"].value("total", 0));
}

void setService(const Json& settings)
{
    QCOMPARE(g_service->call("POST", QStringLiteral("/__service/set"), jsonBytes(settings)).status, 200);
}

FeedsPage* openFeeds(SignedInWindow& rig)
{
    auto* controller = new ScrollController(rig.window.get());
    return rig.open(new FeedsPage(controller));
}
} // namespace

class TestBrowsePages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        // The service has to answer before the first SignedInWindow is built. When this check
        // fails, Qt Test runs none of the test functions.
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Qt Test calls this before each test function and each data row. The comparisons of whole
    // request lists depend on it: otherwise a test would also see the requests of those before it.
    void init() { g_service->reset(); }

    // A feed longer than two pages: 24 and the rest, a failed third page kept
    // its titles and was asked again at the same offset.
    void feedPagesWithAFailure()
    {
        setService(Json{{"extra_titles", 40}});
        const int total = catalogueSize();
        // More than 48 means that a third page exists, fewer than 72 that it is a short last one.
        // A total outside this range would need other expected requests below.
        QVERIFY(total > 48 && total < 72);
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        FeedsPage* page = openFeeds(rig);
        QTRY_VERIFY(page->grid() && !page->grid()->isLoading());
        PagedTitleGrid* grid = page->grid();
        QCOMPARE(grid->titles().size(), 24);
        QCOMPARE(grid->total(), total);
        // The label counts what is still to come: with a total of 60 it would say 36 after the
        // first page.
        QCOMPARE(grid->footerText(), PagedTitleGrid::moreLabel(total - 24));

        grid->loadMoreTitles();
        // The second page has to be in before the failure is scripted, or the 503 could go to the
        // request at offset 24.
        QTRY_COMPARE(grid->titles().size(), 48);
        // The scripted answer is used up by one request: the load at 48 gets the 503, and the
        // retry of the same path gets its titles.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/feeds/latest"}, {"status", 503},
                               {"body", {{"error", {{"message", "سرویس موقتاً در دسترس نیست."}, {"code", "down"}}}}}});
        grid->loadMoreTitles();
        QTRY_VERIFY(grid->failureText().has_value());
        QCOMPARE(*grid->failureText(), QStringLiteral("سرویس موقتاً در دسترس نیست."));
        QCOMPARE(grid->titles().size(), 48);
        // While the failure stands, the grid's footer is an EmptyState whose button is the retry;
        // the titles above it stay.
        auto* failure = qobject_cast<EmptyState*>(grid->footerWidget());
        QVERIFY(failure && failure->actionButton());
        QTest::mouseClick(failure->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(grid->titles().size(), total);
        QCOMPARE(int(grid->footerState()), int(PagedTitleGrid::FooterState::none));
        // Offset 48 appears twice, for the failed request and for its retry. Had the failure
        // advanced the offset, the retry would ask for 72 and the last titles would be lost.
        const QStringList expected{"/feeds/latest?0/24", "/feeds/latest?24/24", "/feeds/latest?48/24",
                                   "/feeds/latest?48/24"};
        QCOMPARE(pageRequests(QStringLiteral("/api/v1/feeds/")), expected);
    }

    // Every chip gets a fresh grid from offset 0; the current chip again does nothing.
    void chipsStartNewGrids()
    {
        // These two feeds answer without titles, which leaves the grid's footer showing their
        // empty view.
        setService(Json{{"empty_feeds", {"airing", "coming"}}});
        SignedInWindow rig(nullptr, nullptr, QSize(390, 800));
        FeedsPage* page = openFeeds(rig);
        QTRY_VERIFY(page->grid() && !page->grid()->isLoading());
        // The page opened on this feed, so choosing it must send nothing: a second
        // "/feeds/latest?0/24" would break the list compared at the end.
        page->chooseFeed(QStringLiteral("latest"));
        page->chooseFeed(QStringLiteral("trending"));
        // grid() is read anew after each choice, because a chip replaces the grid and a pointer
        // kept from before would mean the old one.
        QTRY_VERIFY(!page->grid()->isLoading());
        QCOMPARE(page->currentKey(), QStringLiteral("trending"));
        page->chooseFeed(QStringLiteral("airing"));
        QTRY_VERIFY(!page->grid()->isLoading());
        auto* airing = qobject_cast<EmptyState*>(page->grid()->footerWidget());
        QVERIFY(airing);
        // The airing feed has an empty title of its own, while "coming" below falls back to the
        // grid's general one.
        QCOMPARE(airing->title(), FeedsPage::kAiringEmptyTitle);
        page->chooseFeed(QStringLiteral("coming"));
        QTRY_VERIFY(!page->grid()->isLoading());
        auto* coming = qobject_cast<EmptyState*>(page->grid()->footerWidget());
        QVERIFY(coming);
        QCOMPARE(coming->title(), PagedTitleGrid::kEmptyTitle);
        const QStringList expected{"/feeds/latest?0/24", "/feeds/trending?0/24", "/feeds/airing?0/24",
                                   "/feeds/coming?0/24"};
        QCOMPARE(pageRequests(QStringLiteral("/api/v1/feeds/")), expected);
    }

    void heroHeight_data()
    {
        QTest::addColumn<qreal>("windowHeight");
        QTest::addColumn<qreal>("height");
        // The height is not a fixed share of the window: 1000 gives 860, which is 0.86 of it, but
        // 1300 gives 980, less than that share, and 300 gives 440, taller than the window itself.
        QTest::newRow("1000") << 1000.0 << 860.0;
        QTest::newRow("500") << 500.0 << 450.0;
        QTest::newRow("1300") << 1300.0 << 980.0;
        QTest::newRow("600") << 600.0 << 520.0;
        QTest::newRow("300") << 300.0 << 440.0;
    }
    void heroHeight()
    {
        QFETCH(qreal, windowHeight);
        QFETCH(qreal, height);
        // The rule is a static function of the window height, so this test opens no window.
        QCOMPARE(BrowsePage::heroHeightFor(windowHeight), height);
    }

    // A failed home load shows the error view; its retry shows the skeleton at
    // once, and a feed with nothing in it gives the tab's empty view.
    void browseStatesAndRetry_data()
    {
        QTest::addColumn<bool>("home");
        QTest::newRow("home") << true;
        QTest::newRow("films") << false;
    }
    void browseStatesAndRetry()
    {
        QFETCH(bool, home);
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        // Shared, because both the test and the source lambda hold it: the lambda waits on it and
        // the test answers it.
        auto pending = std::make_shared<PendingAnswer>();
        // Captured by reference and read each time the source runs, so flipping it below changes
        // the next load: the first throws, the retry waits.
        bool fail = true;
        rig.state->home().setHomeFeedSourceForTest([&fail, pending](ApiClient&) -> QCoro::Task<HomeFeed> {
            if (fail)
                throw ApiError(QStringLiteral("سرویس موقتاً در دسترس نیست."), 503);
            // Suspending here keeps the store loading for as long as the test likes; an immediate
            // answer could replace the skeleton before it was seen.
            co_await awaitAnswer(pending);
            co_return HomeFeed{};
        });
        launchDetached(rig.state->home().loadHome(), "Load the home feed");
        // The failed load is over before the page is created, so the page meets the failure as it
        // opens.
        QTRY_VERIFY(!rig.state->home().homeLoading());
        auto* controller = new ScrollController(rig.window.get());
        auto* page = rig.open(new BrowsePage(controller, home ? std::nullopt : std::optional(MediaType::movie)));
        QTRY_VERIFY(qobject_cast<BrowseErrorView*>(page->bleedView()));
        auto* view = qobject_cast<BrowseErrorView*>(page->bleedView());
        EmptyState* error = view->emptyState();
        QCOMPARE(error->title(), BrowsePage::kLoadFailedTitle);
        // The body is the error's own message passed through unchanged; only the title belongs to
        // the page.
        QCOMPARE(error->body(), QStringLiteral("سرویس موقتاً در دسترس نیست."));
        // It fills the page in place of the tab's title: the empty state sits
        // in the middle of what the top bar's room leaves, and nothing scrolls.
        QTRY_COMPARE(page->scrollArea()->verticalScrollBar()->maximum(), 0);
        // In page coordinates, the middle between the top bar's room and the bottom edge is (top +
        // height) / 2: a top of 64 on a page 800 high would give 432. The vertical tolerance is 60
        // px, the horizontal one only 1 px.
        const QRect shown(error->mapTo(page, QPoint(0, 0)), error->size());
        const int top = int(std::lround(topContentPadding(page)));
        QVERIFY(std::abs(shown.center().y() - (top + page->height()) / 2) < 60);
        QVERIFY(std::abs(shown.center().x() - page->width() / 2) <= 1);

        // Cleared before the click, since the retry runs the source again and would otherwise fail
        // a second time.
        fail = false;
        QTest::mouseClick(error->actionButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<BrowseSkeleton*>(page->bleedView()));
        // The answer's content is not used: it only wakes the source, which then returns an empty
        // HomeFeed.
        pending->answer(Json::object());
        // Nothing to show: the hero is an empty box of height h above the tab's empty view.
        QTRY_VERIFY(page->emptyRowsView());
        auto* empty = page->emptyRowsView()->findChild<EmptyState*>();
        QVERIFY(empty);
        // The two tabs differ in the empty title alone; the body text is the same.
        QCOMPARE(empty->title(), home ? BrowsePage::kEmptyHomeTitle : BrowsePage::kEmptyKindTitle);
        QCOMPARE(empty->body(), BrowsePage::kEmptyBody);
        QVERIFY(page->hero()->slides().isEmpty());
        QCOMPARE(page->hero()->height(), int(std::lround(BrowsePage::kVisibleHeroShare * BrowsePage::heroHeightFor(800))));
    }

    // A reload of a feed on screen (staff's reload, a retry) shows the
    // skeleton in place of the old hero and rows, and a fresh hero after it.
    void reloadShowsTheSkeleton()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        // The first load has to be over before the source is replaced, so that the page opens on
        // the service's feed.
        QTRY_VERIFY(!rig.state->home().homeLoading());
        auto* page = rig.open(new BrowsePage(new ScrollController(rig.window.get()), std::nullopt));
        QTRY_VERIFY(page->hero() && !page->hero()->slides().isEmpty());
        // A QPointer becomes null when its widget is destroyed, so the check below shows that the
        // old hero is gone and not merely hidden.
        QPointer<HomeHero> before = page->hero();
        auto pending = std::make_shared<PendingAnswer>();
        // A copy of the loaded feed, given back by the reload: the content is the same, so slides
        // and rows must return after the skeleton.
        const HomeFeed feed = rig.state->home().homeFeed();
        rig.state->home().setHomeFeedSourceForTest([pending, feed](ApiClient&) -> QCoro::Task<HomeFeed> {
            co_await awaitAnswer(pending);
            co_return feed;
        });
        launchDetached(rig.state->home().loadHome(), "Reload the home feed");
        QTRY_VERIFY(qobject_cast<BrowseSkeleton*>(page->bleedView()));
        QTRY_VERIFY(!before);
        // The page must also have let go of its hero and row list; both accessors return null
        // while the skeleton stands.
        QVERIFY(!page->hero() && !page->rowList());
        pending->answer(Json::object());
        QTRY_VERIFY(page->hero());
        QVERIFY(!page->hero()->slides().isEmpty());
        QVERIFY(page->rowList()->rowCount() >= 2);
    }

    // The content: the hero first (at the very top on wide windows, in a box
    // of 0.92 h; under the top bar's room and over a 12 px gap on narrow ones),
    // then the rows 56 or 34 px apart.
    void browseLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("639 px") << 639;
    }
    void browseLayout()
    {
        QFETCH(int, width);
        // The wide layout is expected from 640 px on, so the 639 px row is the last narrow width.
        const bool wide = width >= 640;
        SignedInWindow rig(nullptr, nullptr, QSize(width, 800));
        QTRY_VERIFY(!rig.state->home().homeLoading());
        auto* controller = new ScrollController(rig.window.get());
        auto* page = rig.open(new BrowsePage(controller, std::nullopt));
        QTRY_VERIFY(page->hero());
        HomeHero* hero = page->hero();
        QVERIFY(!hero->slides().isEmpty());
        QCOMPARE(hero->isCompact(), !wide);
        const int heroTop = hero->mapTo(page, QPoint(0, 0)).y();
        if (wide) {
            QCOMPARE(heroTop, 0);
            QCOMPARE(hero->height(), int(std::lround(BrowsePage::kVisibleHeroShare * BrowsePage::heroHeightFor(800))));
        } else {
            QCOMPARE(heroTop, int(std::lround(topContentPadding(page))));
            // On narrow windows the expected height comes from the hero's own measures and not
            // from heroHeightFor.
            QCOMPARE(hero->height(), int(std::lround(hero->layoutMeasures().totalHeight)));
        }
        HomeRowList* rows = page->rowList();
        QVERIFY(rows->rowCount() >= 2);
        QCOMPARE(rows->rowGap(), wide ? BrowsePage::kWideRowGap : BrowsePage::kCompactRowGap);
        // The distance runs from the hero's bottom edge to the top of the row list. It is waited
        // for, as the layout can still be settling when the hero already exists.
        QTRY_COMPARE(rows->mapTo(page, QPoint(0, 0)).y() - (heroTop + hero->height()),
                     wide ? 0 : BrowsePage::kCompactHeroGap);
    }

    // A row's see-all asks the browse page that holds the rows, which pushes
    // the collection page of the row's title and query.
    void seeAllOpensTheCollection()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        QTRY_VERIFY(!rig.state->home().homeLoading());
        auto* browse = rig.open(new BrowsePage(new ScrollController(rig.window.get()), std::nullopt));
        QTRY_VERIFY(browse->rowList());
        // Stands in for a row: the action needs a widget inside the browse page to find its way to
        // that page.
        QWidget* base = browse->rowList();
        // No query gives an empty action, so a caller can test it to learn that there is nothing
        // to open.
        QVERIFY(!seeAllAction(std::nullopt, QStringLiteral("ردیف"), base));
        const auto action = seeAllAction(FilterMap{{"sort", "rating"}, {"kind", "series"}}, QStringLiteral("سریال‌ها"), base);
        QVERIFY(action);
        action();
        QTRY_VERIFY(qobject_cast<CollectionPage*>(rig.navigator->topRoute()->page()));
        auto* page = qobject_cast<CollectionPage*>(rig.navigator->topRoute()->page());
        QCOMPARE(page->title(), QStringLiteral("سریال‌ها"));
        // QueryMap is a list of pairs, so the order is compared as well: sort, then kind.
        const QueryMap expected{{"sort", "rating"}, {"kind", "series"}};
        QCOMPARE(page->query(), expected);
        QTRY_VERIFY(!page->grid()->isLoading());
        QVERIFY(!page->grid()->failureText());
        QVERIFY(page->grid()->titles().size() > 0);
    }

    void collectionSubtitle_data()
    {
        QTest::addColumn<Json>("query");
        QTest::addColumn<bool>("empty");
        QTest::newRow("films by rating") << Json{{"sort", "rating"}, {"kind", "movie"}} << false;
        QTest::newRow("nothing matches") << Json{{"sort", "latest"}, {"genre", "no-such-genre"}} << true;
    }
    void collectionSubtitle()
    {
        QFETCH(Json, query);
        QFETCH(bool, empty);
        QueryMap map;
        QString expectedQuery;
        // The query and its expected text are filled in one loop, so they agree on the order
        // whatever order Json iterates its keys in. The trailing & lets the paging parameters be
        // appended directly.
        for (const auto& [k, v] : query.items()) {
            map.emplace_back(QString::fromStdString(k), QString::fromStdString(v.get<std::string>()));
            expectedQuery += QString::fromStdString(k + "=" + v.get<std::string>() + "&");
        }
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        auto* page = rig.open(new CollectionPage(QStringLiteral("فیلم‌های برتر"), map, rig.state.get()));
        QVERIFY(!page->scaffold()->subtitleView()); // no subtitle before the total is known
        QTRY_VERIFY(!page->grid()->isLoading());
        QVERIFY(page->total().has_value());
        QCOMPARE(page->scaffold()->subtitleView()->text(), CollectionPage::subtitleFor(*page->total()));
        // Checks the table against the catalogue: the row marked empty must really match nothing,
        // and the other must match something.
        QCOMPARE(*page->total() == 0, empty);
        // A literal for the zero case, so that the Persian digit is checked on its own and not
        // only against subtitleFor.
        if (empty)
            QCOMPARE(page->scaffold()->subtitleView()->text(), QStringLiteral("۰ عنوان"));
        // The query in its own order, then the paging.
        const Json requests = g_service->requests(QStringLiteral("/api/v1/titles"));
        // One request only: the total in the subtitle comes with the grid's first page and is not
        // asked for separately.
        QCOMPARE(int(requests.size()), 1);
        // The raw text is compared because reading parameters by name would not show their order.
        QCOMPARE(QString::fromStdString(requests[0].value("raw_query", "")), expectedQuery + "limit=24&offset=0");
    }
};

// The pages are widgets, so an application with a GUI is needed here.
QTEST_MAIN(TestBrowsePages)
#include "tst_browse_pages_it_service.moc"
