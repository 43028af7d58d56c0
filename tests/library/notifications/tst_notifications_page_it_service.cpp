// The notifications centre against the local service: the unread count
// from every page to the app state (which notifies only on a change) and the
// subtitle; tiles by kind and read state; read all and clear all reloading
// only on success; deleting one reloading always; an unread tap marking it
// read even without a link; a title link opening the title, another link
// copied.
#include "core/state/app_state.h"
#include "core/state/session_store.h"
#include "kit/controls/icon_action_button.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/paged_list.h"
#include "kit/media/page_scaffold.h"
#include "kit/text/text_view.h"
#include "library/notifications/notification_tile.h"
#include "library/notifications/notifications_page.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// One service process state serves the whole class: initTestCase() creates it, init() resets it
// before each case and cleanupTestCase() deletes it.
ServiceFixture* g_service = nullptr;
const QString kApi = QStringLiteral("/api/v1");

// Gives an empty string both when the context has no snack bar host and when nothing is showing,
// so callers can poll it before the snack appears.
QString snackText(QWidget* context)
{
    SnackBarHost* host = SnackBarHost::of(context);
    return host && host->current() ? host->current()->message() : QString();
}

// Counts the requests the service has recorded for a path below kApi. The exact numbers expected
// by the cases depend on the reset in init(), since several data rows use the same path.
int count(const QString& path, const char* method)
{
    return int(g_service->requests(kApi + path, QString::fromLatin1(method)).size());
}

// Returns once the first load has ended, which is also when the first GET of the list has been
// made. A load that takes over 10 seconds only logs a warning, and the page is returned all the
// same.
NotificationsPage* openPage(SignedInWindow& rig)
{
    auto* page = rig.open(new NotificationsPage);
    if (!QTest::qWaitFor([page] { return page->list() && !page->list()->state()->isLoading(); }, 10000))
        qWarning("The notifications did not load");
    return page;
}

// Null when there is no row widget at the index or when the row holds no tile.
NotificationTile* tileAt(NotificationsPage* page, int index)
{
    QWidget* row = page->list()->rowAt(index);
    return row ? row->findChild<NotificationTile*>() : nullptr;
}

// Has the service answer the given request with status 500 and the message "نشد.", the text a
// refused delete later shows in its snack. It must be called before the action it is meant for,
// and the method is part of the match, so a GET of the list still loads.
void failNext(const char* method, const QString& path)
{
    g_service->script(Json{{"method", method}, {"path", (kApi + path).toStdString()}, {"status", 500},
                           {"body", Json{{"error", Json{{"message", "نشد."}}}}}});
}
} // namespace

class TestNotificationsPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    void init()
    {
        g_service->reset();
        // Copied text goes into m_copied in place of the system clipboard. Returning true reports
        // a successful copy, which the taps rely on for their "لینک کپی شد" snack.
        setClipboardWriterForTest([this](const QString& text) {
            m_copied << text;
            return true;
        });
        // The list belongs to the test object and outlives a case, so without this a link copied
        // in one data row would still be there in the next.
        m_copied.clear();
    }

    void unreadCountAndSubtitle()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 900));
        // Starting from zero means the 3 checked below can only have come from the page's own
        // load.
        rig.state->session().setUnreadCount(0);
        NotificationsPage* page = openPage(rig);
        QCOMPARE(rig.state->session().unreadNotifications(), 3);
        QCOMPARE(page->scaffold()->subtitleView()->text(), QStringLiteral("۳ اعلان خوانده‌نشده"));
        // The spy is attached after the page has loaded, so it counts only the two direct calls
        // below. Setting 3 over 3 emits nothing, and going from 3 to 0 emits once.
        QSignalSpy changed(rig.state.get(), &AppState::changed);
        rig.state->session().setUnreadCount(3);
        QCOMPARE(changed.count(), 0);
        rig.state->session().setUnreadCount(0);
        QCOMPARE(changed.count(), 1);
        // The subtitle follows the session's count at once, with no reload of the page.
        QCOMPARE(page->scaffold()->subtitleView()->text(), QStringLiteral("همه‌ی اعلان‌ها را خوانده‌اید"));
    }

    void missingUnreadIsZero()
    {
        // The scripted answer has items and a total but no unread count. It has to be in place
        // before openPage() makes the request.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/notifications"}, {"status", 200},
                               {"body", Json{{"data", Json{{"items", Json::array()}, {"total", 0}}}}}});
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 900));
        // A count other than zero is needed here: it shows that the load writes 0 when the field
        // is missing, and does not simply leave the old value alone.
        rig.state->session().setUnreadCount(5);
        NotificationsPage* page = openPage(rig);
        QCOMPARE(rig.state->session().unreadNotifications(), 0);
        QCOMPARE(page->list()->placeholder(), PagedList::Placeholder::empty);
    }

    void tiles()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 1400));
        NotificationsPage* page = openPage(rig);
        QCOMPARE(page->list()->rowCount(), 6);
        struct Expect { bool unread; const char* kind; bool link; bool body; };
        // The entries are in row order. The first three are unread, in agreement with the count of
        // 3 in unreadCountAndSubtitle(). Row 3 has a link but no body, so the two optional views
        // are checked independently.
        const Expect expected[] = {{true, "فیلم و سریال", true, true}, {true, "سیستم", false, true},
                                   {true, "پشتیبانی", true, true},     {false, "فیلم و سریال", true, false},
                                   {false, "اطلاعیه", true, true},     {false, "سیستم", false, true}};
        for (int i = 0; i < 6; ++i) {
            NotificationTile* tile = tileAt(page, i);
            QVERIFY(tile);
            QCOMPARE(tile->isUnread(), expected[i].unread);
            QCOMPARE(tile->kindView()->text(), QString::fromUtf8(expected[i].kind));
            // The pill and the body view are not created at all when the notification lacks them,
            // so a null pointer is the expected result and not a hidden widget.
            QCOMPARE(tile->linkPill() != nullptr, expected[i].link);
            QCOMPARE(tile->bodyView() != nullptr, expected[i].body);
            QCOMPARE(tile->headingView()->style().weight, expected[i].unread ? 800 : 600);
        }
        QVERIFY(!tileAt(page, 5)->timeView()->toolTip().isEmpty());
    }

    // Crosses both actions with success and refusal, because the page may reload only after the
    // service has accepted the request.
    void readAllAndClearAll_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("refused");
        QTest::newRow("read all") << false << false;
        QTest::newRow("read all refused") << false << true;
        QTest::newRow("clear all") << true << false;
        QTest::newRow("clear all refused") << true << true;
    }
    void readAllAndClearAll()
    {
        QFETCH(bool, clear);
        QFETCH(bool, refused);
        const QString path = clear ? QStringLiteral("/notifications/clear") : QStringLiteral("/notifications/all/read");
        if (refused)
            failNext("POST", path);
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 900));
        NotificationsPage* page = openPage(rig);
        QPointer<PagedList> first(page->list());
        (clear ? page->clearAllButton() : page->readAllButton())->activate();
        // Clearing asks for confirmation in a dialog first, and nothing is posted until it is
        // closed with true. Reading all has no such step and posts straight away.
        if (clear) {
            DialogCard* card = nullptr;
            QTRY_VERIFY((card = rig.window->findChild<DialogCard*>()));
            popTrue(card);
        }
        QVERIFY(QTest::qWaitFor([&] { return count(path, "POST") == 1; }, 10000));
        // The POST is recorded before the page has dealt with its answer. The pause gives a
        // successful case time to start its reload, and a refused one time to reveal a reload that
        // should not happen.
        QTest::qWait(200);
        QCOMPARE(page->reloadCounter(), refused ? 0 : 1);
        // Opening the page accounts for one GET and the reload for the second, so a refused action
        // stays at 1.
        QCOMPARE(count("/notifications", "GET"), refused ? 1 : 2);
        if (clear && !refused) {
            const Json posts = g_service->requests(kApi + path, QStringLiteral("POST"));
            // Both sides are parsed, so spacing in the body does not matter, only its content.
            QCOMPARE(Json::parse(posts[0].value("body", "")), Json::parse(R"({"hard":true})"));
            // The second GET is recorded before its answer reaches the list, so the placeholder
            // can be read only after loading has ended.
            QTRY_VERIFY(page->list() && !page->list()->state()->isLoading());
            QCOMPARE(page->list()->placeholder(), PagedList::Placeholder::empty);
        }
        if (!clear && !refused)
            QTRY_COMPARE(rig.state->session().unreadNotifications(), 0);
    }

    void clearAllCancelled()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 900));
        NotificationsPage* page = openPage(rig);
        page->clearAllButton()->activate();
        DialogCard* card = nullptr;
        QTRY_VERIFY((card = rig.window->findChild<DialogCard*>()));
        popFalse(card);
        // There is no event to wait for when nothing is sent, so a short pause gives an unwanted
        // POST the chance to show up.
        QTest::qWait(100);
        QCOMPARE(count("/notifications/clear", "POST"), 0);
    }

    void deleteReloadsAlways_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void deleteReloadsAlways()
    {
        QFETCH(bool, refused);
        // This id is the notification in row 1, the one whose delete button is pressed below. The
        // two must change together.
        if (refused)
            failNext("DELETE", QStringLiteral("/notifications/nt-demo-5"));
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 900));
        NotificationsPage* page = openPage(rig);
        tileAt(page, 1)->deleteButton()->activate();
        // The list is fetched a second time whether or not the delete was accepted, unlike read
        // all and clear all, which stay at one GET when refused.
        QVERIFY(QTest::qWaitFor([] { return count("/notifications", "GET") == 2; }, 10000));
        QCOMPARE(count("/notifications/nt-demo-5", "DELETE"), 1);
        // A refusal shows the message from the service's error body, and a success shows the
        // page's own text.
        QTRY_COMPARE(snackText(rig.navigator), refused ? QStringLiteral("نشد.") : QStringLiteral("اعلان حذف شد."));
    }

    // An empty readPath means the tile was already read, so no read request and no reload are
    // expected. An empty copied means the tap must leave the clipboard alone.
    void taps_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("readPath");
        QTest::addColumn<QString>("copied");
        QTest::newRow("unread without a link") << 1 << "/notifications/nt-demo-5/read" << "";
        QTest::newRow("unread with another link") << 2 << "/notifications/nt-demo-4/read" << "/support/tickets/tk-demo-1";
        // This link is copied although it points to a title path. The long id used in
        // titleLinkOpensTheTitle() is opened instead, so the form of the id decides between the
        // two.
        QTest::newRow("read with a short title path") << 3 << "" << "/titles/t01";
        QTest::newRow("read without a link") << 5 << "" << "";
    }
    void taps()
    {
        QFETCH(int, row);
        QFETCH(QString, readPath);
        QFETCH(QString, copied);
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(900, 1400));
        NotificationsPage* page = openPage(rig);
        tileAt(page, row)->activate();
        // Tapping an unread tile ends in a reload, so the second GET marks the end of the work. A
        // read tile sends nothing that could be waited for, hence the fixed pause.
        if (!readPath.isEmpty())
            QVERIFY(QTest::qWaitFor([&] { return count("/notifications", "GET") == 2; }, 10000));
        else
            QTest::qWait(200);
        QCOMPARE(count(readPath.isEmpty() ? QStringLiteral("/notifications/x/read") : readPath, "POST"),
                 readPath.isEmpty() ? 0 : 1);
        if (readPath.isEmpty())
            QCOMPARE(count("/notifications", "GET"), 1);
        QTRY_COMPARE(m_copied, copied.isEmpty() ? QStringList() : QStringList{copied});
        if (!copied.isEmpty())
            QTRY_COMPARE(snackText(rig.navigator), QStringLiteral("لینک کپی شد"));
    }

    void titleLinkOpensTheTitle()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1100, 900));
        NotificationsPage* page = openPage(rig);
        // Taken before the tap, so the later check sees exactly one new route whatever the
        // starting depth is.
        const int depth = rig.navigator->depth();
        tileAt(page, 0)->activate();
        // The tile in row 0 is unread and has a link, so a single tap must do both: mark it read
        // and open the title.
        QVERIFY(QTest::qWaitFor([] { return count("/notifications/nt-demo-6/read", "POST") == 1; }, 10000));
        // Any number of fetches from one upwards will do, since the test is about the title being
        // opened and not about how often its page loads it.
        QVERIFY(QTest::qWaitFor(
            [] { return count("/titles/8f14e45f-ceea-467a-9b36-7f1d2c3b4a51", "GET") >= 1; }, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(rig.navigator->depth() == depth + 1, 10000);
        // Opening and copying exclude each other: a link that opens a title inside the program
        // never reaches the clipboard writer.
        QVERIFY(m_copied.isEmpty());
    }

private:
    QStringList m_copied;
};

QTEST_MAIN(TestNotificationsPage)
#include "tst_notifications_page_it_service.moc"
