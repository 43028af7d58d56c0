// What the paged list and the record loader show while they load, after a
// failure, when empty, and as pages arrive.
#include "core/base/api_error.h"
#include "kit/motion/animation.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/lazy_row_column.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/lists/paged_list.h"
#include "kit/lists/record_loader.h"
#include "kit/lists/skeleton_list.h"
#include "kit/text/text_view.h"
#include "support/pending_answer.h"

#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {
// Ids run on from `from`, so tests give a reloaded page a distant start, such as 500, to tell it
// from the page it replaces.
Json page(int from, int count, Json total)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"id", from + i}, {"subject", "تیکت " + std::to_string(from + i)}});
    return Json{{"items", items}, {"total", std::move(total)}};
}

// A row of a fixed height that remembers its item and can reload the list.
struct Rows
{
    // Overwritten for each row built, so it holds the callback of the latest one. It is empty
    // until a page with rows has arrived.
    PagedList::ReloadCallback lastReload;
    // The builder captures `this`, so a Rows object has to outlive the list that uses it. The
    // tests declare it before the list for that reason.
    PagedList::ItemBuilder builder()
    {
        return [this](const Json& item, PagedList::ReloadCallback reload) {
            lastReload = reload;
            auto* row = new QWidget;
            row->setFixedHeight(80);
            row->setProperty("itemId", item.value("id", -1));
            return row;
        };
    }
};

// A missing row gives -1, which no test item has as its id, so a comparison fails plainly and
// doesn't crash.
int idOf(QWidget* row)
{
    return row ? row->property("itemId").toInt() : -1;
}

void settle()
{
    // Handling one event may post others, such as a layout request after new rows, hence several
    // rounds. Deferred deletes are sent by hand because processEvents() alone can leave objects
    // passed to deleteLater() alive.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Asks whether the widget would show if `in` were shown, so the answer doesn't depend on the state
// of the window itself.
bool shown(QWidget* w, QWidget* in)
{
    return w->isVisibleTo(in);
}

// The vertical gap above the placeholder's view inside its box.
int gapAbove(QWidget* view)
{
    return view ? view->geometry().top() : -1;
}

// The item id of the row under the view's point (x, y), or -1.
int idUnder(PagedList& list, int y)
{
    // childAt() gives the deepest widget at the point, so the walk goes up through its parents to
    // the FadeSlideIn that wraps the row. A point in a gap or outside the rows ends without one
    // and gives -1.
    for (QWidget* w = list.viewport()->childAt(QPoint(list.viewport()->width() / 2, y)); w; w = w->parentWidget())
        if (auto* entrance = qobject_cast<FadeSlideIn*>(w))
            return idOf(entrance->child());
    return -1;
}

// A list of `count` rows, loaded page by page; row i is heightOf(i) tall.
void loadAll(PagedList& list, FakePages& fake, int count)
{
    for (int from = 0; from < count; from += 30) {
        // The list asks for the first page by itself, so only the later pages need loadMore().
        if (from > 0)
            list.state()->loadMore();
        // The last page is cut to what remains: a count of 95 would end with 5 rows at offset 90.
        fake.last()->answer(page(from, std::min(30, count - from), count));
        settle();
    }
}
} // namespace

class TestPagedListViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Time for animations moves only when a test calls advanceForTest(), so progress values don't
    // depend on how fast the machine is.
    void initTestCase() { AnimationDriver::instance().setManualForTest(true); }

    void skeletonThenRowsThenMore()
    {
        FakePages fake;
        Rows rows;
        PagedList list(fake.loader(), rows.builder(), {}, QStringLiteral("تیکتی نیست"), Icon("inbox"));
        list.resize(400, 600);
        list.show();
        QCOMPARE(list.placeholder(), PagedList::Placeholder::skeleton);
        auto* skeleton = qobject_cast<SkeletonList*>(list.placeholderView());
        QVERIFY(skeleton);
        QCOMPARE(skeleton->count(), 6);
        QCOMPARE(skeleton->barHeight(), 74);
        // The spinner belongs to loads that happen with rows on screen. During the first load the
        // skeleton alone stands for progress.
        QVERIFY(!list.isSpinnerShown());
        QVERIFY(!shown(list.moreButton(), &list));

        fake.last()->answer(page(0, 30, 95));
        settle();
        QCOMPARE(list.placeholder(), PagedList::Placeholder::none);
        QCOMPARE(list.rowCount(), 30);
        QCOMPARE(idOf(list.rowAt(29)), 29);
        QVERIFY(shown(list.moreButton(), &list));
        QCOMPARE(list.moreButton()->text(), QStringLiteral("نمایش بیشتر"));

        // "More" asks for the next page and gives way to the spinner meanwhile.
        QTest::mouseClick(list.moreButton(), Qt::LeftButton);
        // Checked without settle(): the click itself must send the request and swap the button for
        // the spinner, so a second click finds no button.
        QCOMPARE(fake.calls.size(), size_t(2));
        QCOMPARE(fake.last()->offset, 30);
        QVERIFY(list.isSpinnerShown());
        QVERIFY(!shown(list.moreButton(), &list));
        fake.last()->answer(page(30, 30, 95));
        settle();
        QCOMPARE(list.rowCount(), 60);
        QVERIFY(!list.isSpinnerShown());

        // Rows 31 to 60 enter with the same delays as rows 1 to 30.
        for (int i : {0, 14, 29}) {
            FadeSlideIn* a = list.entranceAt(i);
            FadeSlideIn* b = list.entranceAt(i + 30);
            QVERIFY(a && b);
            QCOMPARE(b->delayMs(), a->delayMs());
            // The delay is 35 ms for each row of the page, up to the row at index 14: rows 0, 14
            // and 29 wait 0, 490 and 490 ms. Counting within the page gives row 30 no delay again,
            // so appended rows don't wait longer.
            QCOMPARE(a->delayMs(), std::min(i, 14) * 35);
        }
    }

    // The list lets the page's backdrop through: neither its viewport nor its
    // content fills a background, once rows are in and the area has set its
    // content.
    void seeThroughOverThePage()
    {
        FakePages fake;
        Rows rows;
        // The page owns the list as its child, which is why the list is made with new and never
        // deleted here.
        QWidget backdropPage;
        backdropPage.setAutoFillBackground(true);
        QPalette backdrop = backdropPage.palette();
        backdrop.setColor(QPalette::Window, QColor(0x20, 0x80, 0x40));
        backdropPage.setPalette(backdrop);
        auto* list = new PagedList(fake.loader(), rows.builder(), {}, QStringLiteral("تیکتی نیست"), Icon("inbox"), &backdropPage);
        backdropPage.resize(400, 600);
        list->resize(400, 600);
        backdropPage.show();
        fake.last()->answer(page(0, 2, 2));
        settle();
        QCOMPARE(list->rowCount(), 2);
        QVERIFY(!list->viewport()->autoFillBackground());
        // QScrollArea::setWidget() turns on autoFillBackground for its content widget, so the list
        // has to turn it off after that call. Checking before the content is set would miss this.
        QVERIFY(!list->widget()->autoFillBackground());
        const QImage picture = backdropPage.grab().toImage();
        // Below the two rows: the page's own colour.
        QCOMPARE(picture.pixelColor(200, 560).rgb(), QColor(0x20, 0x80, 0x40).rgb());
    }

    void scrollingNearTheEndLoadsUntilTheTotal()
    {
        FakePages fake;
        Rows rows;
        PagedList list(fake.loader(), rows.builder());
        list.resize(400, 600);
        list.show();
        fake.last()->answer(page(0, 30, 95));
        settle();
        QScrollBar* bar = list.verticalScrollBar();
        // Thirty rows of 80 px make at least 2400 px, less 600 for the view, so there is room on
        // both sides of the 500 px limit.
        QVERIFY(bar->maximum() > 1000);
        bar->setValue(bar->maximum() - 600);   // 600 px left: not yet
        QCOMPARE(fake.calls.size(), size_t(1));
        for (int from : {30, 60, 90}) {
            // 499 px left is just inside the limit. The maximum is read again in each pass because
            // each page makes the range longer.
            bar->setValue(bar->maximum() - 499);
            QCOMPARE(fake.calls.size(), size_t(from / 30 + 1));
            QCOMPARE(fake.last()->offset, from);
            bar->setValue(bar->maximum());     // no second request while one runs
            QCOMPARE(fake.calls.size(), size_t(from / 30 + 1));
            fake.last()->answer(page(from, from == 90 ? 5 : 30, 95));
            settle();
        }
        QCOMPARE(list.rowCount(), 95);
        QVERIFY(!shown(list.moreButton(), &list));
        // Moving away first makes the return to the bottom a real change of value, so the scroll
        // handler runs again. It must find the total reached and send nothing.
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QCOMPARE(fake.calls.size(), size_t(4));
    }

    // A long list holds only the rows near the view; the scroll range is
    // the whole list's, and the rows under the view are the right ones
    // wherever it moves, rows of different heights included.
    void rowsAreBuiltOnlyNearTheView_data()
    {
        QTest::addColumn<bool>("varied");
        QTest::newRow("equal rows") << false;
        QTest::newRow("rows of three heights") << true;
    }
    void rowsAreBuiltOnlyNearTheView()
    {
        QFETCH(bool, varied);
        // The varied heights are 40, 90 and 140 px for ids 0, 1 and 2, and then repeat. A list
        // that reckoned with one common height would place such rows wrongly.
        auto heightOf = [varied](int id) { return varied ? 40 + (id % 3) * 50 : 80; };
        FakePages fake;
        PagedList list(fake.loader(), [&](const Json& item, PagedList::ReloadCallback) {
            auto* row = new QWidget;
            const int id = item.value("id", -1);
            row->setFixedHeight(heightOf(id));
            row->setProperty("itemId", id);
            return row;
        });
        list.resize(400, 600);
        list.show();
        // 990 rows are 33 full pages, far more than the built-row limits checked below.
        constexpr int kCount = 990;
        loadAll(list, fake, kCount);
        QCOMPARE(list.rowCount(), kCount);
        // About eight rows of 80 px fill the 600 px view. The limit of 40 leaves room for spare
        // rows around it, yet fails if all 990 are built.
        QVERIFY2(list.rows()->builtCount() <= 40, qPrintable(QString::number(list.rows()->builtCount())));

        // Down the whole list, a view at a time, and back up from the middle.
        QScrollBar* bar = list.verticalScrollBar();
        // tops[i] is where row i starts and the extra last entry is the height of all rows. With
        // varied heights it begins 0, 40, 130, 270.
        std::vector<int> tops(kCount + 1, 0);
        for (int i = 0; i < kCount; ++i)
            tops[size_t(i) + 1] = tops[size_t(i)] + heightOf(i);
        auto check = [&](const char* where) {
            settle();
            QVERIFY2(list.rows()->builtCount() <= 80, where);
            // The bar's value plus 300 is the middle of the view in the content's coordinates.
            // Taking off the column's own y leaves the distance from the top of the first row, the
            // measure that `tops` uses.
            const int y = bar->value() + 300 - list.rows()->y();
            // upper_bound() finds the first row that starts below y, and the one before it holds
            // y. For y = 130 in the varied case it stops at index 3 (270), which gives row 2, the
            // row that starts exactly at 130.
            const int expected = int(std::upper_bound(tops.begin(), tops.end(), y) - tops.begin()) - 1;
            QCOMPARE(idUnder(list, 300), expected);
        };
        // Steps of 550 px are shorter than the 600 px view, so each row comes into view on the way
        // down. The maximum is read again each time, as the range may change while rows are
        // measured.
        for (int value = 0; value < bar->maximum(); value += 550) {
            bar->setValue(value);
            check("down");
        }
        bar->setValue(bar->maximum());
        check("end");
        // After the pass down, the column's height must equal the exact sum of the rows, with no
        // estimate left in it.
        QCOMPARE(list.rows()->totalHeight(), tops.back());
        // All 33 requests were made by loadAll(). Scrolling through the finished list must add
        // none.
        QCOMPARE(fake.calls.size(), size_t(kCount / 30 + (kCount % 30 ? 1 : 0)));
        bar->setValue(bar->maximum() / 2);
        check("middle");
        // Going up, rows are built again above the ones on screen. The 170 px step isn't a
        // multiple of a row height, so the checked point falls at changing places within the rows,
        // and a shift of the content would show as a wrong id.
        for (int step = 0; step < 12; ++step) {
            bar->setValue(bar->value() - 170);
            check("up");
        }
    }

    void failedFirstLoadAndRetry()
    {
        FakePages fake;
        Rows rows;
        PagedList list(fake.loader(), rows.builder());
        list.resize(400, 600);
        list.show();
        fake.last()->fail(QStringLiteral("سرور پاسخ نداد."));
        settle();
        QCOMPARE(list.placeholder(), PagedList::Placeholder::error);
        auto* error = qobject_cast<EmptyState*>(list.placeholderView());
        QVERIFY(error);
        QCOMPARE(error->title(), QStringLiteral("بارگذاری نشد"));
        QCOMPARE(error->body(), QStringLiteral("سرور پاسخ نداد."));
        // The error sits 40 px below the top of its box, against 60 px for the empty list in
        // emptyList().
        QCOMPARE(gapAbove(error), 40);
        QVERIFY(error->actionButton());

        QTest::mouseClick(error->actionButton(), Qt::LeftButton);
        settle();
        QCOMPARE(fake.calls.size(), size_t(2));
        QCOMPARE(fake.last()->offset, 0);
        // With no rows to keep, a retry goes back to the skeleton and not to the spinner.
        QCOMPARE(list.placeholder(), PagedList::Placeholder::skeleton);
        fake.last()->answer(page(0, 3, 3));
        settle();
        QCOMPARE(list.placeholder(), PagedList::Placeholder::none);
        QCOMPARE(list.rowCount(), 3);
        QVERIFY(!shown(list.moreButton(), &list));
    }

    void failedAppendKeepsTheRows()
    {
        FakePages fake;
        Rows rows;
        PagedList list(fake.loader(), rows.builder());
        list.resize(400, 600);
        list.show();
        fake.last()->answer(page(0, 30, 95));
        settle();
        list.state()->loadMore();
        fake.last()->fail(QStringLiteral("قطع شد"));
        settle();
        QCOMPARE(list.rowCount(), 30);
        QCOMPARE(list.placeholder(), PagedList::Placeholder::none);
        QVERIFY(!list.isSpinnerShown());
        // With rows on screen the failure takes no space of its own; the button comes back and
        // serves as the retry.
        QVERIFY(shown(list.moreButton(), &list));

        // A reload that fails with rows on screen also keeps them.
        rows.lastReload();
        // A reload from a row shows the spinner, because the skeleton would take the place of rows
        // that are still good to read.
        QVERIFY(list.isSpinnerShown());
        fake.last()->fail(QStringLiteral("قطع شد"));
        settle();
        QCOMPARE(list.rowCount(), 30);
        QCOMPARE(list.placeholder(), PagedList::Placeholder::none);
    }

    void emptyList()
    {
        FakePages fake;
        Rows rows;
        PagedList list(fake.loader(), rows.builder(), {}, QStringLiteral("هنوز تیکتی ندارید"), Icon("support_agent"));
        list.resize(400, 600);
        list.show();
        fake.last()->answer(Json{{"items", Json::array()}, {"total", 0}});
        settle();
        QCOMPARE(list.placeholder(), PagedList::Placeholder::empty);
        auto* empty = qobject_cast<EmptyState*>(list.placeholderView());
        QVERIFY(empty);
        QCOMPARE(empty->title(), QStringLiteral("هنوز تیکتی ندارید"));
        QCOMPARE(empty->body(), QString());
        // An empty list is a valid answer and not a failure, so it offers no retry button.
        QVERIFY(!empty->actionButton());
        QCOMPARE(gapAbove(empty), 60);
    }

    void rowReloadReplacesTheRowsAndDropsTheAppend()
    {
        FakePages fake;
        Rows rows;
        int headerReloads = 0;
        PagedList::ReloadCallback headerReload;
        PagedList list(fake.loader(), rows.builder(), [&](PagedList::ReloadCallback reload) {
            headerReload = reload;
            ++headerReloads;
            return new QWidget;
        });
        list.resize(400, 600);
        list.show();
        QVERIFY(list.header());
        // The header is built once, together with the list and before any page has arrived. It
        // gets a reload callback of its own, as the rows do.
        QCOMPARE(headerReloads, 1);
        fake.last()->answer(page(0, 30, 95));
        settle();
        list.state()->loadMore();
        auto append = fake.last();
        rows.lastReload();   // a row asks for the first page again
        QCOMPARE(fake.last()->offset, 0);
        QCOMPARE(list.rowCount(), 30);   // the old rows stay until the page replaces them
        // Ids from 500 mark the reload's page. If the late append were taken after it, the list
        // would hold 60 rows.
        fake.last()->answer(page(500, 30, 95));
        settle();
        append->answer(page(30, 30, 95));
        settle();
        QCOMPARE(list.rowCount(), 30);
        QCOMPARE(idOf(list.rowAt(0)), 500);
    }

    void reloadKeepsTheEntranceOfRowsInPlace()
    {
        FakePages fake;
        Rows rows;
        PagedList list(fake.loader(), rows.builder());
        list.resize(400, 600);
        list.show();
        fake.last()->answer(page(0, 30, 95));
        settle();
        // Two seconds outlast the longest entrance delay of 490 ms and the entrance itself, as the
        // progress of 1.0 confirms.
        AnimationDriver::instance().advanceForTest(2000);
        // A QPointer turns null when its widget is deleted. A plain pointer could match a new
        // entrance that happened to get the same address, and the comparison after the reload
        // would pass wrongly.
        QPointer<FadeSlideIn> firstEntrance = list.entranceAt(0);
        QCOMPARE(firstEntrance->progress(), 1.0);
        // A shorter first page: the rows in place take their new items without
        // entering again; the rows past the new end go.
        rows.lastReload();
        fake.last()->answer(page(200, 10, 10));
        settle();
        QCOMPARE(list.rowCount(), 10);
        QCOMPARE(list.entranceAt(0), firstEntrance.data());
        QCOMPARE(firstEntrance->progress(), 1.0);
        // Row 9 carries id 209, so the rows did take the new items and not merely stay as they
        // were.
        QCOMPARE(idOf(list.rowAt(9)), 209);
        QVERIFY(!list.rowAt(10));
    }

    void replyAfterTheListIsGone()
    {
        FakePages fake;
        Rows rows;
        auto list = std::make_unique<PagedList>(fake.loader(), rows.builder());
        // The callback is taken while the list lives and called after it has gone, as a dialog
        // opened from a row might do. It therefore can't rely on a bare pointer to the list.
        auto reload = list->reloadCallback();
        list.reset();
        fake.last()->answer(page(0, 30, 95));
        settle();
        reload();   // safe, and asks nothing
        QCOMPARE(fake.calls.size(), size_t(1));
    }

    void latinErrorBodyRunsLeftToRight()
    {
        EmptyState latin(Icon("cloud_off"), QStringLiteral("بارگذاری نشد"), QStringLiteral("Network unreachable"));
        // The direction follows the text of the body and not the Persian title, which is the same
        // in both views.
        QCOMPARE(latin.bodyView()->block().direction(), Qt::LeftToRight);
        EmptyState persian(Icon("cloud_off"), QStringLiteral("بارگذاری نشد"), QStringLiteral("شبکه در دسترس نیست"));
        QCOMPARE(persian.bodyView()->block().direction(), Qt::RightToLeft);
        // Only a label, or only a callback: no button.
        EmptyState labelOnly(Icon("x"), QStringLiteral("t"), QString(), QStringLiteral("برو"), {});
        QVERIFY(!labelOnly.actionButton());
        EmptyState callbackOnly(Icon("x"), QStringLiteral("t"), QString(), std::nullopt, [] {});
        QVERIFY(!callbackOnly.actionButton());
    }

    // Record loader: skeleton, content, a reload with the progress bar over
    // the content, a failed reload whose error view takes the content's
    // place, and a retry that brings new content.
    void recordLoaderStates()
    {
        std::vector<std::shared_ptr<PendingAnswer>> calls;
        // Counts how often the content is built, to show that a failed reload doesn't build it
        // again.
        int builds = 0;
        RecordLoader<Json> loader(
            [&calls]() -> QCoro::Task<Json> {
                auto p = std::make_shared<PendingAnswer>();
                calls.push_back(p);
                return awaitAnswer(p);
            },
            [&builds](const Json& value, RecordLoaderView::ReloadCallback) -> QWidget* {
                ++builds;
                auto* w = new QWidget;
                w->setProperty("name", QString::fromStdString(value.value("name", "")));
                return w;
            });
        loader.resize(400, 600);
        loader.show();
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::skeleton);
        calls.back()->answer(Json{{"name", "first"}});
        settle();
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::content);
        QCOMPARE(loader.content()->property("name").toString(), QStringLiteral("first"));
        QVERIFY(!loader.isProgressShown());
        QCOMPARE(builds, 1);

        loader.reloadCallback()();
        // The progress bar is shown over the old content, which stays in place while the reload
        // runs.
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::content);
        QVERIFY(loader.isProgressShown());
        calls.back()->fail(QStringLiteral("اتصال قطع شد."));
        settle();
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::error);
        QVERIFY(!loader.isProgressShown());
        QVERIFY(loader.content() && loader.content()->isHidden());   // kept, not shown
        auto* error = loader.errorView()->findChild<EmptyState*>();
        QVERIFY(error);
        QCOMPARE(error->body(), QStringLiteral("اتصال قطع شد."));
        // The last good value outlives the failure along with its hidden widget, although the
        // error is what shows.
        QCOMPARE(loader.value()->value("name", ""), "first");

        QTest::mouseClick(error->actionButton(), Qt::LeftButton);
        settle();
        QCOMPARE(calls.size(), size_t(3));
        calls.back()->answer(Json{{"name", "second"}});
        settle();
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::content);
        QCOMPARE(loader.content()->property("name").toString(), QStringLiteral("second"));
        // A success removes the error view altogether, so a later failure starts from a new state
        // and not from an old message.
        QVERIFY(!loader.errorView());
        // One build for each of the two values that arrived, and none for the failure between
        // them.
        QCOMPARE(builds, 2);
    }

    void recordLoaderFirstFailure()
    {
        // The loader throws in the call itself and returns no task. The exception must become the
        // error view and not escape from the constructor or the event loop.
        RecordLoader<Json> loader([]() -> QCoro::Task<Json> { throw std::logic_error("bad type"); },
                                  [](const Json&, RecordLoaderView::ReloadCallback) { return new QWidget; });
        settle();
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::error);
        QCOMPARE(loader.errorView()->findChild<EmptyState*>()->body(), QStringLiteral("خطای غیرمنتظره‌ای رخ داد."));
        // No value has ever arrived, so there is no content to keep hidden behind the error,
        // unlike after a failed reload.
        QVERIFY(!loader.content());
    }
};

QTEST_MAIN(TestPagedListViews)
#include "tst_paged_list_views.moc"
