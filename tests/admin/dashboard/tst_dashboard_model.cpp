// What the dashboard derives from a stats reply: badges, the attention chip,
// the sections (groups and "سایر"), the source shares and health, the greeting.
#include "admin/dashboard/dashboard_model.h"

#include <QtTest>

namespace {
// A malformed literal makes this throw, so a typo in a payload ends the test with an exception
// instead of passing as empty stats.
Json parse(const char* text) { return Json::parse(text); }

// Returns the first card whose badge key matches. A key that no card carries aborts the whole run
// through qFatal, so renaming a badge key means changing the rows below with it.
const SectionCardSpec& specWithKey(const char* key)
{
    for (const SectionCardSpec& s : sectionCardSpecs())
        if (s.badgeKey == QLatin1String(key))
            return s;
    qFatal("no card with badge key %s", key);
}

// Flattens the sections to "title:tile count" strings, so that one list comparison checks their
// order, titles and sizes together.
QStringList titles(const std::vector<StatSection>& sections)
{
    QStringList out;
    for (const StatSection& s : sections)
        out << s.title + ":" + QString::number(s.tiles.size());
    return out;
}
} // namespace

class TestDashboardModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Position is part of what callers rely on: index 0 must be the titles card and index 7 the
    // one that opens the tickets page.
    void twelveCards()
    {
        QCOMPARE(int(sectionCardSpecs().size()), 12);
        QCOMPARE(sectionCardSpecs()[0].title, QStringLiteral("عنوان\u200cها"));
        QCOMPARE(sectionCardSpecs()[7].opens, AdminPage::tickets);
    }

    void attention_data()
    {
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QString>("chip");
        // The chip adds up four counts: 2 + 0 + 1 + 4 = 7.
        QTest::newRow("seven") << R"({"open_reports":2,"open_tickets":0,"failed_runs_24h":1,"dead_links":4})"
                               << QStringLiteral("۷ مورد نیازمند توجه");
        QTest::newRow("all zero") << R"({"open_reports":0,"open_tickets":0,"failed_runs_24h":0,"dead_links":0})"
                                  << QStringLiteral("همه\u200cچیز رو به راه است");
        // Counts absent from the reply weigh as zero, and the 4 titles do not add to the sum.
        QTest::newRow("missing") << R"({"titles":4})" << QStringLiteral("همه\u200cچیز رو به راه است");
    }
    void attention()
    {
        QFETCH(QString, stats);
        QFETCH(QString, chip);
        const auto got = attentionChip(parse(stats.toUtf8().constData()));
        QVERIFY(got);
        QCOMPARE(got->text, chip);
        // The expected tone is read off the expected text: a chip with the word "توجه" must warn,
        // any other must be a success. A new row with different wording has to fit this rule.
        QCOMPARE(got->tone, chip.contains(QStringLiteral("توجه")) ? Tone::warning : Tone::success);
        // No stats at all gives no chip, unlike stats that merely lack the counts, which give the
        // all-clear chip.
        QVERIFY(!attentionChip(std::nullopt));
    }

    void badges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("urgent");
        // Zero is treated per card: no open reports hides the badge, while zero comments still
        // shows a grey one.
        QTest::newRow("reports 0: none") << "open_reports" << R"({"open_reports":0})" << false << false;
        QTest::newRow("comments 0: grey") << "comments" << R"({"comments":0})" << true << false;
        QTest::newRow("tickets 3: red") << "open_tickets" << R"({"open_tickets":3})" << true << true;
        // A missing or non-numeric value hides the badge; it is not shown as a zero.
        QTest::newRow("missing key") << "titles" << R"({})" << false << false;
        QTest::newRow("text value") << "titles" << R"({"titles":"x"})" << false << false;
    }
    void badges()
    {
        QFETCH(QString, key);
        QFETCH(QString, stats);
        QFETCH(bool, shown);
        QFETCH(bool, urgent);
        const SectionBadge b = sectionBadge(specWithKey(key.toLatin1().constData()), parse(stats.toUtf8().constData()));
        QCOMPARE(b.shown, shown);
        QCOMPARE(b.urgent, urgent);
        QVERIFY(!sectionBadge(specWithKey("titles"), std::nullopt).shown);
    }

    void sections_data()
    {
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QStringList>("sections");
        // Groups without a figure in the reply are left out, so two keys give two sections of one
        // tile.
        QTest::newRow("titles and links") << R"({"titles":3,"links":9})"
                                          << QStringList{"محتوا:1", "لینک\u200cها:1"};
        // "users" has a group of its own. "zeta" and "alpha" have none and land in "سایر", in
        // reply order rather than alphabetical; the text and the array are no figures and are
        // dropped, which leaves 2 tiles.
        QTest::newRow("extra numeric keys in reply order")
            << R"({"zeta":1,"users":2,"alpha":3,"note":"text","per_source":[]})"
            << QStringList{"جامعه:1", "سایر:2"};
        QTest::newRow("nothing numeric") << R"({"note":"x"})" << QStringList{};
    }
    void sections()
    {
        QFETCH(QString, stats);
        QFETCH(QStringList, sections);
        const auto got = statSections(parse(stats.toUtf8().constData()));
        // Must come before the indexing below: a failed comparison returns from the test, so
        // tiles[1] is read only when the last section is known to hold two tiles.
        QCOMPARE(titles(got), sections);
        if (!got.empty() && got.back().title == QStringLiteral("سایر")) {
            // The label wraps the Latin key in a left-to-right isolate so that it keeps its
            // direction inside right-to-left text; the tile's key stays bare.
            QCOMPARE(got.back().tiles[0].label, QString(QChar(0x2066) + QStringLiteral("zeta") + QChar(0x2069)));
            QCOMPARE(got.back().tiles[1].key, QStringLiteral("alpha"));
        }
    }

    void shares()
    {
        const auto got = sourceShares(parse(R"({"per_source":[
            {"name":"a","titles":30,"links":0,"enabled":true,"consecutive_failures":0},
            {"name":"b","titles":10,"enabled":false,"consecutive_failures":4},
            "not an object",
            {"name":"c","titles":0,"enabled":true,"consecutive_failures":2,"last_success_at":"2024-03-20T10:00:00Z"}]})"));
        // Four entries give three shares, since the one that is not an object is skipped.
        QCOMPARE(int(got.size()), 3);
        // The titles total 30 + 10 + 0 = 40, so the first source has 30 / 40 = 0.75 and the second
        // 10 / 40 = 0.25.
        QCOMPARE(got[0].titleShare, 0.75);
        QCOMPARE(got[1].titleShare, 0.25);
        QCOMPARE(got[0].linkShare, 0.0);   // all-zero link total
        QCOMPARE(got[0].health, QStringLiteral("سالم"));
        // Being disabled takes precedence over failures: this source also has 4 in a row, yet only
        // the disabled state is named.
        QCOMPARE(got[1].health, QStringLiteral("غیرفعال"));
        QCOMPARE(got[2].health, QStringLiteral("۲ خطای پیاپی"));
        QCOMPARE(got[2].healthTone, Tone::danger);
        QVERIFY(got[0].lastSuccess.isEmpty());
        QVERIFY(!got[2].lastSuccess.isEmpty());
    }

    void greeting()
    {
        QCOMPARE(greetingText(std::nullopt), QStringLiteral("خوش آمدید"));
        QCOMPARE(roleChipText(std::nullopt), QStringLiteral("ناظر"));
        const CurrentUser admin(parse(R"({"display_name":"Ali","role":"admin"})"));
        // The name sits in a first-strong isolate, so its own letters set its direction and "Ali"
        // cannot reorder the greeting around it.
        QCOMPARE(greetingText(admin), QStringLiteral("سلام، ") + QChar(0x2068) + "Ali" + QChar(0x2069));
        QCOMPARE(roleChipText(admin), QStringLiteral("مدیر"));
        QCOMPARE(roleChipTone(admin), Tone::accent);
        // A moderator's chip reads the same as that of an absent user; the admin role is the one
        // with a different text here.
        QCOMPARE(roleChipText(CurrentUser(parse(R"({"role":"moderator"})"))), QStringLiteral("ناظر"));
    }
};

QTEST_MAIN(TestDashboardModel)
#include "tst_dashboard_model.moc"
