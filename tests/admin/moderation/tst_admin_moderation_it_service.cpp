// The users page and the moderation queues against the local service, signed
// in as staff: the users list's query (typed text reaching the service
// intact), (de)activation and its refresh, a moderator's refused write shown
// as the service's message, the broadcast and its snack, the queues' first
// request and a status chip, comment, report and playlist writes, and a
// title report's tap opening the title editor.
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_filter_chips.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_search_box.h"
#include "admin/moderation/admin_playlists_page.h"
#include "admin/moderation/moderation_queues.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/users/admin_users_page.h"
#include "admin/users/broadcast_notification.h"
#include "kit/controls/hover_card.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/paged_list.h"
#include "support/outcome.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QLineEdit>
#include <QtTest>

// Drives the admin users page, the moderation queues and their request helpers through one service
// fixture that all tests share. Most tests build a Rig, wait until a list has loaded or a
// coroutine has finished, and then compare what the service logged with the body or query they
// expect. The window side is read from the same Rig: the current dialog, the snack's text and the
// number of refreshes. The wait has to come before the log is read, because requests are answered
// through the event loop. The metatype declaration lets Json be a column type in the data tables.
Q_DECLARE_METATYPE(Json)

namespace {
// Created in initTestCase and deleted in cleanupTestCase. The log helpers below dereference it
// unchecked, so they may be called only between those two.
ServiceFixture* g_service = nullptr;

struct Rig : StaffWindow
{
    explicit Rig(const char* who = "staff", const char* password = "staff-pass-1") : StaffWindow(who, password)
    {
        // A minute on screen outlasts the waits below, which run to 5 s at most, so snack() reads
        // what was shown and not what has already timed out.
        SnackBarHost::of(page)->displayMs = 60000;
    }
    FormDialog* form(const QString& title) const
    {
        // Null after a failed wait, so the caller's QVERIFY(form) stops the test before the form
        // is used.
        if (!waitDialog(title))
            return nullptr;
        // Also null if the dialog with this title is of another class than FormDialog.
        return qobject_cast<FormDialog*>(dialog());
    }
    QString snack() const
    {
        SnackBar* bar = SnackBarHost::of(navigator)->current();
        // An empty string stands for no snack at all, which reportWrites relies on.
        return bar ? bar->message() : QString();
    }
};

// Waits up to 5 s for a list that is idle and holds at least one item. A result with no rows
// therefore counts as not loaded; a search that may match nothing needs a wait of its own, as in
// usersQuery.
bool loaded(PagedList* list)
{
    return QTest::qWaitFor([&] { return list && !list->state()->isLoading() && list->state()->items().size() > 0; }, 5000);
}

// The query of the latest GET of path, its keys sorted (the log keeps them so).
Json lastQuery(const QString& path)
{
    const Json all = g_service->requests(QStringLiteral("/api/v1") + path, QStringLiteral("GET"));
    // With no such request the result is a null Json, so a comparison fails instead of reading the
    // back of an empty array.
    return all.empty() ? Json() : all.back().value("query", Json());
}

// Brings an expected query into the key order of the log. Plain nlohmann::json stores objects in a
// sorted map, so the round trip turns q, offset, limit into limit, offset, q; the second parse
// only brings the text back to the Json type.
Json sorted(const Json& object)
{
    const nlohmann::json plain = nlohmann::json::parse(object.dump());
    return Json::parse(plain.dump());
}

// One entry per logged request, oldest first. A request logged without a body key still adds an
// empty string, so the size of the list is the number of requests, as the DELETE check in
// commentWrites uses it.
QStringList bodies(const QString& method, const QString& path)
{
    QStringList out;
    for (const Json& r : g_service->requests(QStringLiteral("/api/v1") + path, method))
        out << fromStd(r.value("body", std::string()));
    return out;
}

// A null Json when nothing was sent, which equals none of the expected bodies.
Json lastBody(const QString& method, const QString& path)
{
    const QStringList all = bodies(method, path);
    return all.isEmpty() ? Json() : parseJsonBytes(all.last().toUtf8());
}

// Finds a button by its accessible name at any depth below the row. Null means that the row does
// not offer the action, and commentWrites tests for exactly that.
ToolbarIconButton* actionButton(QWidget* row, const QString& label)
{
    for (ToolbarIconButton* b : row->findChildren<ToolbarIconButton*>())
        if (b->accessibleName() == label)
            return b;
    return nullptr;
}
} // namespace

class TestAdminModerationIt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        // When this fails, Qt Test runs none of the test functions, so they can count on a started
        // service.
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Runs before each test function and before each data row, so the two broadcast rows, which
    // post to the same path, start from a reset service.
    void init() { g_service->reset(); }

    void usersQuery_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Json>("query");
        QTest::addColumn<int>("rows");
        // Without typed text the query has no "q" key at all, rather than an empty one. All 9
        // accounts fit into the first page of 30.
        QTest::newRow("empty") << QString() << Json{{"offset", "0"}, {"limit", "30"}} << 9;
        // Unescaped, & would end the value, # would cut off the query and + could be read as a
        // space. The log must show the text exactly as typed, and no account matches it.
        QTest::newRow("characters that mean something in a URL")
            << QStringLiteral("a&b=c +#?%") << Json{{"q", "a&b=c +#?%"}, {"offset", "0"}, {"limit", "30"}} << 0;
        QTest::newRow("a match, trimmed") << QStringLiteral("  blocked ")
                                          << Json{{"q", "blocked"}, {"offset", "0"}, {"limit", "30"}} << 1;
    }
    void usersQuery()
    {
        QFETCH(QString, typed);
        QFETCH(Json, query);
        QFETCH(int, rows);
        Rig rig;
        auto* page = rig.open(new AdminUsersPage);
        QVERIFY(loaded(page->list()));
        // The empty row types nothing, so the query compared below is the one the page sent by
        // itself when it opened.
        if (!typed.isEmpty()) {
            QLineEdit* edit = page->searchBox()->findChild<QLineEdit*>();
            QVERIFY(edit);
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
            // Read straight after the key press, without a wait: the page must take over the
            // trimmed text while it handles Return.
            QCOMPARE(page->query(), typed.trimmed());
            // Not loaded(), which would time out on the row that expects 0 items.
            QVERIFY(QTest::qWaitFor([&] { return !page->list()->state()->isLoading(); }, 5000));
        }
        QCOMPARE(lastQuery(QStringLiteral("/admin/users")), sorted(query));
        QCOMPARE(int(page->list()->state()->items().size()), rows);
    }

    void activation_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("snack");
        // The body holds the opposite of the account's present state: the inactive u21 is sent
        // true, the active u1 false.
        QTest::newRow("an inactive account") << "u21" << Json{{"is_active", true}} << "حساب فعال شد.";
        QTest::newRow("an active account") << "u1" << Json{{"is_active", false}} << "حساب غیرفعال شد.";
    }
    void activation()
    {
        QFETCH(QString, id);
        QFETCH(Json, body);
        QFETCH(QString, snack);
        Rig rig;
        auto* page = rig.open(new AdminUsersPage);
        QVERIFY(loaded(page->list()));
        // Stays null if no listed account has the id, and the is_object check below then ends the
        // test before anything is sent.
        Json user;
        for (const Json& u : page->list()->state()->items())
            if (u.value("id", "") == toStd(id))
                user = u;
        QVERIFY(user.is_object());
        auto task = setUserActive(rig.page, user, rig.refresh());
        QVERIFY(finish(task));
        QCOMPARE(lastBody(QStringLiteral("PATCH"), QStringLiteral("/admin/users/") + id), body);
        // Exactly one call of the refresh callback for one write.
        QCOMPARE(rig.refreshed, 1);
        QCOMPARE(rig.snack(), snack);
    }

    void moderatorRefusedInsideTheForm()
    {
        Rig rig("moderator", "moderator-pass-1");
        // The page is passed as a parameter, not captured: parameters are copied into the
        // coroutine's frame, while captures would die with the lambda object at the end of this
        // statement.
        auto task = [](QWidget* page) -> QCoro::Task<> { co_await createUser(page); }(rig.page);
        FormDialog* form = rig.form(QStringLiteral("کاربر جدید"));
        QVERIFY(form);
        form->textInput(QStringLiteral("username"))->setText(QStringLiteral("neo"));
        // The spaces inside and around the password must arrive unchanged, as the expected body
        // below shows.
        form->textInput(QStringLiteral("password"))->setText(QStringLiteral(" pass word 1 "));
        form->submitFormDialog();
        QVERIFY(QTest::qWaitFor([&] { return form->error().has_value(); }, 5000));
        QCOMPARE(*form->error(), QStringLiteral("فقط مدیران می‌توانند این کار را انجام دهند."));
        // The role was never set here; "user" is what the form sends when left alone.
        QCOMPARE(lastBody(QStringLiteral("POST"), QStringLiteral("/admin/users")),
                 (Json{{"username", "neo"}, {"password", " pass word 1 "}, {"role", "user"}}));
        // The refused write leaves the form open and createUser waiting on it. Cancelling is what
        // lets the task finish.
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QVERIFY(finish(task));
    }

    void broadcast_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("snack");
        QTest::newRow("one user") << "u1" << "برای ۱ کاربر ارسال شد";
        // An empty id means everyone, and ۹ is the same 9 accounts that the users list shows.
        QTest::newRow("everyone") << QString() << "برای ۹ کاربر ارسال شد";
    }
    void broadcast()
    {
        QFETCH(QString, userId);
        QFETCH(QString, snack);
        Rig rig;
        auto task = broadcastNotification(rig.page, userId);
        FormDialog* form = rig.form(userId.isEmpty() ? QStringLiteral("اعلان به همه") : QStringLiteral("اعلان به کاربر"));
        QVERIFY(form);
        // Only the title is filled in, so the kind "info" and send_email false in the expected
        // body come from the form's own defaults.
        form->textInput(QStringLiteral("title"))->setText(QStringLiteral("قسمت تازه"));
        form->submitFormDialog();
        QVERIFY(finish(task));
        Json body{{"title", "قسمت تازه"}, {"kind", "info"}, {"send_email", false}};
        // A message to one user differs from the broadcast by user_id alone; the broadcast has no
        // such key.
        if (!userId.isEmpty())
            body = Json{{"user_id", toStd(userId)}, {"title", "قسمت تازه"}, {"kind", "info"}, {"send_email", false}};
        QCOMPARE(lastBody(QStringLiteral("POST"), QStringLiteral("/admin/notifications")), body);
        QCOMPARE(rig.snack(), snack);
    }

    void queueChipRestartsAtZero()
    {
        Rig rig;
        auto* page = rig.open(new AdminCommentsQueue(rig.state.get()));
        QVERIFY(loaded(page->list()));
        QCOMPARE(lastQuery(QStringLiteral("/admin/comments")), sorted(Json{{"offset", "0"}, {"limit", "30"}}));
        // Chips count from 0, so this is the second one, "pending". The first request above
        // carried no status.
        page->chips()->tapForTest(1);
        QCOMPARE(page->selectedStatus(), QStringLiteral("pending"));
        QVERIFY(loaded(page->list()));
        QCOMPARE(lastQuery(QStringLiteral("/admin/comments")),
                 sorted(Json{{"status", "pending"}, {"offset", "0"}, {"limit", "30"}}));
        // Fewer rows than the page limit of 30, so these 3 are all the pending comments.
        QCOMPARE(int(page->list()->state()->items().size()), 3);
    }

    void commentWrites()
    {
        Rig rig;
        // The id is all that this write needs from the comment's record.
        auto task = setCommentStatus(rig.page, Json{{"id", "cm-01"}}, QStringLiteral("approved"), rig.refresh());
        QVERIFY(finish(task));
        QCOMPARE(lastBody(QStringLiteral("PATCH"), QStringLiteral("/admin/comments/cm-01")), (Json{{"status", "approved"}}));
        QCOMPARE(rig.snack(), QStringLiteral("انجام شد"));
        QCOMPARE(rig.refreshed, 1);

        // Deleting from a row's button asks first, then deletes through the kit.
        QWidget* row = buildAdminCommentRow(rig.page, Json{{"id", "cm-02"}, {"status", "rejected"}}, rig.refresh());
        // The parent takes ownership, so the row is deleted together with the page.
        row->setParent(rig.page);
        // A comment that is already rejected must not offer to be rejected again.
        QVERIFY(!actionButton(row, QStringLiteral("رد")));
        actionButton(row, QStringLiteral("حذف"))->activate();
        QVERIFY(QTest::qWaitFor([&] { return rig.dialog() && rig.dialog()->title() == QStringLiteral("این نظر و پاسخ‌هایش حذف شود؟"); }, 5000));
        // The second action of the question is the one that confirms.
        QTest::mouseClick(rig.dialog()->actions().at(1), Qt::LeftButton);
        // The count runs on from the status change above: 1 for that write, 2 after the delete.
        QVERIFY(QTest::qWaitFor([&] { return rig.refreshed == 2; }, 5000));
        QCOMPARE(bodies(QStringLiteral("DELETE"), QStringLiteral("/admin/comments/cm-02")).size(), 1);
        // The snack of the first write may still be showing, so the test waits for the text to
        // change instead of comparing once.
        QVERIFY(QTest::qWaitFor([&] { return rig.snack() == QStringLiteral("حذف شد"); }, 3000));
    }

    void reportWrites()
    {
        Rig rig;
        auto task = resolveReport(rig.page, Json{{"id", "rp-02"}}, QStringLiteral("resolved"), rig.refresh());
        FormDialog* form = rig.form(QStringLiteral("رسیدگی به گزارش"));
        QVERIFY(form);
        // Submitted with the note left empty, so the body below has the status and no note key.
        form->submitFormDialog();
        QVERIFY(finish(task));
        QCOMPARE(lastBody(QStringLiteral("PATCH"), QStringLiteral("/admin/reports/rp-02")), (Json{{"status", "resolved"}}));
        QCOMPARE(rig.refreshed, 1);
        QCOMPARE(rig.snack(), QString());   // no snack on this path
    }

    void titleReportOpensTheEditor()
    {
        Rig rig;
        auto* page = rig.open(new AdminReportsQueue(rig.state.get()));
        QVERIFY(loaded(page->list()));
        AdminListTile* titleRow = nullptr;
        // Row i of the list stands for item i of its state. Rows that are not tiles are skipped,
        // and the first report about a title is taken.
        for (int i = 0; i < page->list()->rowCount(); ++i)
            if (auto* tile = qobject_cast<AdminListTile*>(page->list()->rowAt(i)))
                if (page->list()->state()->items().at(size_t(i)).value("entity_type", "") == "title") {
                    titleRow = tile;
                    break;
                }
        QVERIFY(titleRow);
        titleRow->card()->activate();
        // The editor is opened as a route, so the page on top of the navigator is polled until it
        // has the editor's class.
        QVERIFY(QTest::qWaitFor([&] {
            return rig.navigator->topRoute() && qobject_cast<AdminTitleEditor*>(rig.navigator->topRoute()->page());
        }, 5000));
    }

    void playlistStatus()
    {
        Rig rig;
        auto task = setPlaylistStatus(rig.page, Json{{"id", "pl-m4"}}, QStringLiteral("pending"), rig.refresh());
        QVERIFY(finish(task));
        QCOMPARE(lastBody(QStringLiteral("PATCH"), QStringLiteral("/admin/playlists/pl-m4")), (Json{{"status", "pending"}}));
        QCOMPARE(rig.refreshed, 1);
        auto* page = rig.open(new AdminPlaylistsPage(rig.state.get()));
        QVERIFY(loaded(page->list()));
        // The page opens unfiltered: its first request has an offset and a limit but no status.
        QCOMPARE(lastQuery(QStringLiteral("/admin/playlists")), sorted(Json{{"offset", "0"}, {"limit", "30"}}));
    }
};

QTEST_MAIN(TestAdminModerationIt)
#include "tst_admin_moderation_it_service.moc"
