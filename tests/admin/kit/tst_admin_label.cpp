// The label map, the status tones and the left-to-right isolation of raw values.
#include "admin/kit/admin_label.h"

#include <QSet>
#include <QtTest>

namespace {
const QChar kLri(0x2066);
const QChar kPdi(0x2069);
QString iso(const QString& s) { return kLri + s + kPdi; }
} // namespace

class TestAdminLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tableHasItsEntriesOnce()
    {
        const auto& table = adminLabelTable();
        QCOMPARE(int(table.size()), 93);
        QSet<QString> keys;
        for (const auto& [k, v] : table) {
            QVERIFY2(!keys.contains(k), qPrintable(k));
            keys.insert(k);
            QVERIFY(!v.isEmpty());
        }
        QCOMPARE(table.front().first, QStringLiteral("movie"));
        QCOMPARE(table.back().first, QStringLiteral("user.update_profile"));
    }

    void label_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::newRow("success") << "\"success\"" << QStringLiteral("موفق");
        QTest::newRow("succeeded") << "\"succeeded\"" << QStringLiteral("موفق");
        QTest::newRow("closed") << "\"closed\"" << QStringLiteral("بسته");
        QTest::newRow("resolved with ZWNJ") << "\"resolved\"" << QStringLiteral("رسیدگی\u200cشده");
        QTest::newRow("revoke failed") << "\"admin.user_delete_revoke_failed\""
                                       << QStringLiteral("حذف کاربر (ابطال نشست\u200cها ناموفق)");
        QTest::newRow("imdb") << "\"imdb_id\"" << QStringLiteral("شناسهٔ IMDb یکسان");
        QTest::newRow("unknown key") << "\"admin.unknown\"" << iso("admin.unknown");
        QTest::newRow("other case") << "\"Movie\"" << iso("Movie");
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

    void tone_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("tone");
        for (const char* v : {"active", "approved", "resolved", "answered", "success", "succeeded"})
            QTest::newRow(v) << v << int(Tone::success);
        for (const char* v : {"pending", "stale", "open"})
            QTest::newRow(v) << v << int(Tone::warning);
        for (const char* v : {"dead", "failed", "rejected"})
            QTest::newRow(v) << v << int(Tone::danger);
        QTest::newRow("running") << "running" << int(Tone::info);
        QTest::newRow("closed") << "closed" << int(Tone::neutral);
        QTest::newRow("other case") << "Active" << int(Tone::neutral);
        QTest::newRow("unknown") << "whatever" << int(Tone::neutral);
        QTest::newRow("empty") << "" << int(Tone::neutral);
    }
    void tone()
    {
        QFETCH(QString, value);
        QFETCH(int, tone);
        QCOMPARE(int(toneOfStatus(value)), tone);
        QCOMPARE(int(toneOfStatus(Json(value.toStdString()))), tone);
    }

    void isolateLines_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("one") << "https://a.example/x" << iso("https://a.example/x");
        QTest::newRow("two") << "a@b.c\nd" << iso("a@b.c") + "\n" + iso("d");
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
