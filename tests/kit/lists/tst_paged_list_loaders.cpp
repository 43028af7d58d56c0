// The loading logic of paged lists and record loaders, driven by a loader
// whose answers the test releases one by one, in any order.
#include "core/base/api_error.h"
#include "kit/lists/paged_list_state.h"
#include "kit/lists/record_loader_state.h"
#include "support/pending_answer.h"

#include <QTest>
#include <memory>

// Lets QTest keep a Json value in a data column; addColumn<Json>() and QFETCH(Json, ...) don't
// compile without it.
Q_DECLARE_METATYPE(Json)

namespace {
// The ids run on from `from`, so in a list loaded in order an item's id equals its index: rows(30,
// 30) holds 30 to 59.
Json rows(int from, int count)
{
    Json a = Json::array();
    for (int i = 0; i < count; ++i)
        a.push_back(Json{{"id", from + i}});
    return a;
}

// The total is a Json value and not an int, so that a test can also send text or a fraction as the
// total.
Json page(int from, int count, Json total) { return Json{{"items", rows(from, count)}, {"total", std::move(total)}}; }

// Handles the events already posted, so that what an answer sets off has taken effect before the
// checks that follow.
void settle() { QCoreApplication::processEvents(); }
} // namespace

class TestPagedListLoaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesUntilTotal()
    {
        FakePages fake;
        PagedListState state(fake.loader());
        // The state counts as loading from the start, before a request exists. The single call
        // counted below comes from reload().
        QVERIFY(state.isLoading());
        state.reload();
        QCOMPARE(fake.calls.size(), size_t(1));
        QCOMPARE(fake.last()->offset, 0);
        QCOMPARE(fake.last()->limit, 30);
        fake.last()->answer(page(0, 30, 95));
        settle();
        QCOMPARE(state.items().size(), size_t(30));
        QVERIFY(state.hasMore());
        QVERIFY(!state.isLoading());

        // nearEnd() takes the pixels left below the view and tells whether it started a load. The
        // limit is strict: 500 starts nothing, while 120 below does.
        QVERIFY(!state.nearEnd(500));   // exactly 500 left is not near
        QCOMPARE(fake.calls.size(), size_t(1));
        // Each offset stands for one more request: from / 30 + 1 gives 2 calls at offset 30, 3 at
        // 60 and 4 at 90.
        for (int from : {30, 60, 90}) {
            QVERIFY(state.nearEnd(120));
            QVERIFY(state.isLoading());
            QVERIFY(!state.nearEnd(0));   // one append at a time
            QCOMPARE(fake.calls.size(), size_t(from / 30 + 1));
            QCOMPARE(fake.last()->offset, from);
            QCOMPARE(fake.last()->limit, 30);
            fake.last()->answer(page(from, from == 90 ? 5 : 30, 95));
            settle();
        }
        QCOMPARE(state.items().size(), size_t(95));
        // The last id is 94 only if the four pages were joined in order, with no gap and no page
        // taken twice.
        QCOMPARE(state.items().back()["id"].get<int>(), 94);
        QVERIFY(!state.hasMore());
        QVERIFY(!state.nearEnd(0));
        QCOMPARE(fake.calls.size(), size_t(4));
    }

    // Each row gives a reply to the first load, the number of items that must remain and whether
    // another page may be asked for. Malformed replies end the paging; they aren't treated as
    // failures here.
    void pagingEnds_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("total larger") << page(0, 30, 100) << 30 << true;
        QTest::newRow("total reached") << page(0, 30, 30) << 30 << false;
        QTest::newRow("total missing") << Json{{"items", rows(0, 30)}} << 30 << false;
        QTest::newRow("total not a number") << page(0, 30, "100") << 30 << false;
        // An empty page ends the paging even though the total promises more. Otherwise the offset
        // would stay at 0 and the same request could repeat without end.
        QTest::newRow("empty page below total") << page(0, 0, 100) << 0 << false;
        QTest::newRow("items not a list") << Json{{"items", Json{{"id", 1}}}, {"total", 10}} << 0 << false;
        QTest::newRow("reply not an object") << Json::array({Json{{"id", 1}}}) << 0 << false;
        // Of the six entries only the two objects stay. The total of 9 is compared with those two,
        // so there is more to load.
        QTest::newRow("non-objects dropped")
            << Json{{"items", {Json{{"id", 1}}, 2, "x", nullptr, Json{{"id", 2}}, Json::array()}}, {"total", 9}} << 2
            << true;
        // Three rows against 3.5 still leaves more. If the total were cut to 3, the paging would
        // end here.
        QTest::newRow("real total") << page(0, 3, 3.5) << 3 << true;
    }
    void pagingEnds()
    {
        QFETCH(Json, reply);
        QFETCH(int, kept);
        QFETCH(bool, hasMore);
        FakePages fake;
        PagedListState state(fake.loader());
        state.reload();
        fake.last()->answer(reply);
        settle();
        QCOMPARE(int(state.items().size()), kept);
        QCOMPARE(state.hasMore(), hasMore);
        if (hasMore) {
            // The next offset follows the rows kept, not the rows sent.
            QVERIFY(state.nearEnd(0));
            // In the "non-objects dropped" case six entries were sent and two kept, so the next
            // request starts at 2, not at 6 or 30.
            QCOMPARE(fake.last()->offset, kept);
        }
    }

    void reloadDuringAppendDropsTheAppend()
    {
        FakePages fake;
        PagedListState state(fake.loader());
        int resets = 0, appends = 0;
        connect(&state, &PagedListState::itemsReset, this, [&] { ++resets; });
        connect(&state, &PagedListState::itemsAppended, this, [&] { ++appends; });
        state.reload();
        fake.last()->answer(page(0, 30, 95));
        settle();
        state.loadMore();
        // The append's pending answer is held here because last() moves on to the reload's
        // request, and the test has to answer the older one after the newer.
        auto append = fake.last();
        state.reload();   // a row asks for the first page again
        auto first = fake.last();
        QCOMPARE(first->offset, 0);
        // Ids from 100 mark this page as the reload's, so the first item's id shows which answer
        // won.
        first->answer(page(100, 30, 95));
        settle();
        append->answer(page(30, 30, 95));   // too late: dropped
        settle();
        QCOMPARE(state.items().size(), size_t(30));
        QCOMPARE(state.items().front()["id"].get<int>(), 100);
        // One reset for the first load and one for the reload. A dropped append must not emit
        // itemsAppended either, or a view would add rows that the state doesn't hold.
        QCOMPARE(resets, 2);
        QCOMPARE(appends, 0);
        QVERIFY(!state.isLoading());
        QVERIFY(state.hasMore());
    }

    void failures_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<bool>("serviceError");
        QTest::addColumn<QString>("message");
        QTest::newRow("first load, service error") << false << true << QStringLiteral("سرور در دسترس نیست.");
        // Only an ApiError brings its own message to the user. Any other exception, such as the
        // runtime_error below, is replaced by a general text, so "bad cast" never shows.
        QTest::newRow("first load, other failure") << false << false << QStringLiteral("خطای غیرمنتظره‌ای رخ داد.");
        QTest::newRow("append, service error") << true << true << QStringLiteral("سرور در دسترس نیست.");
    }
    void failures()
    {
        QFETCH(bool, withRows);
        QFETCH(bool, serviceError);
        QFETCH(QString, message);
        FakePages fake;
        PagedListState state(fake.loader());
        state.reload();
        if (withRows) {
            fake.last()->answer(page(0, 30, 95));
            settle();
            // With rows already loaded the failure hits the append at offset 30; without this call
            // it would hit the first load.
            state.loadMore();
        }
        fake.last()->fail(serviceError ? std::make_exception_ptr(ApiError(QStringLiteral("سرور در دسترس نیست."), 0))
                                        : std::make_exception_ptr(std::runtime_error("bad cast")));
        settle();
        QCOMPARE(state.error(), std::optional(message));
        QVERIFY(!state.isLoading());
        QCOMPARE(state.items().size(), size_t(withRows ? 30 : 0));
        QCOMPARE(state.hasMore(), withRows);   // "more" comes back after a failed append

        // Retry: the error clears as the load starts, and a success fills the list.
        state.loadPagedListPage(withRows);
        // The task isn't awaited, yet the error is already gone: QCoro runs a coroutine at once up
        // to its first suspension, and the clearing happens in that part.
        QVERIFY(!state.error());
        QVERIFY(state.isLoading());
        // The flag passed to loadPagedListPage() picks the kind of load: true continues after the
        // 30 rows held, false starts at 0.
        QCOMPARE(fake.last()->offset, withRows ? 30 : 0);
        fake.last()->answer(page(withRows ? 30 : 0, 30, 95));
        settle();
        QCOMPARE(state.items().size(), size_t(withRows ? 60 : 30));
        QVERIFY(!state.error());
    }

    void loaderThatThrowsAtOnce()
    {
        // This lambda has no co_await or co_return, so it isn't a coroutine and the exception
        // leaves the call itself, before any task exists. The state must therefore guard the call
        // to the loader as well as the wait for its task.
        PagedListState state([](int, int) -> QCoro::Task<Json> { throw ApiError(QStringLiteral("نه")); });
        QCoro::waitFor(state.loadPagedListPage());
        QCOMPARE(state.error(), std::optional(QStringLiteral("نه")));
    }

    void answerAfterTheListIsGone()
    {
        FakePages fake;
        auto state = std::make_unique<PagedListState>(fake.loader());
        state->reload();
        // The state goes while its request is still open. The pending answer belongs to `fake`, so
        // it can still be completed afterwards. The second half does the same with a failure,
        // which takes the error path on resuming.
        state.reset();
        fake.last()->answer(page(0, 30, 95));   // must change nothing and not crash
        settle();
        FakePages fake2;
        auto state2 = std::make_unique<PagedListState>(fake2.loader());
        state2->reload();
        state2.reset();
        fake2.last()->fail(std::make_exception_ptr(ApiError(QStringLiteral("x"))));
        settle();
    }

    void newLoaderUsedFromTheNextLoad()
    {
        FakePages a, b;
        PagedListState state(a.loader());
        state.reload();
        a.last()->answer(page(0, 30, 95));
        settle();
        state.setLoader(b.loader());
        QCOMPARE(state.items().size(), size_t(30));   // nothing reloads by itself
        QCOMPARE(b.calls.size(), size_t(0));
        state.loadMore();
        QCOMPARE(b.calls.size(), size_t(1));
        // The offset comes from the items held, so the new loader carries on at 30 and not from
        // the top.
        QCOMPARE(b.last()->offset, 30);
    }

    // Record loader: value, a reload keeping it, a failed reload whose error
    // takes the place of the old content, retry, and stale answers.
    void recordLoader()
    {
        std::vector<std::shared_ptr<PendingAnswer>> calls;
        RecordLoaderState state([&calls]() -> QCoro::Task<std::any> {
            auto p = std::make_shared<PendingAnswer>();
            calls.push_back(p);
            // The pending answer is passed as a parameter, which is copied into the coroutine's
            // frame. As a capture it would live in the temporary lambda, which is gone after this
            // statement while the coroutine is still suspended.
            return [](std::shared_ptr<PendingAnswer> p) -> QCoro::Task<std::any> { co_return std::any(co_await p->wait()); }(p);
        });
        int changes = 0;
        connect(&state, &RecordLoaderState::changed, this, [&] { ++changes; });
        QVERIFY(state.isLoading());
        QVERIFY(!state.hasValue());
        state.reload();
        // The generation goes up by one with each reload, whether the load succeeds or not: four
        // reloads in this test bring it to 4.
        QCOMPARE(state.generation(), 1);
        calls.back()->answer(Json{{"name", "a"}});
        settle();
        QVERIFY(!state.isLoading());
        QCOMPARE(std::any_cast<Json>(state.value())["name"], "a");

        state.reload();
        QVERIFY(state.isLoading());
        QVERIFY(state.hasValue());   // the content stays under the progress bar
        calls.back()->fail(std::make_exception_ptr(ApiError(QStringLiteral("قطع شد"))));
        settle();
        QCOMPARE(state.error(), std::optional(QStringLiteral("قطع شد")));
        // A failure sets the error beside the old value and doesn't erase it. Which of the two to
        // show is left to the view.
        QVERIFY(state.hasValue());
        QVERIFY(!state.isLoading());

        // Two retries: only the second one's answer counts.
        state.reload();
        QVERIFY(!state.error());
        auto older = calls.back();
        state.reload();
        calls.back()->answer(Json{{"name", "c"}});
        settle();
        // The older retry fails after the newer one has succeeded. Its error must not appear, or a
        // stale failure would hide good content.
        older->fail(std::make_exception_ptr(ApiError(QStringLiteral("دیر"))));
        settle();
        QVERIFY(!state.error());
        QCOMPARE(std::any_cast<Json>(state.value())["name"], "c");
        QCOMPARE(state.generation(), 4);
        const int before = changes;
        // The older call is completed once more, now with a value. Counting `changed` also catches
        // a needless signal that would leave the value as it was.
        older->answer(Json());
        settle();
        QCOMPARE(changes, before);
    }
};

// Only the state classes run here, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestPagedListLoaders)
#include "tst_paged_list_loaders.moc"
