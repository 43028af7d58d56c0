// The paged list and the record loader against the local service: the page
// requests the list sends and its stop at the total, a failed reload, retry.
#include "core/service/api_client.h"
#include "kit/motion/animation.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/paged_list.h"
#include "kit/lists/record_loader.h"
#include "support/client_sign_in.h"
#include "support/service_fixture.h"

#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {
// Both numbers travel as decimal text, which pageRequests() turns back into ints when it reads the
// service's log.
QueryMap pageQuery(int offset, int limit)
{
    return {{QStringLiteral("offset"), QString::number(offset)}, {QStringLiteral("limit"), QString::number(limit)}};
}

// The fixed 80 px makes a page of 30 rows at least 2400 px tall, far more than the 700 px view, so
// the list has something to scroll. The subject is kept as a property so that a test can tell
// later which item a row came from; an item without one gives an empty string.
QWidget* row(const Json& item)
{
    auto* w = new QWidget;
    w->setFixedHeight(80);
    w->setProperty("subject", QString::fromStdString(item.value("subject", "")));
    return w;
}

// A page that arrives 400 ms late, with a row that must never appear.
Json latePage()
{
    Json item = Json::object();
    item["id"] = "late";
    item["subject"] = "دیرآمده";
    Json data = Json::object();
    data["items"] = Json::array({item});
    data["total"] = 95;
    return Json{{"method", "GET"}, {"path", "/api/v1/tickets"}, {"status", 200}, {"delay_ms", 400},
                {"body", Json{{"data", data}}}};
}

// Runs the event loop for up to 10 s and gives false on a timeout. It returns at once when nothing
// is loading, so the load must already have started when it is called.
bool waitIdle(PagedListState* state)
{
    return QTest::qWaitFor([state] { return !state->isLoading(); }, 10000);
}
} // namespace

class TestPagedListTickets : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;
    // Replaced in init() before each test. Loaders copy this pointer, so a list or record loader
    // must not outlive the test that made it.
    ApiClient* m_client = nullptr;

    // The offsets and limits of the list requests the service saw, in order.
    QList<QPair<int, int>> pageRequests()
    {
        // A request that lacks a parameter shows up as -1, so it can't pass for a real first page
        // at offset 0.
        QList<QPair<int, int>> out;
        for (const Json& r : m_service.requests(QStringLiteral("/api/v1/tickets"), QStringLiteral("GET"))) {
            const Json q = r.value("query", Json::object());
            out.append({std::stoi(q.value("offset", "-1")), std::stoi(q.value("limit", "-1"))});
        }
        return out;
    }

    PagedList::Loader ticketsLoader()
    {
        return [client = m_client](int offset, int limit) {
            return client->apiGet(QStringLiteral("/tickets"), pageQuery(offset, limit));
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        AnimationDriver::instance().setManualForTest(true);
        // The origin is read only after the service has started, and set before init() builds the
        // first client.
        QVERIFY(m_service.start());
        setServiceOrigin(m_service.origin());
    }

    void init()
    {
        // The reset comes before the ticket count is set, so each test starts from the same 95
        // tickets: pages of 30, 30, 30 and 5.
        m_service.reset();
        QCOMPARE(m_service.call("POST", QStringLiteral("/__service/set"), jsonBytes(Json{{"ticket_count", 95}})).status,
                 200);
        delete m_client;
        m_client = new ApiClient(this);
        signInClient(*m_client, QStringLiteral("viewer"), QStringLiteral("viewer-pass-1"));
    }

    void pagesOfThirtyUntilTheTotal()
    {
        PagedList list(ticketsLoader(), [](const Json& item, PagedList::ReloadCallback) { return row(item); });
        list.resize(400, 700);
        list.show();
        QVERIFY(waitIdle(list.state()));
        QCOMPARE(list.rowCount(), 30);
        QVERIFY(list.moreButton()->isVisibleTo(&list));

        QScrollBar* bar = list.verticalScrollBar();
        // Three passes are enough for 95 rows (60, 90, 95). The bound of six ends the loop if
        // hasMore() never turns false.
        for (int n = 0; n < 6 && list.state()->hasMore(); ++n) {
            // The old maximum is kept because reaching it starts the next load, and growth past it
            // is the sign that the new rows have been laid out. Without that wait the next
            // setValue() could be a move to where the bar already stands, which emits no signal
            // and loads nothing.
            const int reach = bar->maximum();
            bar->setValue(reach);
            QVERIFY(waitIdle(list.state()));
            // The scroll area takes the new rows' height from the event loop.
            QVERIFY(QTest::qWaitFor([&] { return bar->maximum() > reach || !list.state()->hasMore(); }, 5000));
        }
        QCOMPARE(list.rowCount(), 95);
        QVERIFY(!list.state()->hasMore());
        QVERIFY(!list.moreButton()->isVisibleTo(&list));
        // The bar is already at the bottom, so it has to leave and come back for the scroll signal
        // to fire again. With the total reached this must send no request at offset 120.
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QVERIFY(waitIdle(list.state()));

        const QList<QPair<int, int>> expected{{0, 30}, {30, 30}, {60, 30}, {90, 30}};
        QCOMPARE(pageRequests(), expected);
    }

    void failedLoadShowsTheErrorAndRetries()
    {
        // Scripted before the list is built, because the list sends its first request without
        // being told to.
        m_service.script(Json{{"method", "GET"}, {"path", "/api/v1/tickets"}, {"status", 503},
                              {"body", {{"error", {{"message", "سرویس موقتاً در دسترس نیست."}, {"code", "down"}}}}}});
        PagedList list(ticketsLoader(), [](const Json& item, PagedList::ReloadCallback) { return row(item); });
        list.resize(400, 700);
        list.show();
        QVERIFY(waitIdle(list.state()));
        QCOMPARE(list.placeholder(), PagedList::Placeholder::error);
        auto* error = qobject_cast<EmptyState*>(list.placeholderView());
        QCOMPARE(error->body(), QStringLiteral("سرویس موقتاً در دسترس نیست."));
        // The scripted failure answers one request, so the retry gets the service's real first
        // page.
        QTest::mouseClick(error->actionButton(), Qt::LeftButton);
        QVERIFY(waitIdle(list.state()));
        QCOMPARE(list.placeholder(), PagedList::Placeholder::none);
        QCOMPARE(list.rowCount(), 30);
    }

    void slowAppendOvertakenByAReload()
    {
        PagedList list(ticketsLoader(), [](const Json& item, PagedList::ReloadCallback) { return row(item); });
        list.resize(400, 700);
        list.show();
        QVERIFY(waitIdle(list.state()));
        // The next page answers late, and with rows that must never appear.
        m_service.script(latePage());
        list.state()->loadMore();
        // The reload leaves once the service holds the append (so the late answer is the append's).
        QVERIFY(QTest::qWaitFor([this] { return pageRequests().size() == 2; }, 5000));
        // Offset 30 shows that the request now held by the service is the append, so the late
        // answer has been used up and the reload gets an ordinary page.
        QCOMPARE(pageRequests().last().first, 30);
        list.reloadCallback()();
        QVERIFY(waitIdle(list.state()));
        // 600 ms outlasts the 400 ms delay in latePage(). A shorter wait would let the test pass
        // before the late answer had come.
        QTest::qWait(600);   // the late answer arrives and is dropped
        QCOMPARE(list.rowCount(), 30);
        for (int i = 0; i < list.rowCount(); ++i)
            QVERIFY(list.rowAt(i)->property("subject").toString() != QStringLiteral("دیرآمده"));
    }

    void failedReloadReplacesTheRecord()
    {
        // Asks for a single ticket only to learn an id that exists. QCoro::waitFor() blocks here
        // while it runs the event loop.
        const Json first = QCoro::waitFor(m_client->apiGet(QStringLiteral("/tickets"), pageQuery(0, 1)));
        const QString id = QString::fromStdString(first["items"][0].value("id", ""));
        QVERIFY(!id.isEmpty());
        const QString path = QStringLiteral("/tickets/") + id;
        RecordLoader<Json> loader([client = m_client, path] { return client->apiGet(path); },
                                  [](const Json& t, RecordLoaderView::ReloadCallback) { return row(t); });
        loader.resize(400, 700);
        loader.show();
        QVERIFY(QTest::qWaitFor([&] { return !loader.state()->isLoading(); }, 10000));
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::content);

        // The scripted path carries the /api/v1 prefix, while the path given to apiGet() leaves it
        // out. The script is set after the first load, so that one succeeds and the reload fails.
        m_service.script(Json{{"method", "GET"}, {"path", toStd("/api/v1" + path)}, {"status", 500},
                              {"body", {{"error", {{"message", "خطای سرور"}, {"code", "boom"}}}}}});
        loader.reloadCallback()();
        QVERIFY(loader.isProgressShown());
        QVERIFY(QTest::qWaitFor([&] { return !loader.state()->isLoading(); }, 10000));
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::error);
        auto* error = loader.errorView()->findChild<EmptyState*>();
        QCOMPARE(error->body(), QStringLiteral("خطای سرور"));

        QTest::mouseClick(error->actionButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !loader.state()->isLoading(); }, 10000));
        QCOMPARE(loader.showing(), RecordLoaderView::Showing::content);
        // The three requests are the first load, the failed reload and the retry. The lookup of
        // the id went to the list's path and isn't among them.
        QCOMPARE(m_service.requests("/api/v1" + path, QStringLiteral("GET")).size(), size_t(3));
    }
};

QTEST_MAIN(TestPagedListTickets)
#include "tst_paged_list_it_tickets.moc"
