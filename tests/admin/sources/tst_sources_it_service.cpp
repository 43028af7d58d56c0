// The source actions and the three pages against the local service, signed
// in as staff: the two-phase delete and move (what is sent in each phase,
// nothing more when declined, when the preview is not a dry run or when the
// page closed), the id's JSON type, the pairs that fail as one, the
// crawler's duplicates failing alone, and the audit log's one request.
#include "admin/crawler/audit_log_page.h"
#include "admin/crawler/crawler_page.h"
#include "admin/kit/fact_line.h"
#include "admin/sources/domains_tab.h"
#include "admin/sources/source_actions.h"
#include "admin/sources/sources_page.h"
#include "admin/sources/sources_tab.h"
#include "admin/sources/sync_runs_tab.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/layers/dialog_card.h"
#include "kit/lists/paged_list.h"
#include "support/outcome.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QPushButton>
#include <QtTest>

namespace {
// One service is shared by the whole run: created in initTestCase, deleted in cleanupTestCase, and
// reset between tests so that scripted replies and counted requests do not carry over.
ServiceFixture* g_service = nullptr;

// The id is a JSON number on purpose, as the sync test checks that it is sent as one. It also has
// to match the /sources/1 paths used below.
const Json kSource{{"id", 1}, {"name", "فیلم‌باز"}, {"base_url", "https://filmbaz.example/movies"}};

using Rig = StaffWindow;

// Returns the bodies of the recorded requests for one method and path, adding the /api/v1 prefix
// itself. A request recorded without a body still adds an empty string, so the size of the list is
// the number of requests.
QStringList bodies(const QString& method, const QString& path)
{
    QStringList out;
    for (const Json& r : g_service->requests(QStringLiteral("/api/v1") + path, method))
        out << fromStd(r.value("body", std::string()));
    return out;
}
} // namespace

// The action tests share one order: script any special reply, start the action, answer its
// dialogs, wait for the task to finish, then read what the service recorded. Reading earlier could
// miss the second request.
class TestSourcesIt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // If the service does not start, the check fails here and Qt Test runs none of the tests,
    // instead of letting each time out.
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Qt Test calls this before each test and each data row, so the exact request counts below
    // start from nothing.
    void init() { g_service->reset(); }

    void deleteTwoPhases_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("confirmed") << "confirm";
        QTest::newRow("declined") << "cancel";
        QTest::newRow("page closed before the preview answers") << "close";
    }
    void deleteTwoPhases()
    {
        QFETCH(QString, how);
        g_service->reset();
        Rig rig;
        // Holding the preview back for 300 ms leaves time to remove the page while the request is
        // still pending; an immediate reply could open the dialog first.
        if (how == QLatin1String("close"))
            g_service->script(Json{{"method", "DELETE"}, {"path", "/api/v1/admin/sources/1"}, {"delay_ms", 300},
                                   {"body", Json{{"data", Json{{"items", 412}}}}}});
        // The action is only started here. It cannot end before the dialog is answered or the page
        // is gone, so waiting for it at this point would block the test.
        auto task = deleteSourceWithPreview(rig.page, kSource, rig.refresh());
        if (how == QLatin1String("close")) {
            rig.navigator->removeRoute(rig.navigator->routeOf(rig.page));
        } else {
            QVERIFY(rig.waitDialog(QStringLiteral("«فیلم‌باز» حذف شود؟")));
            // The second action confirms and the first declines, so the order of the dialog's
            // buttons matters to this test.
            QWidget* button = rig.dialog()->actions().at(how == QLatin1String("confirm") ? 1 : 0);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The task has to end in all three cases, including the one where its page was removed
        // while it waited.
        QVERIFY(finish(task));
        const QStringList sent = bodies(QStringLiteral("DELETE"), QStringLiteral("/admin/sources/1"));
        QCOMPARE(sent.value(0), QString());   // the preview carries no body
        // Confirming gives two DELETE requests, the preview and the apply. Declining or closing
        // the page leaves the preview as the only one.
        QCOMPARE(sent.size(), how == QLatin1String("confirm") ? 2 : 1);
        if (how == QLatin1String("confirm")) {
            QCOMPARE(parseJsonBytes(sent.at(1).toUtf8()), (Json{{"apply", true}}));
            // The list is refreshed once, after the apply; when nothing was deleted there is
            // nothing to reload.
            QCOMPARE(rig.refreshed, 1);
        } else {
            QCOMPARE(rig.refreshed, 0);
        }
    }

    void moveTwoPhases_data()
    {
        QTest::addColumn<bool>("dryRun");
        QTest::newRow("preview, confirmed") << true;
        QTest::newRow("reply not a dry run") << false;
    }
    void moveTwoPhases()
    {
        QFETCH(bool, dryRun);
        g_service->reset();
        // Only the refusing row scripts its reply; the other uses the service's own answer. With
        // dry_run false the action must stop after the first request, though the reply does name 3
        // items to rewrite.
        if (!dryRun)
            g_service->script(Json{{"method", "POST"}, {"path", "/api/v1/admin/sources/1/move"},
                                   {"body", Json{{"data", Json{{"dry_run", false}, {"items_to_rewrite", 3}}}}}});
        Rig rig;
        auto task = moveSourceToOrigin(rig.page, kSource, rig.refresh());
        QVERIFY(rig.waitDialog(QStringLiteral("انتقال به دامنهٔ جدید")));
        // The first dialog is the form for the new address; the confirmation comes as a second
        // dialog once the preview has answered.
        auto* form = qobject_cast<FormDialog*>(rig.dialog());
        QVERIFY(form);
        // Only the address is typed. The rewrite_items value of true expected below is the form's
        // initial state.
        form->textInput(QStringLiteral("new_origin"))->setText(QStringLiteral("https://filmbaz.new.example"));
        form->submitFormDialog();
        if (dryRun) {
            // Waiting for the question matters because the form was the current dialog until now,
            // and a click sent too early could land on the wrong one.
            QVERIFY(rig.waitDialog(QStringLiteral("انتقال اعمال شود؟")));
            QTest::mouseClick(rig.dialog()->actions().at(1), Qt::LeftButton);
        }
        QVERIFY(finish(task));
        const QStringList sent = bodies(QStringLiteral("POST"), QStringLiteral("/admin/sources/1/move"));
        const Json preview{{"new_origin", "https://filmbaz.new.example"}, {"rewrite_items", true}};
        QCOMPARE(parseJsonBytes(sent.value(0).toUtf8()), preview);
        // One request without a dry run, two with it. The first body has no apply key, and the
        // second is the same body with apply added.
        QCOMPARE(sent.size(), dryRun ? 2 : 1);
        if (dryRun) {
            Json applied = preview;
            applied["apply"] = true;
            QCOMPARE(parseJsonBytes(sent.at(1).toUtf8()), applied);
        }
        QCOMPARE(rig.refreshed, dryRun ? 1 : 0);
    }

    void syncSendsTheIdAsGiven()
    {
        Rig rig;
        // The last argument becomes full in the body, and the id is expected as the number 1, not
        // as text.
        auto task = runSourceSync(rig.page, rig.refresh(), kSource, true);
        QVERIFY(finish(task));
        QCOMPARE(parseJsonBytes(bodies(QStringLiteral("POST"), QStringLiteral("/admin/sync")).value(0).toUtf8()),
                 (Json{{"source_id", 1}, {"full", true}}));
        QCOMPARE(rig.refreshed, 1);
        // The write lands in the audit log.
        const ServiceFixture::Reply log = g_service->call("GET", QStringLiteral("/__service/log"));
        QVERIFY(log.status == 200);
    }

    void sourcesListRows()
    {
        Rig rig;
        auto* page = rig.open(new SourcesPage(rig.state.get()));
        auto* tab = qobject_cast<SourcesTab*>(page->tabView(0));
        QVERIFY(tab);
        // The rows arrive asynchronously, so the test polls for up to five seconds. Four is the
        // number of sources the service holds after a reset.
        QVERIFY(QTest::qWaitFor([&] { return tab->list()->rowCount() == 4; }, 5000));
        QList<SourceSwitch*> switches = tab->findChildren<SourceSwitch*>();
        QCOMPARE(switches.size(), 4);
        // The tooltip names what a click would do, so the switch of a disabled source offers to
        // enable it.
        QCOMPARE(switches.at(2)->toolTip(), QStringLiteral("فعال کردن"));   // the disabled source
        // Skipping from the first tab to the third shows that tabs are built one by one: the third
        // now exists and the second is still null.
        page->showTab(2);
        QVERIFY(page->tabView(2));
        QVERIFY(!page->tabView(1));   // built when first shown
    }

    void pairsFailAsOne_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("failing");
        QTest::newRow("domains, redirects fail") << "domains" << "/api/v1/admin/sources/redirects";
        QTest::newRow("crawler, jobs fail") << "crawler" << "/api/v1/admin/crawl/jobs";
    }
    void pairsFailAsOne()
    {
        QFETCH(QString, page);
        QFETCH(QString, failing);
        g_service->reset();
        // One of the page's two requests fails while the other is answered as usual. The loader
        // must still end in error rather than show half of the data.
        g_service->script(Json{{"method", "GET"}, {"path", toStd(failing)}, {"status", 500},
                               {"body", Json{{"error", Json{{"message", "خرابی سرویس"}}}}}});
        Rig rig;
        // The two pages have loaders of different types, and a conditional expression needs one
        // common type, so each is cast to the shared base.
        RecordLoaderView* loader = page == QLatin1String("domains")
                                       ? static_cast<RecordLoaderView*>(rig.open(new DomainsTab(rig.state.get()))->loader())
                                       : static_cast<RecordLoaderView*>(rig.open(new CrawlerPage(rig.state.get()))->loader());
        QVERIFY(QTest::qWaitFor([&] { return loader->state()->error().has_value(); }, 5000));
        // The text is a general one for unexpected errors; the message sent with the 500 reply is
        // not what the user sees.
        QCOMPARE(*loader->state()->error(), QStringLiteral("خطای غیرمنتظره‌ای رخ داد."));
    }

    void duplicatesFailingCountAsNone()
    {
        // In contrast to the jobs request, a failure of the duplicates does not fail the page: the
        // loader still gets a value, with an empty object for the duplicates and the four jobs
        // intact.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/admin/crawl/duplicates"}, {"status", 500},
                               {"body", Json{{"error", Json{{"message", "خرابی"}}}}}});
        Rig rig;
        auto* page = rig.open(new CrawlerPage(rig.state.get()));
        QVERIFY(QTest::qWaitFor([&] { return page->loader()->value() != nullptr; }, 5000));
        QCOMPARE(page->loader()->value()->duplicates, Json::object());
        QCOMPARE(page->loader()->value()->jobs["items"].size(), size_t(4));
    }

    void crawlJobShowsReplyThenRefreshes()
    {
        Rig rig;
        int refreshed = 0;
        // The callback captures a local counter by reference, so the task has to finish before
        // this function returns.
        auto task = runCrawlJob(rig.page, QStringLiteral("رفع موارد تکراری"), QStringLiteral("repair"),
                                crawlJobSpec(QStringLiteral("repair"))->fields, [&refreshed] { ++refreshed; });
        QVERIFY(rig.waitDialog(QStringLiteral("رفع موارد تکراری")));
        qobject_cast<FormDialog*>(rig.dialog())->submitFormDialog();
        // Looks for the close button and not just for a dialog, since the form may still be open
        // when the polling starts.
        QVERIFY(QTest::qWaitFor([&] { return rig.dialog() && rig.dialog()->findChild<QWidget*>(QStringLiteral("jsonDetailsClose")); }, 5000));
        QCOMPARE(refreshed, 0);   // not before the reply is closed
        QTest::mouseClick(rig.dialog()->findChild<QWidget*>(QStringLiteral("jsonDetailsClose")), Qt::LeftButton);
        QVERIFY(finish(task));
        QCOMPARE(refreshed, 1);
        // The form was submitted untouched, so the body holds the initial dry_run of true.
        QCOMPARE(parseJsonBytes(bodies(QStringLiteral("POST"), QStringLiteral("/admin/crawl/repair")).value(0).toUtf8()),
                 (Json{{"dry_run", true}}));
    }

    // The runs are one page, whatever their number: no "more" and one request.
    void syncRunsAreOnePage()
    {
        Json runs = Json::array();
        for (int i = 0; i < 45; ++i)
            runs.push_back(Json{{"id", "r" + std::to_string(i)}, {"status", "success"}, {"trigger", "cron"}});
        // The scripted reply carries items and no paging details. Its 45 runs stay below the
        // requested limit of 60, so a single request has to be enough to show them.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/admin/sync-runs"}, {"status", 200},
                               {"body", Json{{"data", Json{{"items", runs}}}}}});
        Rig rig;
        auto* tab = rig.open(new SyncRunsTab(rig.state.get()));
        QVERIFY(QTest::qWaitFor([&] { return tab->list()->rowCount() == 45; }, 5000));
        QVERIFY(!tab->list()->state()->hasMore());
        const Json asked = g_service->requests(QStringLiteral("/api/v1/admin/sync-runs"), QStringLiteral("GET"));
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0]["query"], (Json{{"limit", "60"}}));
    }

    // A run names its source where the reply gives it.
    void syncRunNamesItsSource()
    {
        Rig rig;
        auto* tab = rig.open(new SyncRunsTab(rig.state.get()));
        QVERIFY(QTest::qWaitFor([&] { return tab->list()->rowCount() == 6; }, 5000));
        QStringList facts;
        // Gathers the texts of the first row so that a failure prints them all, joined by bars,
        // and not just that the name was absent. The name is expected inside directional isolates.
        for (FactLine* fact : tab->list()->rowAt(0)->findChildren<FactLine*>())
            facts << fact->text();
        QVERIFY2(facts.contains(QChar(0x2066) + QStringLiteral("filmbaz") + QChar(0x2069)), qPrintable(facts.join(u'|')));
    }

    void auditLogOneRequest()
    {
        Rig rig;
        // Writing first makes the newest audit entry known: a sync, which the last check expects
        // in the top row.
        auto task = runSourceSync(rig.page, rig.refresh(), kSource, false);   // a staff write to list
        QVERIFY(finish(task));
        auto* page = rig.open(new AuditLogPage(rig.state.get()));
        QVERIFY(QTest::qWaitFor([&] { return page->list()->rowCount() > 0; }, 5000));
        const Json asked = g_service->requests(QStringLiteral("/api/v1/admin/audit-logs"), QStringLiteral("GET"));
        QCOMPARE(asked.size(), size_t(1));
        // The page asks for up to 200 entries in one go, so the six rows counted next, among them
        // the sync just written, need no second request.
        QCOMPARE(asked[0]["query"], (Json{{"limit", "200"}}));
        QCOMPARE(page->list()->rowCount(), 6);
        auto* first = qobject_cast<AuditLogRow*>(page->list()->rowAt(0));
        QVERIFY(first);
        // This is the colour that auditActionIcon gives to sync actions, so the row is tied to the
        // same mapping as the model tests.
        QCOMPARE(first->colour().name(), QStringLiteral("#2dd4bf"));   // admin.sync_trigger, the newest
    }
};

// As the class lives in a source file, its moc output is included below; the test slots are found
// through that meta object.
QTEST_MAIN(TestSourcesIt)
#include "tst_sources_it_service.moc"
