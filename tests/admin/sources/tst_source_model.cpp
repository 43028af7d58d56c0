// What the sources, crawler and audit pages derive from the service's
// records: the state chip and kind labels, the forms' bodies, the two-phase
// confirmations, the run and job indicators, the icons of jobs and audit
// actions, the health figures and the duplicate groups.
#include "admin/crawler/crawl_model.h"
#include "admin/sources/domains_tab.h"
#include "admin/kit/admin_actions.h"
#include "admin/sources/source_model.h"
#include "admin/sources/sync_runs_tab.h"
#include "core/service/admin_sources_api.h"
#include "kit/forms/form_values.h"

#include <QtTest>

// The data tables below store Json in typed columns, so it is declared as a meta type for
// addColumn and QFETCH to carry it.
Q_DECLARE_METATYPE(Json)

namespace {
// These two characters isolate left-to-right text inside right-to-left sentences. They are
// invisible, so a failing comparison that lacks them can print two strings that look equal.
const QChar LRI(0x2066);
const QChar PDI(0x2069);

// Fills in a form as a user would: every field starts at its initial value and the typed texts
// replace those of the same key. A field absent from typed is therefore submitted with its initial
// value, which several tests rely on.
FormValues submit(const std::vector<Field>& fields, const QHash<QString, QString>& typed)
{
    FormInputs inputs = FormInputs::initial(fields);
    for (auto it = typed.begin(); it != typed.end(); ++it)
        inputs.texts[it.key()] = it.value();
    return collectFormValues(fields, inputs, false);
}
} // namespace

// Exercises free functions on literal records, so no service or page is needed. Slots ending in
// _data supply rows to the slot of the same name, and a failed check leaves the slot at once,
// which is why optionals are checked before they are dereferenced.
class TestSourceModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The tone column is an int and the test casts chip.tone to match, so the enum itself never
    // has to pass through the table.
    void stateChip_data()
    {
        QTest::addColumn<Json>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("on");
        QTest::newRow("on, healthy") << Json{{"enabled", true}, {"consecutive_failures", 0}} << "سالم"
                                     << int(Tone::success) << true;
        // A missing failure count reads as zero, so the chip is the healthy one.
        QTest::newRow("on, failures missing") << Json{{"enabled", true}} << "سالم" << int(Tone::success) << true;
        QTest::newRow("on, failing") << Json{{"enabled", true}, {"consecutive_failures", 3}} << "۳ خطا"
                                     << int(Tone::danger) << true;
        // Being off takes precedence over failures: the same count of 3 that gives a danger chip
        // on an enabled source gives a neutral one here.
        QTest::newRow("off") << Json{{"enabled", false}, {"consecutive_failures", 3}} << "غیرفعال"
                             << int(Tone::neutral) << false;
        QTest::newRow("enabled missing") << Json::object() << "غیرفعال" << int(Tone::neutral) << false;
        // Just the JSON boolean true turns a source on; the text "true" is treated like a missing
        // key.
        QTest::newRow("enabled as text") << Json{{"enabled", "true"}} << "غیرفعال" << int(Tone::neutral) << false;
    }
    void stateChip()
    {
        QFETCH(Json, source);
        QFETCH(QString, text);
        QFETCH(int, tone);
        QFETCH(bool, on);
        const SourceStateChip chip = sourceStateChip(source);
        QCOMPARE(chip.text, text);
        QCOMPARE(int(chip.tone), tone);
        QCOMPARE(sourceIsOn(source), on);
        // The pause icon goes with the off state, while a chip that is on has no icon name, even
        // when it reports failures.
        QCOMPARE(chip.icon.name, on ? QString() : QStringLiteral("pause"));
    }

    void kindsAndFacts()
    {
        QCOMPARE(siteKindLabel(Json("nextjs")), QStringLiteral("Next.js"));
        // A kind without a label of its own is shown as received, wrapped in isolates so the Latin
        // word keeps its order within Persian text.
        QCOMPARE(siteKindLabel(Json("hugo")), LRI + QStringLiteral("hugo") + PDI);
        QCOMPARE(syncIntervalText(Json{{"sync_interval_min", 15}}), QStringLiteral("هر ۱۵ دقیقه"));
        // Without last_success_at the result is an empty optional rather than a text with a blank
        // date.
        QVERIFY(!lastSuccessText(Json{{"name", "a"}}));
        // Checks the prefix alone, so the way the date is written can change without touching this
        // test.
        QVERIFY(lastSuccessText(Json{{"last_success_at", "2026-12-17T09:30:00Z"}})->startsWith(QStringLiteral("آخرین موفقیت: ")));
    }

    void newSourceBody()
    {
        // Two fields are typed; kind, fetch_strategy and enabled in the expected body come from
        // the fields' initial values. Changing one of those defaults changes what an untouched
        // form sends.
        const FormValues v = submit(newSourceFields(), {{"slug", "filmbaz"}, {"base_url", "https://filmbaz.example"}});
        QVERIFY(v.ok());
        QCOMPARE(v.values, (Json{{"slug", "filmbaz"}, {"base_url", "https://filmbaz.example"}, {"kind", "wordpress"},
                                 {"fetch_strategy", "plain"}, {"enabled", true}}));
        QVERIFY(!submit(newSourceFields(), {{"slug", "filmbaz"}}).ok());   // the base address is required
    }

    // A null in the sent column marks input that the form must refuse. The range in the label is
    // not enforced, so 3 and 20000 are both sent, while 2.5 and an empty text are refused.
    void interval_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Json>("sent");
        QTest::newRow("under the label's range") << "3" << Json(3);
        QTest::newRow("over it") << "20000" << Json(20000);
        QTest::newRow("Persian digits") << "۱۵" << Json(15);
        QTest::newRow("not whole") << "2.5" << Json();
        QTest::newRow("empty") << "" << Json();
    }
    void interval()
    {
        QFETCH(QString, typed);
        QFETCH(Json, sent);
        // The stored interval of 30 is in none of the rows, so a body holding the typed number
        // cannot be the initial value passing through by accident.
        const Json source{{"id", 7}, {"sync_interval_min", 30}};
        const std::vector<Field> fields = syncIntervalFields(source);
        QCOMPARE(fields.at(0).initial, Json(30));
        const FormValues v = submit(fields, {{"sync_interval_min", typed}});
        // The form must accept the text exactly when the row expects a number; the body is
        // compared only in that case.
        QCOMPARE(v.ok(), !sent.is_null());
        if (v.ok())
            QCOMPARE(v.values, (Json{{"sync_interval_min", sent}}));
    }

    // The four previews differ in dry_run alone. A confirmation is offered when it is the boolean
    // true; false, a missing key and the text "true" each give none, so a reply that does not
    // plainly say it was a dry run never leads to the apply step.
    void moveConfirmation_data()
    {
        QTest::addColumn<Json>("preview");
        QTest::addColumn<bool>("asked");
        const Json base{{"from", "https://a.example"}, {"to", "https://b.example"}, {"items_to_rewrite", 12}};
        Json yes = base;
        yes["dry_run"] = true;
        Json no = base;
        no["dry_run"] = false;
        Json text = base;
        text["dry_run"] = "true";
        QTest::newRow("dry run true") << yes << true;
        QTest::newRow("dry run false") << no << false;
        QTest::newRow("dry run missing") << base << false;
        QTest::newRow("dry run as text") << text << false;
    }
    void moveConfirmation()
    {
        QFETCH(Json, preview);
        QFETCH(bool, asked);
        const Json source{{"id", 7}, {"name", "فیلم‌باز"}};
        const Json values{{"new_origin", "https://b.example"}, {"rewrite_items", true}};
        const auto c = moveSourceConfirmation(source, values, preview);
        // An empty optional means there is nothing to ask, so the rows expecting none end here,
        // before c is dereferenced.
        QCOMPARE(bool(c), asked);
        if (!c)
            return;
        QCOMPARE(c->question, QStringLiteral("انتقال اعمال شود؟"));
        // Addresses and count come from the preview, not from the typed values. Both addresses and
        // the arrow share one isolate, so the arrow keeps pointing from old to new; the count of
        // 12 follows on its own line in Persian digits.
        QCOMPARE(c->body, LRI + QStringLiteral("https://a.example → https://b.example") + PDI +
                              QStringLiteral("\n۱۲ مورد بازنویسی می‌شود."));
        QCOMPARE(c->confirmText, QStringLiteral("انتقال"));
        QCOMPARE(c->request.method, QStringLiteral("POST"));
        QCOMPARE(c->request.path, QStringLiteral("/admin/sources/7/move"));
        // The applying request repeats the submitted values unchanged and adds apply, so what is
        // carried out matches what was previewed.
        QCOMPARE(*c->request.body,
                 (Json{{"new_origin", "https://b.example"}, {"rewrite_items", true}, {"apply", true}}));
    }

    void deleteConfirmation()
    {
        // The id holds slashes and dots on purpose: unescaped, it would split into further path
        // segments and address another resource. The name comes from the source and the count of
        // 412 from the preview.
        const Json source{{"id", "src/../x"}, {"name", "فیلم‌باز"}};
        const auto c = deleteSourceConfirmation(source, Json{{"items", 412}});
        QVERIFY(c);
        QCOMPARE(c->question, QStringLiteral("«فیلم‌باز» حذف شود؟"));
        QCOMPARE(c->body, QStringLiteral("۴۱۲ مورد همراه با لینک‌هایشان حذف می‌شود."));
        QCOMPARE(c->confirmText, QStringLiteral("حذف"));
        QCOMPARE(c->request.method, QStringLiteral("DELETE"));
        QCOMPARE(c->request.path, QStringLiteral("/admin/sources/src%2F..%2Fx"));   // one segment, whatever the id holds
        QCOMPARE(*c->request.body, (Json{{"apply", true}}));
        QVERIFY(!SourceRequests::remove(Json(3), std::nullopt).body);   // the preview has no body
    }

    void syncKeepsTheIdsType_data()
    {
        QTest::addColumn<Json>("id");
        QTest::newRow("number") << Json(7);
        QTest::newRow("text") << Json("7");
    }
    void syncKeepsTheIdsType()
    {
        QFETCH(Json, id);
        const ServiceRequest r = SourceRequests::sync(id, true);
        // The id goes into the body with the JSON type it came with, so 7 stays a number and "7"
        // stays text. In the path of the next check both are written as the same 7.
        QCOMPARE(*r.body, (Json{{"source_id", id}, {"full", true}}));
        QCOMPARE(SourceRequests::checkOrigin(id).path, QStringLiteral("/admin/sources/7/origin-check"));
    }

    // One run record feeds two error rules that differ on empty text. With error set to "", the
    // sync run still has an error text and the crawl job has none; a null error counts as absent
    // for both.
    void runIndicators_data()
    {
        QTest::addColumn<Json>("run");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("syncBox");   // presence of "error"
        QTest::addColumn<bool>("jobBox");    // a non-empty error
        QTest::newRow("failed with error") << Json{{"status", "failed"}, {"error", "timeout"}} << "sync_problem"
                                           << "#f43f5e" << true << true;
        QTest::newRow("running") << Json{{"status", "running"}, {"error", "x"}} << "sync" << "#38bdf8" << true << true;
        // An unknown status takes the icon of a finished run but the colour of a running one, so
        // it is neither shown as a success nor as a failure.
        QTest::newRow("unknown status") << Json{{"status", "cancelled"}} << "cloud_done" << "#38bdf8" << false << false;
        QTest::newRow("success, empty error") << Json{{"status", "success"}, {"error", ""}} << "cloud_done" << "#46d369"
                                              << true << false;
        // Both "success" and "succeeded" give the green look.
        QTest::newRow("null error") << Json{{"status", "succeeded"}, {"error", nullptr}} << "cloud_done" << "#46d369"
                                    << false << false;
    }
    void runIndicators()
    {
        QFETCH(Json, run);
        QFETCH(QString, icon);
        QFETCH(QString, colour);
        QFETCH(bool, syncBox);
        QFETCH(bool, jobBox);
        const RunIcon look = syncRunIcon(run);
        QCOMPARE(look.icon.name, icon);
        QCOMPARE(look.colour.name(), colour);
        QCOMPARE(bool(syncRunErrorText(run)), syncBox);
        QCOMPARE(bool(crawlJobErrorText(run)), jobBox);
    }

    // The leading :: is required because this slot has the same name as the function under test
    // and would hide it. The title joins the status label and the trigger label with a middle dot.
    void syncRunTitle() { QCOMPARE(::syncRunTitle(Json{{"status", "failed"}, {"trigger", "cron"}}), QStringLiteral("ناموفق · زمان‌بندی‌شده")); }

    // Some actions fit more than one rule, so the rows fix which rule wins. "admin.user_delete"
    // gets the delete icon rather than the person, and "auth.session_delete" gets the key rather
    // than the delete icon.
    void auditIcon_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("colour");
        QTest::newRow("delete before user") << "admin.user_delete" << "delete" << "#f43f5e";
        QTest::newRow("create") << "admin.title_create" << "add" << "#46d369";
        QTest::newRow("_add") << "admin.source_redirect_add" << "add" << "#46d369";
        QTest::newRow("user") << "admin.user_set_role" << "person" << "#8b5cf6";
        QTest::newRow("episode") << "admin.episode_update" << "movie" << "#e51d27";
        QTest::newRow("sync") << "admin.sync_trigger" << "hub" << "#2dd4bf";
        QTest::newRow("ticket") << "admin.ticket_closed" << "forum" << "#f59e0b";
        // Actions that match none of the other rules, such as this one and the next, fall back to
        // the grey edit icon.
        QTest::newRow("genre") << "admin.genre_rename" << "edit" << "#b3b3bd";
        QTest::newRow("notification") << "admin.notification" << "edit" << "#b3b3bd";
        QTest::newRow("auth") << "auth.login" << "key" << "#38bdf8";
        QTest::newRow("auth before delete") << "auth.session_delete" << "key" << "#38bdf8";
    }
    void auditIcon()
    {
        QFETCH(QString, action);
        QFETCH(QString, icon);
        QFETCH(QString, colour);
        const RunIcon look = auditActionIcon(action);
        QCOMPARE(look.icon.name, icon);
        QCOMPARE(look.colour.name(), colour);
    }

    void jobIcon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("colour");
        QTest::newRow("probe") << "probe" << "fact_check" << "#2dd4bf";
        QTest::newRow("origins, no card") << "origins" << "dns" << "#38bdf8";
        QTest::newRow("unknown") << "vacuum" << "work" << "#e51d27";
        // A name that merely starts with a known job gets the fallback look, the same as a wholly
        // unknown name.
        QTest::newRow("exact match only") << "probe2" << "work" << "#e51d27";
    }
    void jobIcon()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, colour);
        QCOMPARE(crawlJobIcon(name).icon.name, icon);
        QCOMPARE(crawlJobIcon(name).colour.name(), colour);
    }

    // Each form is submitted untouched. Fields left empty are dropped from the body, so probe and
    // seal send an empty object, while repair and reprocess send dry_run as true unless the user
    // changes it.
    void jobForms_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<Json>("body");
        QTest::newRow("probe empty") << "probe" << Json::object();
        QTest::newRow("repair untouched") << "repair" << Json{{"dry_run", true}};
        QTest::newRow("reprocess untouched") << "reprocess" << Json{{"dry_run", true}};
        QTest::newRow("seal empty") << "seal" << Json::object();
    }
    void jobForms()
    {
        QFETCH(QString, job);
        QFETCH(Json, body);
        const CrawlJobSpec* spec = crawlJobSpec(job);
        // The lookup returns a pointer, and this check stops the test before a null one is
        // dereferenced.
        QVERIFY(spec);
        const FormValues v = submit(spec->fields, {});
        QVERIFY(v.ok());
        QCOMPARE(v.values, body);
    }

    void healthAndGroups()
    {
        // A figure the reply does not contain reads as 0.0 instead of failing.
        QCOMPARE(healthNumber(Json{{"merges_24h", 6}}, "items_with_scrape_errors"), 0.0);
        QCOMPARE(healthNumber(Json{{"merges_24h", 6}}, "merges_24h"), 6.0);
        // The rows cover the choice of title: title_en missing, title_en null, and both present.
        // The first two fall back to title_fa and the third uses "C", so the English title wins
        // when there is one.
        const Json group{{"reason", "norm_base"},
                         {"rows", Json::array({Json{{"title_fa", "الف"}}, Json{{"title_en", nullptr}, {"title_fa", "ب"}},
                                               Json{{"title_en", "C"}, {"title_fa", "ج"}}})}};
        // Titles may run in either direction, so each gets a first-strong isolate, which takes its
        // direction from its own text, and the separators stay in place between them.
        auto fsi = [](const QString& t) { return QChar(0x2068) + t + QChar(0x2069); };
        QCOMPARE(duplicateGroupTitle(group), fsi(QStringLiteral("الف")) + QStringLiteral(" / ") + fsi(QStringLiteral("ب")) +
                                                 QStringLiteral(" / ") + fsi(QStringLiteral("C")));
        QCOMPARE(duplicateGroupCount(group), QStringLiteral("۳ مورد"));
    }

    void oldOrigins()
    {
        // A missing count is written as zero, so the line has the same form as with a real number.
        QCOMPARE(oldOriginsText(Json::object()), QStringLiteral("۰ مورد روی دامنه‌های قدیمی"));
        QCOMPARE(oldOriginsText(Json{{"items_on_old_origins", 37}}), QStringLiteral("۳۷ مورد روی دامنه‌های قدیمی"));
    }

    void boundedLists()
    {
        Json reply{{"items", Json::array()}};
        // The fourth of 250 entries is a string, not an object. It must be skipped without using
        // up a place in the limit.
        for (int i = 0; i < 250; ++i)
            reply["items"].push_back(i == 3 ? Json("not an object") : Json{{"i", i}});
        const std::vector<Json> items = boundedItems(reply, 200);
        // The 200 items come from the first 201 entries, since one is dropped; cutting to 200
        // before filtering would leave 199. Index 3 then holds the entry with i equal to 4.
        QCOMPARE(items.size(), size_t(200));
        QCOMPARE(items.at(3), (Json{{"i", 4}}));
    }
};

// The class is declared in a source file, so its moc output has to be included after it; without
// that the meta object is missing and the program does not link.
QTEST_MAIN(TestSourceModel)
#include "tst_source_model.moc"
