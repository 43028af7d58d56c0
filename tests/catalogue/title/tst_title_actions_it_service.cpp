// A title's reactions, release alerts and reports against the local service,
// with the reaction sets that the sign-in synchronisation filled.
#include "catalogue/title/title_reactions.h"
#include "admin/title_editor/admin_title_editor.h"
#include "catalogue/title/title_actions.h"
#include "core/chrome/report_dialog.h"
#include "core/service/api_client.h"
#include "core/state/app_state.h"
#include "core/state/library_store.h"
#include "core/state/title_cache.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/layers/snack_bar.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QPushButton>
#include <QtTest>

namespace {
// Each test opens a fresh signed-in or signed-out window against one shared local service, runs a
// title action through the app's own state, then checks both ends: the requests the service logged
// and what the library, title cache or snack bar holds afterwards. The service starts once and is
// reset before each test and data row, so counts taken over the whole log hold. Answers can be
// scripted for a path to force a refusal or an unusual reply. Coroutines are awaited before
// anything is checked, except where a dialog or editor page has to be driven while its action is
// still running.
ServiceFixture* g_service = nullptr;
const QString kApi = QStringLiteral("/api/v1");

// The paths under /titles/<id>/reactions and /me/alerts, in order.
QStringList actionRequests(size_t from = 0)
{
    QStringList out;
    const Json log = g_service->log();
    // `from` is a log length noted earlier, so requests made while preparing a test can be left
    // out; the default reads the whole log.
    for (size_t i = from; i < log.size(); ++i) {
        const Json& r = log[i];
        const QString path = QString::fromStdString(r.value("path", ""));
        // Detail fetches and other traffic are skipped. The method is kept and the API prefix cut,
        // so a POST to /api/v1/titles/t05/reactions/like is listed as "POST
        // /titles/t05/reactions/like".
        if (path.contains(QLatin1String("/reactions/")) || path.contains(QLatin1String("/me/alerts/")))
            out << QString::fromStdString(r.value("method", "")) + QLatin1Char(' ') + path.mid(kApi.size());
    }
    return out;
}

// Sign-in screens asked for, answered "not signed in".
class DecliningDestinations : public ShellDestinations
{
public:
    QCoro::Task<bool> signIn(QWidget*) override
    {
        // Counting the calls lets a test tell that an action reached the gate, even though the
        // refusal leaves nothing else to see.
        ++asked;
        co_return false;
    }
    int asked = 0;
};

// Whether the reaction failed with an ApiError.
QCoro::Task<bool> refused(AppState& state, Reaction kind, Title title)
{
    try {
        // The returned state is ignored because the tests read the library's sets instead. Only
        // ApiError counts as a refusal; any other exception passes through to the caller.
        const bool active = co_await setTitleReaction(state, kind, title);
        Q_UNUSED(active);
    } catch (const ApiError&) {
        co_return true;
    }
    co_return false;
}

// Gives an empty string both when there is no host and when no message is showing, so a missing
// snack bar fails the comparison instead of dereferencing null.
QString snackText(QWidget* context)
{
    SnackBarHost* host = SnackBarHost::of(context);
    return host && host->current() ? host->current()->message() : QString();
}
} // namespace

class TestTitleActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        // A failure here fails initTestCase, and Qt Test then runs none of the test functions.
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Qt Test calls this before each data row too. report() depends on it: two of its rows send a
    // report, and each expects exactly one POST in the log.
    void init() { g_service->reset(); }

    // The viewer likes t03 and keeps t12 for later; "disliked" adds a dislike
    // of t05 before the synchronisation.
    void reactions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("disliked");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("requests");
        // The expected sets as one string, in the order of kAllReactions, with ids sorted and
        // joined by commas. An empty set keeps its name, as in "dislike:".
        QTest::addColumn<QString>("sets");
        // The set starts as dislike:t05. The like is posted first, then a second POST to the
        // dislike toggles it off, leaving t05 only among the likes.
        QTest::newRow("like on a disliked title")
            << "t05" << "like" << true << "" << QStringList{"POST /titles/t05/reactions/like", "POST /titles/t05/reactions/dislike"}
            << "like:t03,t05 dislike: bookmark:t12";
        // The same POST takes the like away again. With no dislike to undo, no second request
        // follows.
        QTest::newRow("like on a liked title")
            << "t03" << "like" << false << "" << QStringList{"POST /titles/t03/reactions/like"}
            << "like: dislike: bookmark:t12";
        QTest::newRow("bookmark beside a like")
            << "t03" << "bookmark" << false << "" << QStringList{"POST /titles/t03/reactions/bookmark"}
            << "like:t03 dislike: bookmark:t03,t12";
        QTest::newRow("a refused request changes nothing")
            << "t03" << "dislike" << false << "refuse" << QStringList{"POST /titles/t03/reactions/dislike"}
            << "like:t03 dislike: bookmark:t12";
        // Both answers are scripted as active, so t05 ends in both sets: the library keeps what
        // the service answered rather than assuming the opposite reaction went off. There is still
        // no third request.
        QTest::newRow("a service that answers active to both is asked twice")
            << "t05" << "like" << true << "both active"
            << QStringList{"POST /titles/t05/reactions/like", "POST /titles/t05/reactions/dislike"}
            << "like:t03,t05 dislike:t05 bookmark:t12";
    }
    void reactions()
    {
        QFETCH(QString, title);
        QFETCH(QString, kind);
        QFETCH(bool, disliked);
        QFETCH(QString, script);
        QFETCH(QStringList, requests);
        QFETCH(QString, sets);
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(800, 600));
        if (disliked) {
            // The dislike is posted straight through the API client, and the synchronisation then
            // brings it into the library, where the action can find it.
            QCoro::waitFor(rig.state->apiClient().apiPost(QStringLiteral("/titles/t05/reactions/dislike")));
            QCoro::waitFor(rig.state->syncAfterSignIn());
        }
        // The cache is filled first, since the last check, that a success drops the entry, would
        // otherwise hold with nothing cached.
        QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleStub(title)));
        QVERIFY(rig.state->titleCache().cachedTitleDetails(titleStub(title)));
        // Taken after the preparation, whose own dislike POST would match the filter in
        // actionRequests().
        const size_t from = g_service->log().size();
        // Scripts are added only now, because in the "both active" row the preparing dislike goes
        // to the same path and would receive the scripted answer meant for the action.
        if (script == QLatin1String("refuse"))
            g_service->script(Json{{"method", "POST"}, {"path", "/api/v1/titles/t03/reactions/dislike"}, {"status", 500},
                                   {"body", {{"error", {{"message", "خطای سرور"}, {"code", "boom"}}}}}});
        if (script == QLatin1String("both active"))
            for (const char* k : {"like", "dislike"})
                g_service->script(Json{{"method", "POST"}, {"path", "/api/v1/titles/t05/reactions/" + std::string(k)},
                                       {"body", {{"data", {{"active", true}}}}}});
        const bool failed = QCoro::waitFor(refused(*rig.state, *reactionByName(kind), titleStub(title)));
        QCOMPARE(failed, script == QLatin1String("refuse"));
        QCOMPARE(actionRequests(from), requests);
        QStringList shown;
        for (const Reaction r : kAllReactions) {
            // The set has no fixed order, so the ids are sorted to give a stable string: t03
            // before t05.
            QStringList ids = rig.state->library().reactionSet(r).values();
            ids.sort();
            shown << reactionName(r) + QLatin1Char(':') + ids.join(QLatin1Char(','));
        }
        QCOMPARE(shown.join(QLatin1Char(' ')), sets);
        // A success drops the title's cached details (the page reloads them).
        QCOMPARE(bool(rig.state->titleCache().cachedTitleDetails(titleStub(title))), failed);
    }

    void alertFetchedOnce_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fails");
        // The number of GETs expected after three calls of loadSeriesAlert, not per call.
        QTest::addColumn<int>("requests");
        QTest::newRow("a series") << "t09" << false << 1;
        QTest::newRow("a film") << "t01" << false << 0;
        // One request in three calls means the failed attempt is remembered as well as a
        // successful one.
        QTest::newRow("a failure is not asked again") << "t09" << true << 1;
    }
    void alertFetchedOnce()
    {
        QFETCH(QString, title);
        QFETCH(bool, fails);
        QFETCH(int, requests);
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(800, 600));
        const Title t = QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleStub(title)));
        if (fails)
            g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/me/alerts/t09"}, {"status", 500},
                                   {"body", {{"error", {{"message", "خطای سرور"}, {"code", "boom"}}}}}});
        for (int i = 0; i < 3; ++i)
            QCoro::waitFor(loadSeriesAlert(*rig.state, t));
        QCOMPARE(int(g_service->requests(kApi + "/me/alerts/" + title, QStringLiteral("GET")).size()), requests);
        // An unset flag means the state is not known, which differs from a known "off". The film
        // and the failed request stay unset; the series that was answered gets false.
        QCOMPARE(rig.state->library().alertFlagFor(t), fails || !requests ? std::nullopt : std::optional<bool>(false));
        // Cleared user data asks again, once.
        rig.state->clearUserData();
        QVERIFY(rig.state->library().alertChecked().isEmpty());
    }

    void alertToggle()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(800, 600));
        const Title t = QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleStub(QStringLiteral("t09"))));
        // Goes through the page, which also gives the snack bar its place. The flag has not been
        // loaded by loadSeriesAlert beforehand.
        QCoro::waitFor(toggleSeriesAlert(rig.navigator->topRoute()->page(), t));
        QCOMPARE(rig.state->library().alertFlagFor(t), std::optional<bool>(true));
        QCOMPARE(snackText(rig.navigator->topRoute()->page()), kAlertOnText);
        // The second toggle works on the state alone and returns the new value: on becomes off,
        // and the library follows.
        QCOMPARE(QCoro::waitFor(postSeriesAlertToggle(*rig.state, t)), false);
        QCOMPARE(rig.state->library().alertFlagFor(t), std::optional<bool>(false));
    }

    // The dialog as the user fills it: the POST body in key order, the
    // service's message; a cancel sends nothing.
    void report_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("body");
        // An empty description leaves the key out of the body altogether. The test picks no
        // reason, so "other" is what the untouched form sends.
        QTest::newRow("without a description") << "" << false << R"({"entity_type":"title","entity_id":"t01","reason":"other"})";
        // The spaces at both ends are trimmed before sending.
        QTest::newRow("with a description")
            << "  زیرنویس ندارد " << false
            << R"({"entity_type":"title","entity_id":"t01","reason":"other","description":"زیرنویس ندارد"})";
        QTest::newRow("cancelled") << "something" << true << "";
    }
    void report()
    {
        QFETCH(QString, description);
        QFETCH(bool, cancel);
        QFETCH(QString, body);
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(800, 600));
        QWidget* page = rig.navigator->topRoute()->page();
        // Not awaited yet: the action finishes only after the dialog closes, and the test still
        // has to fill that dialog in.
        auto reporting = reportContent(page, QStringLiteral("title"), QStringLiteral("t01"));
        FormDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = rig.window->findChild<FormDialog*>()));
        dialog->textInput(QStringLiteral("description"))->setText(description);
        if (cancel)
            dialog->cancelButton()->click();
        else
            dialog->submitFormDialog();
        // Once the action has ended, the request log and the snack bar can be read without
        // polling.
        QCoro::waitFor(std::move(reporting));
        const Json sent = g_service->requests(kApi + "/reports", QStringLiteral("POST"));
        if (cancel) {
            QCOMPARE(int(sent.size()), 0);
            return;
        }
        QCOMPARE(int(sent.size()), 1);
        // Parsing and dumping again evens out white space but keeps the key order, so the
        // comparison still covers the order of the fields.
        QCOMPARE(QString::fromStdString(parseJsonBytes(QByteArray::fromStdString(sent[0].value("body", ""))).dump()), body);
        QCOMPARE(snackText(page), QStringLiteral("گزارش شما ثبت شد. ممنون از همراهی‌تان."));
    }

    // The staff's entry: the editor page for the title's id; once it closes
    // the title cache is empty and the page reloads.
    void staffEditor()
    {
        SignedInWindow rig("staff", "staff-pass-1", QSize(800, 600));
        QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleStub(QStringLiteral("t01"))));
        QWidget* page = rig.navigator->topRoute()->page();
        bool refreshed = false;
        // The callback writes to a local variable by reference, so the opening is awaited below
        // before the test leaves this scope.
        auto opening = openAdminEditorForTitle(page, titleStub(QStringLiteral("t01")), [&]() -> QCoro::Task<> {
            refreshed = true;
            co_return;
        });
        AdminTitleEditor* editor = nullptr;
        QTRY_VERIFY((editor = rig.window->findChild<AdminTitleEditor*>()));
        QCOMPARE(editor->titleId(), QStringLiteral("t01"));
        // The reload must wait for the editor to close, not happen when it opens.
        QVERIFY(!refreshed);
        closeRouteOf(editor);
        QCoro::waitFor(std::move(opening));
        QVERIFY(refreshed);
        // The whole cache is checked, not just the entry for t01 that was fetched above.
        QVERIFY(rig.state->titleCache().titleDetails().isEmpty());
    }

    // Signed out, the gate asks for the sign-in screen and nothing is sent.
    void signInGate()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(800, 600));
        DecliningDestinations declining;
        installDestinations(rig.window.get(), &declining);
        QWidget* page = rig.navigator->topRoute()->page();
        bool refreshed = false;
        QCoro::waitFor(reactToTitle(page, Reaction::like, titleStub(QStringLiteral("t01")), [&]() -> QCoro::Task<> {
            refreshed = true;
            co_return;
        }));
        QCoro::waitFor(toggleSeriesAlert(page, titleStub(QStringLiteral("t09"))));
        QCoro::waitFor(reportContent(page, QStringLiteral("title"), QStringLiteral("t01")));
        // One request for each of the three actions: the reaction, the alert and the report.
        QCOMPARE(declining.asked, 3);
        QVERIFY(!refreshed);
        QCOMPARE(actionRequests(), QStringList());
        QCOMPARE(int(g_service->requests(kApi + "/reports").size()), 0);
        // The gate comes before the report dialog, so a declined sign-in never opens the form.
        QVERIFY(!rig.window->findChild<FormDialog*>());
    }
};

// The test class is declared in this source file, so its moc output has to be included here for
// Q_OBJECT to link.
QTEST_MAIN(TestTitleActions)
#include "tst_title_actions_it_service.moc"
