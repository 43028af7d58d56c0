// The support tickets against the local service: the list page by page, a
// reply (trimmed, the field cleared, the ticket loaded again; kept on a
// failure), the thread's sides, and the staff status buttons (shown to staff
// only) with their PATCH.
#include "core/state/app_state.h"
#include "core/state/local_store.h"
#include "kit/layers/navigator.h"
#include "core/service/secret_store.h"
#include "core/support/ticket_bubble.h"
#include "core/support/ticket_page.h"
#include "core/support/ticket_reply_bar.h"
#include "core/support/support_page.h"
#include "core/support/tickets_page.h"
#include "kit/tokens/fonts.h"
#include "kit/lists/paged_list.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// One service for the whole run: started in initTestCase, reset before each test, deleted at the
// end.
ServiceFixture* g_service = nullptr;
const QString kApi = QStringLiteral("/api/v1");

struct Rig : SignedInWindow
{
    Rig(const char* identifier, const char* password) : SignedInWindow(identifier, password, QSize(1000, 800)) {}
};

// The caller owns the window; each test puts it straight into a unique_ptr, so it also goes away
// when a check leaves the test early.
Rig* viewer() { return new Rig("viewer", "viewer-pass-1"); }
Rig* staff() { return new Rig("staff", "staff-pass-1"); }

// Counts the requests the service has recorded for one path under kApi and one method. Tests read
// it before an action and wait for it to grow, because opening the page already makes a GET of its
// own.
int countOf(const QString& path, const QString& method)
{
    return int(g_service->requests(kApi + path, method).size());
}

// Runs the event loop for up to 5 seconds until the page has its content, and gives null on a
// timeout, so callers check the result first. The pointer stands for this load only; after a
// reload the tests ask page->content() again.
TicketContent* loaded(TicketPage* page)
{
    if (!QTest::qWaitFor([&] { return page->content() != nullptr; }, 5000))
        return nullptr;
    return page->content();
}
} // namespace

class TestTicketsIt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Done before any test builds a window, so that all of them are laid out from right to
        // left.
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        // A failed check in initTestCase makes Qt Test skip all the test functions, so none of
        // them runs without a service.
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Qt Test calls this before each test function. Two tests each expect exactly one PATCH on
    // tk-demo-1, so the record of requests has to start empty every time.
    void init() { g_service->reset(); }

    void listsPageByPage()
    {
        // Set before the window opens, so that the first load already sees 45 tickets: one page of
        // 30 and a rest of 15.
        g_service->call("POST", "/__service/set", jsonBytes(Json{{"ticket_count", 45}}));
        std::unique_ptr<Rig> rig(viewer());
        auto* page = rig->open(new SupportPage);
        // The list may not exist yet when the page opens, so the condition tests the pointer
        // before it asks for rows.
        QVERIFY(QTest::qWaitFor([&] { return page->list() && page->list()->rowCount() == 30; }, 5000));
        QVERIFY(page->list()->header()->findChild<NewTicketPanel*>());
        const Json first = g_service->requests(kApi + QStringLiteral("/tickets"), QStringLiteral("GET"));
        // The query values are recorded as text, hence "30" and not a number.
        QCOMPARE(fromStd(first[0]["query"].value("limit", "")), QStringLiteral("30"));
        // Asks for the next page directly instead of scrolling to the end; 30 + 15 gives the 45
        // rows awaited below.
        page->list()->state()->loadMore();
        QVERIFY(QTest::qWaitFor([&] { return page->list()->rowCount() == 45; }, 5000));
    }

    void emptyList()
    {
        g_service->call("POST", "/__service/set", jsonBytes(Json{{"ticket_count", 0}}));
        std::unique_ptr<Rig> rig(viewer());
        auto* page = rig->open(new SupportPage);
        QVERIFY(QTest::qWaitFor([&] { return page->list() && page->list()->placeholder() == PagedList::Placeholder::empty; }, 5000));
        // The panel for a new ticket belongs to the list's header, so it has to stay when there
        // are no rows: a user without tickets still needs it to write the first one.
        QVERIFY(page->list()->header()->findChild<NewTicketPanel*>());
    }

    // A viewer's own messages stand on their side; staff's on the other; no status buttons.
    void viewerThread()
    {
        std::unique_ptr<Rig> rig(viewer());
        auto* page = rig->open(new TicketPage(QStringLiteral("tk-demo-1")));
        TicketContent* c = loaded(page);
        QVERIFY(c);
        QCOMPARE(c->bubbles().size(), 2);
        QVERIFY(c->bubbles()[0]->isOwnSide());    // the user's message
        QVERIFY(!c->bubbles()[1]->isOwnSide());   // support's answer
        QVERIFY(c->statusButtons().isEmpty());
        QVERIFY(c->replyBar());
        QVERIFY(!c->closedNote());
        // The viewer's message is on the right in the right-to-left layout.
        TicketMessageBubble* own = c->bubbles()[0];
        QVERIFY(own->avatar()->geometry().center().x() > own->width() / 2);
    }

    void replySendsTrimmedAndReloads()
    {
        std::unique_ptr<Rig> rig(viewer());
        auto* page = rig->open(new TicketPage(QStringLiteral("tk-demo-2")));
        TicketContent* c = loaded(page);
        QVERIFY(c);
        TicketReplyBar* bar = c->replyBar();
        // Only spaces: nothing is left after trimming, so sending is off and the button carries no
        // tap action at all.
        page->replyDocument()->setPlainText(QStringLiteral("   "));
        QVERIFY(!bar->canSend());
        QVERIFY(!bar->sendButton()->hasTap());
        page->replyDocument()->setPlainText(QStringLiteral("  سلام، ممنون  "));
        QVERIFY(bar->canSend());
        // Taken before the tap. Read later, it could already include the reload, and the wait
        // below would then run out.
        const int loads = countOf(QStringLiteral("/tickets/tk-demo-2"), QStringLiteral("GET"));
        bar->sendButton()->activate();
        // The reload follows the reply, so once a further GET is recorded the POST is in the
        // record as well and can be read without a wait of its own.
        QVERIFY(QTest::qWaitFor([&] { return countOf(QStringLiteral("/tickets/tk-demo-2"), QStringLiteral("GET")) > loads; }, 5000));
        const Json posts = g_service->requests(kApi + QStringLiteral("/tickets/tk-demo-2/messages"), QStringLiteral("POST"));
        QCOMPARE(int(posts.size()), 1);
        // Compares parsed JSON, not bytes, so spacing in the body does not matter. The outer
        // spaces are gone while the one inside the sentence stays.
        QCOMPARE(parseJsonBytes(QByteArray::fromStdString(posts[0].value("body", ""))), Json({{"body", "سلام، ممنون"}}));
        QVERIFY(page->replyDocument()->toPlainText().isEmpty());
        // The GET is recorded before its answer is shown, so the bubbles need their own wait, and
        // content() is asked for again each time.
        QVERIFY(QTest::qWaitFor([&] { return page->content() && page->content()->bubbles().size() == 2; }, 5000));
        QVERIFY(!page->isBusy());
    }

    void failedReplyKeepsTheText()
    {
        std::unique_ptr<Rig> rig(viewer());
        auto* page = rig->open(new TicketPage(QStringLiteral("tk-demo-2")));
        QVERIFY(loaded(page));
        // Scripted after the page has loaded and before the send, so that the 409 answers the
        // reply.
        g_service->script(Json{{"method", "POST"}, {"path", toStd(kApi + "/tickets/tk-demo-2/messages")}, {"status", 409},
                               {"body", Json{{"error", Json{{"message", "بسته است"}, {"code", "ticket_closed"}}}}}});
        page->replyDocument()->setPlainText(QStringLiteral("متن من"));
        // Waits for the coroutine itself instead of tapping the button: when it returns, the
        // failure has been handled and the checks need no polling.
        QCoro::waitFor(page->sendTicketReply());
        QCOMPARE(page->replyDocument()->toPlainText(), QStringLiteral("متن من"));
        // The busy state has to end on a failure too, or the user could not try again with the
        // text that was kept.
        QVERIFY(!page->isBusy());
    }

    // Staff see the buttons for the other statuses; a change is a PATCH under
    // /admin, and the ticket is loaded again (a closed one shows the note).
    void staffChangesStatus()
    {
        std::unique_ptr<Rig> rig(staff());
        auto* page = rig->open(new TicketPage(QStringLiteral("tk-demo-1")));
        TicketContent* c = loaded(page);
        QVERIFY(c);
        QStringList targets;
        for (QPushButton* b : c->statusButtons())
            targets << b->property("ticketStatus").toString();
        // "answered" is missing because it is the ticket's current status. The order matters as
        // well: the click below takes index 1 to mean "closed".
        QCOMPARE(targets, (QStringList{"open", "closed"}));
        // The same two messages as in viewerThread with the sides swapped, since the side depends
        // on who is reading.
        QVERIFY(!c->bubbles()[0]->isOwnSide());   // the user's message, seen by staff
        QVERIFY(c->bubbles()[1]->isOwnSide());
        const int loads = countOf(QStringLiteral("/tickets/tk-demo-1"), QStringLiteral("GET"));
        c->statusButtons()[1]->click();
        QVERIFY(QTest::qWaitFor([&] { return countOf(QStringLiteral("/tickets/tk-demo-1"), QStringLiteral("GET")) > loads; }, 5000));
        // The ticket is read under /tickets but changed under /admin/tickets, so the two kinds of
        // request are counted on different paths.
        const Json patches = g_service->requests(kApi + QStringLiteral("/admin/tickets/tk-demo-1"), QStringLiteral("PATCH"));
        QCOMPARE(int(patches.size()), 1);
        QCOMPARE(parseJsonBytes(QByteArray::fromStdString(patches[0].value("body", ""))), Json({{"status", "closed"}}));
        // Waits for the content built from the reloaded ticket; c may belong to the earlier load
        // and is not used from here on.
        QVERIFY(QTest::qWaitFor([&] { return page->content() && page->content()->closedNote(); }, 5000));
        // A closed ticket takes no reply, so the note stands without a reply bar. Staff keep two
        // buttons and can open it again.
        QVERIFY(!page->content()->replyBar());
        QCOMPARE(page->content()->statusButtons().size(), 2);   // open and answered
    }

    // A refused change (a viewer's token against the staff endpoint) still reloads.
    void refusedChangeReloads()
    {
        std::unique_ptr<Rig> rig(viewer());
        auto* page = rig->open(new TicketPage(QStringLiteral("tk-demo-1")));
        QVERIFY(loaded(page));
        bool reloaded = false;
        // A viewer's page has no status buttons, so the change is called directly. The lambda
        // holds a reference to a local variable, which works because waitFor returns only after
        // the coroutine has ended.
        QCoro::waitFor(changeTicketStatus(page, QStringLiteral("tk-demo-1"), QStringLiteral("closed"), [&] { reloaded = true; }));
        QVERIFY(reloaded);
        // Exactly one: the request did go out to the service, and the refusal did not lead to a
        // second try.
        QCOMPARE(countOf(QStringLiteral("/admin/tickets/tk-demo-1"), QStringLiteral("PATCH")), 1);
    }
};

QTEST_MAIN(TestTicketsIt)
#include "tst_tickets_it_service.moc"
