// The label map, the status tones and the left-to-right isolation of raw values.
#include "admin/kit/admin_label.h"
#include "admin/users/users_model.h"

#include <QFile>

#include <QSet>
#include <QtTest>

namespace {
// U+2066 opens a left-to-right isolate and U+2069 closes it. Neither is visible on screen, so the
// expected strings below are built with them explicitly.
const QChar kLri(0x2066);
const QChar kPdi(0x2069);
// Gives the expected form of a raw value: "Movie" becomes mark, Movie, mark. An empty string still
// yields the two marks, which the null and empty rows rely on.
QString iso(const QString& s) { return kLri + s + kPdi; }
} // namespace

class TestAdminLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tableHasItsEntriesOnce()
    {
        const auto& table = adminLabelTable();
        // The size is pinned, so adding or removing a label means changing this number as well.
        QCOMPARE(int(table.size()), 118);
        // The table is walked as a sequence of pairs, in which a key could stand twice. The set
        // finds the repeat, and the failure message names the key.
        QSet<QString> keys;
        for (const auto& [k, v] : table) {
            QVERIFY2(!keys.contains(k), qPrintable(k));
            keys.insert(k);
            QVERIFY(!v.isEmpty());
        }
        // The first and last entries are pinned too, so reordering the table at either end fails
        // even when the count is right.
        QCOMPARE(table.front().first, QStringLiteral("movie"));
        QCOMPARE(table.back().first, QStringLiteral("user.update_profile"));
    }

    void label_data()
    {
        // The input is JSON text and not a plain string, so that a number and null can be rows
        // beside the strings.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::newRow("success") << "\"success\"" << QStringLiteral("موفق");
        QTest::newRow("succeeded") << "\"succeeded\"" << QStringLiteral("موفق");
        QTest::newRow("closed") << "\"closed\"" << QStringLiteral("بسته");
        // The zero-width non-joiner is written as an escape because it cannot be seen in the
        // source. A label without it, or with a space instead, does not compare equal.
        QTest::newRow("resolved with ZWNJ") << "\"resolved\"" << QStringLiteral("رسیدگی\u200cشده");
        QTest::newRow("revoke failed") << "\"admin.user_delete_revoke_failed\""
                                       << QStringLiteral("حذف کاربر (ابطال نشست\u200cها ناموفق)");
        QTest::newRow("imdb") << "\"imdb_id\"" << QStringLiteral("شناسهٔ IMDb یکسان");
        QTest::newRow("unknown key") << "\"admin.unknown\"" << iso("admin.unknown");
        // The lookup is case sensitive: "movie" is a key of the table, yet "Movie" falls back to
        // the isolated raw text.
        QTest::newRow("other case") << "\"Movie\"" << iso("Movie");
        // The escaped backslash leaves \n for the JSON parser, which turns it into a real line
        // break. Each line then gets its own pair of marks, with the break between the pairs.
        QTest::newRow("two lines") << "\"a\\nb\"" << iso("a") + "\n" + iso("b");
        QTest::newRow("number") << "42" << iso("42");
        QTest::newRow("missing (null)") << "null" << iso(QString());
        QTest::newRow("empty") << "\"\"" << iso(QString());
    }
    void label()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QCOMPARE(adminLabel(Json::parse(json.toStdString())), label);
    }

    // Every value the local service sends where the panel shows a label has
    // one: the statuses, reasons, triggers, entity types and audit actions of
    // its demo data, the roles of its users, and the actions its audit entries
    // are named by for each staff write it answers.
    void everyServiceValueHasALabel()
    {
        // The path is a macro supplied from outside this source, and the test fails at once if the
        // file cannot be opened.
        QFile demo(QStringLiteral(QV_SERVICE_DEMO_DATA));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        const Json data = parseJsonBytes(demo.readAll());
        QSet<QString> values;
        QSet<QString> roles;
        // A std::function is used because the lambda calls itself by name, which a plain auto
        // lambda cannot do. It collects into the two sets by reference, so repeated values are
        // checked once.
        const std::function<void(const Json&)> walk = [&](const Json& node) {
            if (node.is_array())
                for (const Json& item : node)
                    walk(item);
            if (!node.is_object())
                return;
            for (auto it = node.begin(); it != node.end(); ++it) {
                const bool labelled = it.key() == "status" || it.key() == "reason" || it.key() == "trigger"
                    || it.key() == "entity_type" || it.key() == "action";
                // Empty strings are left out because adminLabel() answers them with bare isolate
                // marks, which the check below would count as a missing label.
                if (it->is_string() && !it->get<std::string>().empty() && labelled)
                    values.insert(QString::fromStdString(it->get<std::string>()));
                if (it->is_string() && it.key() == "role")
                    roles.insert(QString::fromStdString(it->get<std::string>()));
                // The walk goes on into every member whatever its key, so a status nested deep
                // inside another object is found as well.
                walk(*it);
            }
        };
        walk(data);
        // Guards against passing on nothing: if the demo data changed shape and the walk found no
        // values, the loops below would succeed without checking anything.
        QVERIFY(values.contains(QStringLiteral("flagged")));
        QVERIFY(roles.contains(QStringLiteral("support")));
        // These names are listed by hand since the demo data need not contain them all. An action
        // missing from both the list and the data is not checked.
        for (const char* action :
             {"admin.blog_create", "admin.blog_delete", "admin.comment_update", "admin.comment_delete",
              "admin.episode_update", "admin.episode_delete", "admin.genre_create", "admin.genre_update",
              "admin.genre_delete", "admin.link_delete", "admin.links_seal", "admin.playlist_update",
              "admin.playlist_delete", "admin.report_update", "admin.ticket_update", "admin.user_create",
              "admin.user_update", "admin.user_delete", "admin.notification_create", "admin.title_create",
              "admin.title_update", "admin.title_delete", "admin.home_create", "admin.home_update",
              "admin.home_delete", "admin.source_create", "admin.source_update", "admin.source_delete",
              "admin.source_move", "admin.source_redirect_add", "admin.source_redirect_delete",
              "admin.source_origin_check", "admin.source_domains_backfill", "admin.sync_trigger",
              "admin.crawl_probe", "admin.crawl_repair", "admin.crawl_reprocess", "blog", "home"})
            values.insert(QString::fromLatin1(action));
        // An unknown value comes back wrapped in isolates, so the opening mark shows that the
        // table has no entry. It follows that a real label must not contain that mark itself, or
        // it would be reported here.
        for (const QString& value : values)
            QVERIFY2(!adminLabel(value).contains(kLri), qPrintable(value));
        for (const QString& role : roles)
            QVERIFY2(!adminRoleLabel(Json(role.toStdString())).contains(kLri), qPrintable(role));
        // The counterpart of the loop above: a role without a label is shown raw and isolated,
        // neither left empty nor given some default role's name.
        QCOMPARE(adminRoleLabel(Json("editor")), iso("editor"));
    }

    void tone_data()
    {
        QTest::addColumn<QString>("value");
        // Tones are carried as int, which needs no meta-type for the enum and lets a failure print
        // both numbers.
        QTest::addColumn<int>("tone");
        for (const char* v : {"active", "approved", "resolved", "answered", "success", "succeeded"})
            QTest::newRow(v) << v << int(Tone::success);
        for (const char* v : {"pending", "stale", "open", "flagged"})
            QTest::newRow(v) << v << int(Tone::warning);
        for (const char* v : {"dead", "failed", "rejected"})
            QTest::newRow(v) << v << int(Tone::danger);
        QTest::newRow("running") << "running" << int(Tone::info);
        QTest::newRow("closed") << "closed" << int(Tone::neutral);
        // Matching is case sensitive here too, and whatever is not recognised, the empty string
        // included, gets the neutral tone.
        QTest::newRow("other case") << "Active" << int(Tone::neutral);
        QTest::newRow("unknown") << "whatever" << int(Tone::neutral);
        QTest::newRow("empty") << "" << int(Tone::neutral);
    }
    void tone()
    {
        QFETCH(QString, value);
        QFETCH(int, tone);
        // The same status given as a QString and as a JSON string must lead to the same tone.
        QCOMPARE(int(toneOfStatus(value)), tone);
        QCOMPARE(int(toneOfStatus(Json(value.toStdString()))), tone);
    }

    void isolateLines_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("one") << "https://a.example/x" << iso("https://a.example/x");
        QTest::newRow("two") << "a@b.c\nd" << iso("a@b.c") + "\n" + iso("d");
        // The text after a final line break is an empty last line, and it gets its own pair of
        // marks. "x\n" therefore becomes two isolated lines, not one.
        QTest::newRow("trailing newline") << "x\n" << iso("x") + "\n" + iso(QString());
        QTest::newRow("empty") << "" << iso(QString());
    }
    void isolateLines()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(isolateLtrLines(in), out);
    }
};

QTEST_MAIN(TestAdminLabel)
#include "tst_admin_label.moc"
