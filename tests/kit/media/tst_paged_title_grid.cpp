// The paged poster grid against a loader the test answers page by page.
#include "core/base/api_error.h"
#include "core/base/digits.h"
#include "kit/lists/empty_state.h"
#include "kit/media/paged_title_grid.h"
#include "kit/media/staggered_grid.h"
#include "kit/media/ranked_title_grid.h"
#include "kit/tokens/tokens.h"
#include "support/pending_answer.h"
#include "support/service_fixture.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QMap>
#include <QScrollArea>
#include <QtTest>
#include <memory>

namespace {

// A list of `total` titles served 24 at a time; every call waits for the test.
struct FakeFeed
{
    // Each entry is shared with the coroutine that waits on it, so a call stays answerable after
    // the grid that made it has gone.
    std::vector<std::shared_ptr<PendingAnswer>> calls;
    // The loader captures this feed, so the feed must outlive the grids that call it; the tests
    // declare it first for that reason.
    PagedTitleGrid::Loader loader()
    {
        return [this](int offset) -> QCoro::Task<TitlePage> {
            auto p = std::make_shared<PendingAnswer>();
            p->offset = offset;
            // Recorded before the wait, so the test finds the call in calls.back() as soon as the
            // grid has asked.
            calls.push_back(p);
            // The coroutine stops here until the test answers or fails the call. After it resumes
            // it uses only its own locals, never the capture, which may have gone with the grid.
            const Json reply = co_await awaitAnswer(p);
            co_return readTitlePage(reply);
        };
    }
    // Answers the last call with titles offset.. of a list of `total`.
    void answer(int total, int count = -1)
    {
        const int offset = calls.back()->offset;
        // A negative count means a normal page: what is left of the total, at most 24. With a
        // total of 60 and offset 48 that is 12. An explicit count may contradict the total, such
        // as 0 titles of 100.
        if (count < 0)
            count = qBound(0, total - offset, 24);
        Json items = Json::array();
        // Ids continue from the offset, t0 to t23 and then t24 onwards, so no two pages repeat an
        // id.
        for (int i = 0; i < count; ++i)
            items.push_back(Json{{"id", QStringLiteral("t%1").arg(offset + i).toStdString()},
                                 {"title", "Title"}});
        calls.back()->answer(Json{{"items", items}, {"total", total}});
    }
};

// A rank number stand-in whose glow is its margin: it paints its whole box,
// margin included, in one colour, so a cut glow shows in the picture.
class GlowingNumber : public QWidget
{
public:
    static constexpr int kGlow = 12;
    static inline const QColor kColour{0xF5, 0xC5, 0x18};
    explicit GlowingNumber(qreal size)
    {
        // The margin is part of the widget, so a parent that clips at the cell's edge cuts it off
        // visibly.
        setContentsMargins(kGlow, kGlow, kGlow, kGlow);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // For a size of 100 the box is 60 by 100, and the size hint with 12 on each side is 84 by
        // 124.
        m_box = QSize(int(size * 0.6), int(size));
    }
    QSize sizeHint() const override { return m_box.grownBy(contentsMargins()); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kColour); }

private:
    QSize m_box;
};

} // namespace

class TstPagedTitleGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests; the check of the first ranked column counts on the right-to-left
    // direction.
    void initTestCase() { prepareRightToLeftViews(); }

    void footerStates_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("state");
        using F = PagedTitleGrid::FooterState;
        // With no title held, the footer stays empty during loading, because the skeleton already
        // stands for the first page.
        QTest::newRow("first page loading") << 0 << 0 << true << false << int(F::none);
        QTest::newRow("next page loading") << 24 << 60 << true << false << int(F::spinner);
        QTest::newRow("more remain") << 24 << 60 << false << false << int(F::more);
        QTest::newRow("all held") << 60 << 60 << false << false << int(F::none);
        // A failure wins over the 36 titles that remain: the footer offers the retry in place of
        // the ordinary button.
        QTest::newRow("failure keeps titles") << 24 << 60 << false << true << int(F::failure);
        QTest::newRow("first page failed") << 0 << 0 << false << true << int(F::failure);
        // Nothing held, nothing loading and no failure is the one case here that counts as an
        // empty list.
        QTest::newRow("nothing") << 0 << 0 << false << false << int(F::empty);
    }
    void footerStates()
    {
        QFETCH(int, held);
        QFETCH(int, total);
        QFETCH(bool, loading);
        QFETCH(bool, failed);
        QFETCH(int, state);
        QCOMPARE(int(PagedTitleGrid::footerStateFor(held, total, loading, failed)), state);
    }

    // 60 titles: 24 and "۳۶" left, 48 and "۱۲", then 60 and no button.
    void pagesUntilTheTotal()
    {
        FakeFeed feed;
        int pages = 0;
        PagedTitleGrid grid(feed.loader(), {.onPage = [&](const TitlePage&) { ++pages; }});
        // The constructor has already asked for the first page; no call from outside is needed.
        QCOMPARE(feed.calls.size(), size_t(1));
        QCOMPARE(feed.calls[0]->offset, 0);
        QVERIFY(grid.skeleton()->isVisibleTo(&grid));
        grid.loadMoreTitles(); // nothing twice while a page is on its way
        QCOMPARE(feed.calls.size(), size_t(1));

        feed.answer(60);
        QTRY_COMPARE(grid.titles().size(), 24);
        QCOMPARE(grid.total(), 60);
        QVERIFY(!grid.skeleton()->isVisibleTo(&grid));
        // The button counts what is left, 60 - 24 = 36, in Persian digits.
        QCOMPARE(grid.footerText(), QStringLiteral("نمایش بیشتر · ۳۶"));
        QCOMPARE(pages, 1);
        // Nothing more is asked without a tap.
        QTest::qWait(20);
        QCOMPARE(feed.calls.size(), size_t(1));

        grid.loadMoreTitles();
        // The next offset is the number of titles held, so the second page starts at 24.
        QCOMPARE(feed.calls.back()->offset, 24);
        QCOMPARE(int(grid.footerState()), int(PagedTitleGrid::FooterState::spinner));
        feed.answer(60);
        QTRY_COMPARE(grid.titles().size(), 48);
        QCOMPARE(grid.footerText(), QStringLiteral("نمایش بیشتر · ۱۲"));

        grid.loadMoreTitles();
        feed.answer(60);
        // The last page brings 60 - 48 = 12 titles.
        QTRY_COMPARE(grid.titles().size(), 60);
        QCOMPARE(int(grid.footerState()), int(PagedTitleGrid::FooterState::none));
        // With the list complete the footer has no widget at all, so footerWidget may be null.
        QCOMPARE(grid.footerWidget(), nullptr);
        QCOMPARE(pages, 3);
    }

    void emptyPageEndsTheList()
    {
        FakeFeed feed;
        PagedTitleGrid grid(feed.loader());
        feed.answer(100);
        QTRY_COMPARE(grid.titles().size(), 24);
        grid.loadMoreTitles();
        // The reply still claims 100 titles but carries none.
        feed.answer(100, 0);
        QTRY_VERIFY(!grid.isLoading());
        // The grid lowers its total to the 24 it holds. If it kept 100, the footer would go on
        // offering a page that never comes.
        QCOMPARE(grid.total(), 24);
        QCOMPARE(int(grid.footerState()), int(PagedTitleGrid::FooterState::none));
    }

    void failureKeepsTitlesAndRetriesTheSameOffset()
    {
        FakeFeed feed;
        PagedTitleGrid grid(feed.loader());
        feed.answer(60);
        QTRY_COMPARE(grid.titles().size(), 24);
        grid.loadMoreTitles();
        feed.calls.back()->fail(QStringLiteral("سرویس در دسترس نیست"));
        // The failure arrives through the waiting coroutine, so it is polled for.
        QTRY_VERIFY(grid.failureText().has_value());
        QCOMPARE(grid.titles().size(), 24);
        auto* failure = qobject_cast<EmptyState*>(grid.footerWidget());
        QVERIFY(failure);
        QCOMPARE(failure->title(), PagedTitleGrid::kFailureTitle);
        QCOMPARE(failure->body(), QStringLiteral("سرویس در دسترس نیست"));
        QVERIFY(failure->actionButton());

        grid.loadMoreTitles(); // the retry
        // The calls are the first page, the failed one and this retry.
        QCOMPARE(feed.calls.size(), size_t(3));
        // The failed page added no titles, so the offset is still 24 and no title is skipped.
        QCOMPARE(feed.calls.back()->offset, 24);
        // The old failure is cleared when the retry starts, before its answer is known.
        QVERIFY(!grid.failureText());
        feed.answer(60);
        QTRY_COMPARE(grid.titles().size(), 48);
    }

    void failedFirstPageShowsNoSkeleton()
    {
        FakeFeed feed;
        PagedTitleGrid grid(feed.loader());
        // Here the call fails with an ordinary exception; its what() text is what the footer
        // shows.
        feed.calls.back()->fail(std::make_exception_ptr(std::runtime_error("broken answer")));
        QTRY_VERIFY(!grid.isLoading());
        QVERIFY(!grid.skeleton()->isVisibleTo(&grid));
        QCOMPARE(grid.footerText(), QStringLiteral("broken answer"));
    }

    void emptyViews()
    {
        FakeFeed feed;
        PagedTitleGrid plain(feed.loader());
        // Must be answered before the second grid is built from the same feed, since answer()
        // serves only the latest call.
        feed.answer(0);
        QTRY_VERIFY(!plain.isLoading());
        auto* empty = qobject_cast<EmptyState*>(plain.footerWidget());
        QVERIFY(empty);
        QCOMPARE(empty->title(), PagedTitleGrid::kEmptyTitle);

        // Created without a parent and handed over by emptyView; the grid then shows this very
        // widget as its footer.
        auto* own = new QWidget;
        PagedTitleGrid custom(feed.loader(), {.emptyView = [&] { return own; }});
        feed.answer(0);
        QTRY_VERIFY(!custom.isLoading());
        QCOMPARE(custom.footerWidget(), own);
    }

    // An answer for a grid that has gone changes nothing and reaches no callback.
    void answerForAGoneGridIsDropped()
    {
        FakeFeed feed;
        int pages = 0;
        auto* grid = new PagedTitleGrid(feed.loader(), {.onPage = [&](const TitlePage&) { ++pages; }});
        // The first page is still being waited for at this point, so its coroutine outlives the
        // grid.
        delete grid;
        feed.answer(60);
        // Gives the event loop time to deliver the answer; without the wait the count would prove
        // nothing.
        QTest::qWait(20);
        QCOMPARE(pages, 0);
    }

    void rankedSplit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ranked");
        QTest::addColumn<int>("rest");
        // The first ten titles are ranked and the others go to the ordinary grid: 24 is 10 + 14,
        // while 7 leaves nothing over.
        QTest::newRow("a full page") << 24 << 10 << 14;
        QTest::newRow("seven titles") << 7 << 7 << 0;
    }
    void rankedSplit()
    {
        QFETCH(int, count);
        QFETCH(int, ranked);
        QFETCH(int, rest);
        FakeFeed feed;
        PagedTitleGrid grid(feed.loader(), {.ranked = true});
        // The ranked part stays hidden until there are titles to rank.
        QVERIFY(!grid.rankedPart()->isVisibleTo(&grid));
        // The total equals the page, so one answer ends the list.
        feed.answer(count);
        QTRY_VERIFY(!grid.isLoading());
        QVERIFY(grid.rankedPart()->isVisibleTo(&grid));
        QCOMPARE(grid.rankedGrid()->titles().size(), ranked);
        QCOMPARE(grid.rankedGrid()->titles().first().id, QStringLiteral("t0"));
        QCOMPARE(grid.grid()->titles().size(), rest);
        // An ordinary grid with no titles is hidden, not left as an empty area under the ranks.
        QCOMPARE(grid.grid()->isVisibleTo(&grid), rest > 0);
    }

    // The ranked cells line up with the ordinary grid under them, at the
    // page's margin, and the first column's numbers glow into that margin
    // whole: nothing cuts them at the cells' edge.
    void rankedNumbersGlowIntoTheMargin_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("compact") << 420;
        QTest::newRow("medium") << 800;
        QTest::newRow("wide") << 1280;
    }
    void rankedNumbersGlowIntoTheMargin()
    {
        QFETCH(int, width);
        FakeFeed feed;
        // Keyed by rank. The guarded pointers turn null if the grid deletes a number, which the
        // loop below checks before using one.
        QMap<int, QPointer<QWidget>> numbers;
        PagedTitleGrid::Options options{.ranked = true};
        options.rankNumeral = [&numbers](int rank, qreal size) -> QWidget* {
            auto* number = new GlowingNumber(size);
            numbers[rank] = number;
            return number;
        };
        QWidget window;
        window.resize(width, 2400);
        QPalette page = window.palette();
        // A black page makes every cut pixel differ from the glow's colour.
        page.setColor(QPalette::Window, Qt::black);
        window.setPalette(page);
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        // Without margins here, the distance from the window's edge is entirely the grid's own
        // page margin.
        column->setContentsMargins(0, 0, 0, 0);
        auto* grid = new PagedTitleGrid(feed.loader(), std::move(options));
        column->addWidget(grid);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Fourteen titles make ten ranked and four ordinary ones, so both grids have a first cell
        // to compare.
        feed.answer(14);
        QTRY_VERIFY(!grid->isLoading());
        QCoreApplication::processEvents();

        RankedTitleGrid* ranked = grid->rankedGrid();
        const int inset = int(pageGutter(ScreenMetrics{qreal(width), 2400}));
        // Right to left: the first column is the rightmost, its start edge at the margin.
        const QRectF first = ranked->cellRect(0).translated(ranked->mapTo(&window, QPoint(0, 0)));
        const QRectF plain = grid->grid()->cellRect(0).translated(grid->grid()->mapTo(&window, QPoint(0, 0)));
        QCOMPARE(qRound(first.right()), width - inset);
        QCOMPARE(qRound(plain.right()), width - inset);

        // Taken from the window as a whole, so clipping by any parent between it and the number
        // shows in the picture.
        const QImage picture = window.grab().toImage();
        QVERIFY(!numbers.isEmpty());
        for (const auto& number : std::as_const(numbers)) {
            QVERIFY(number);
            const QRect glow(number->mapTo(&window, QPoint(0, 0)), number->size());
            // Numbers of the columns further left end before the first cell begins; they glow over
            // their neighbours, not into the margin.
            if (glow.right() < first.left())
                continue; // only the first column's numbers stand at the margin
            QVERIFY(glow.right() > first.right()); // it reaches into the margin
            const int y = glow.center().y();
            // Walks the middle row of the glow from just beyond the cell's edge to its last pixel.
            // QRect::right() is already the last column inside, hence the inclusive end.
            for (int x = qCeil(first.right()) + 1; x <= glow.right(); ++x)
                QVERIFY2(QColor(picture.pixel(x, y)) == GlowingNumber::kColour,
                         qPrintable(QStringLiteral("cut at x=%1").arg(x)));
        }
    }

    // Only the cells near the visible part exist, whatever the number of titles.
    void cellsAreBuiltLazily()
    {
        FakeFeed feed;
        QScrollArea area;
        // Lets the grid take the width of the visible area; its height may still exceed it and
        // scroll.
        area.setWidgetResizable(true);
        area.resize(800, 600);
        auto* grid = new PagedTitleGrid(feed.loader());
        area.setWidget(grid);
        area.show();
        // Ten answers of 24 make 240. The first serves the constructor's own request, so only nine
        // more pages are asked for.
        for (int i = 0; i < 10; ++i) {
            feed.answer(240);
            QTRY_VERIFY(!grid->isLoading());
            if (i < 9)
                grid->loadMoreTitles();
        }
        QCOMPARE(grid->titles().size(), 240);
        QVERIFY(grid->grid()->builtCellCount() > 0);
        // Far fewer cells than titles. The bound is loose on purpose, as rows just outside the
        // visible part may be built too.
        QVERIFY(grid->grid()->builtCellCount() < 60);
    }
};

QTEST_MAIN(TstPagedTitleGrid)
#include "tst_paged_title_grid.moc"
