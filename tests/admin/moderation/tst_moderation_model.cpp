// The moderation rows' rules over one record each, without a view: which
// actions a comment offers by status and when it is highlighted, a report's
// title, badge, body and tap, the report form's bodies, and a playlist's
// colour, actions and tap.
#include "admin/moderation/moderation_model.h"
#include "kit/forms/form_values.h"

#include <QtTest>

// Checks the plain functions that turn one JSON record into a ModerationRow, a badge or a
// ServiceRequest. Each test builds a record by hand, passes it to one of them and compares the
// fields of the result; no service, widget or wait is involved. labels() and chips() reduce a row
// to its texts, so one comparison covers content, number and order. The metatype declaration lets
// records and bodies travel through the data tables.
Q_DECLARE_METATYPE(Json)

namespace {
// First strong isolate: the wrapped text takes its direction from its own first strong letter. The
// rows use it around names and titles, which may be Persian or Latin.
const QString kFsi(QChar(0x2068));
// Left-to-right isolate, expected around raw codes and ids, which must read left to right inside
// Persian text.
const QString kLri(QChar(0x2066));
// Closes either kind of isolate.
const QString kPdi(QChar(0x2069));

// Keeps the order of the actions, so a test that compares the list also fixes the order in which
// they are offered.
QStringList labels(const ModerationRow& row)
{
    QStringList out;
    for (const ModerationAction& a : row.actions)
        out << a.label;
    return out;
}

// The chips' texts in row order; tests that need a chip's tone index row.chips with the same
// positions.
QStringList chips(const ModerationRow& row)
{
    QStringList out;
    for (const ModerationChip& c : row.chips)
        out << c.text;
    return out;
}
} // namespace

class TestModerationModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commentActions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("highlighted");
        // Only a pending comment is highlighted and offers both decisions. Once decided, the
        // action that would repeat the decision drops out: an approved comment keeps reject and
        // delete, a rejected one approve and delete.
        QTest::newRow("pending") << "pending" << QStringList{"تأیید", "رد", "حذف"} << true;
        QTest::newRow("approved") << "approved" << QStringList{"رد", "حذف"} << false;
        QTest::newRow("rejected") << "rejected" << QStringList{"تأیید", "حذف"} << false;
    }
    void commentActions()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, actions);
        QFETCH(bool, highlighted);
        // No user, title or body: the function has to cope with a record that holds just an id and
        // a status.
        const ModerationRow row = adminCommentRow(Json{{"id", "c1"}, {"status", toStd(status)}});
        QCOMPARE(labels(row), actions);
        QCOMPARE(row.highlighted, highlighted);
        QCOMPARE(row.opens, ModerationOpens::nothing);
    }

    void commentRow()
    {
        const ModerationRow row = adminCommentRow(Json{{"id", "c1"}, {"user", "Reza"}, {"title", "باغ"}, {"body", "متن"},
                                                       {"status", "approved"}, {"spoiler", true}});
        // Each part has an isolate of its own, so the Latin name and the Persian title cannot
        // reorder each other around the dash.
        QCOMPARE(row.title, kFsi + "Reza" + kPdi + " — " + kFsi + "باغ" + kPdi);
        QCOMPARE(*row.avatarName, QStringLiteral("Reza"));
        // The status chip comes first and the spoiler chip second, which is why the tone is read
        // at index 1.
        QCOMPARE(chips(row), (QStringList{"تأییدشده", "اسپویل"}));
        QCOMPARE(row.chips.at(1).tone, Tone::warning);
        QCOMPARE(row.body, QStringLiteral("متن"));
    }

    void reportRow_data()
    {
        QTest::addColumn<Json>("report");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("opensEditor");
        QTest::newRow("broken link on a link")
            << Json{{"id", "r1"}, {"reason", "broken_link"}, {"entity_type", "link"}, {"entity_id", "l9"}, {"status", "open"}}
            << "لینک خراب · لینک" << "link_off" << QString() << false;
        // The description and the resolution note share the body, joined by a line break. Only
        // this row, about a title, opens the editor.
        QTest::newRow("wrong info on a title, description and note")
            << Json{{"id", "r2"}, {"reason", "wrong_info"}, {"entity_type", "title"}, {"entity_id", "t05"},
                    {"description", "سال اشتباه"}, {"resolution_note", "درست شد"}, {"status", "resolved"}}
            << "اطلاعات نادرست · عنوان" << "info" << "سال اشتباه\nدرست شد" << true;
        // Codes without a Persian label are shown as they came, each in a left-to-right isolate,
        // with the "flag" icon. A note without a description must not leave an empty first line,
        // and the numeric id 7 must work like a text id.
        QTest::newRow("unknown reason and entity type, note only")
            << Json{{"id", "r3"}, {"reason", "robot_farm"}, {"entity_type", "channel"}, {"entity_id", 7},
                    {"resolution_note", "بررسی شد"}, {"status", "rejected"}}
            << kLri + "robot_farm" + kPdi + " · " + kLri + "channel" + kPdi << "flag" << "بررسی شد" << false;
    }
    void reportRow()
    {
        QFETCH(Json, report);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(QString, body);
        QFETCH(bool, opensEditor);
        const ModerationRow row = adminReportRow(report);
        QCOMPARE(row.title, title);
        QCOMPARE(row.badgeIcon.name, icon);
        // A report shows its reason's badge, so it must not have an avatar as well.
        QVERIFY(!row.avatarName);
        QCOMPARE(row.body, body);
        // The three actions whatever the status.
        QCOMPARE(labels(row), (QStringList{"کپی شناسهٔ مورد", "رسیدگی شد", "رد"}));
        QCOMPARE(row.highlighted, report["status"] == "open");
        // Both sides are bools, so the rows that must not open the editor are checked too.
        QCOMPARE(row.opens == ModerationOpens::titleEditor, opensEditor);
        // The id is read as a string only here; the report with the numeric id opens nothing and
        // never gets this far.
        if (opensEditor)
            QCOMPARE(row.opensId, fromStd(report["entity_id"].get<std::string>()));
        // The second chip carries the id of the reported item, whether the record holds it as text
        // or as a number.
        QCOMPARE(row.chips.at(1).text, kLri + (report["entity_id"].is_string()
                                                   ? fromStd(report["entity_id"].get<std::string>())
                                                   : QStringLiteral("7")) + kPdi);
    }

    void reasonBadges()
    {
        QCOMPARE(reasonBadge(Json("broken_link")).colour, QColor(0xF4, 0x3F, 0x5E));
        QCOMPARE(reasonBadge(Json("copyright")).colour, QColor(0x8B, 0x5C, 0xF6));
        QCOMPARE(reasonBadge(Json("abuse")).icon.name, QStringLiteral("report"));
        // A missing reason, here a null Json, still gets a badge with a colour.
        QCOMPARE(reasonBadge(Json()).colour, QColor(0x38, 0xBD, 0xF8));
    }

    void resolveBodies_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("note");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("title");
        // A note of nothing but spaces counts as no note: the body has no "note" key.
        QTest::newRow("resolved without a note") << "resolved" << "   " << Json{{"status", "resolved"}} << "رسیدگی به گزارش";
        // The spaces around the note are cut off before it is sent.
        QTest::newRow("rejected with a note")
            << "rejected" << " مجوز داریم " << Json{{"status", "rejected"}, {"note", "مجوز داریم"}} << "رد گزارش";
    }
    void resolveBodies()
    {
        QFETCH(QString, status);
        QFETCH(QString, note);
        QFETCH(Json, body);
        QFETCH(QString, title);
        // Starts from the form's own initial values, as an untouched form would, and then replaces
        // the note.
        FormInputs inputs = FormInputs::initial(resolveReportFields());
        inputs.texts.insert(QStringLiteral("note"), note);
        const FormValues v = collectFormValues(resolveReportFields(), inputs, false);
        // The collected values go straight into the request, so the trimming and the dropping of a
        // blank note are tested for the two steps together.
        const ServiceRequest r = resolveReportRequest(Json{{"id", "rp-1"}}, status, v.values);
        QCOMPARE(r.method, QStringLiteral("PATCH"));
        QCOMPARE(r.path, QStringLiteral("/admin/reports/rp-1"));
        QCOMPARE(*r.body, body);
        QCOMPARE(resolveReportTitle(status), title);
    }

    void playlistRow_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("pending") << "pending" << QColor(0xF5, 0x9E, 0x0B) << true;
        QTest::newRow("approved") << "approved" << QColor(0x46, 0xD3, 0x69) << false;
        QTest::newRow("rejected") << "rejected" << QColor(0xF4, 0x3F, 0x5E) << false;
        // A status the table doesn't know still gives a full row: violet, and not highlighted.
        QTest::newRow("unknown: violet") << "archived" << QColor(0x8B, 0x5C, 0xF6) << false;
    }
    void playlistRow()
    {
        QFETCH(QString, status);
        QFETCH(QColor, colour);
        QFETCH(bool, highlighted);
        const ModerationRow row = adminPlaylistRow(
            Json{{"id", "pl1"}, {"title", "شب"}, {"owner", "Sara"}, {"item_count", 12}, {"is_public", false},
                 {"status", toStd(status)}});
        QCOMPARE(row.badgeColour, colour);
        QCOMPARE(row.highlighted, highlighted);
        // Unlike a comment, a playlist offers the same four actions in each of these statuses.
        QCOMPARE(labels(row), (QStringList{"تأیید", "رد", "بازگرداندن به انتظار", "حذف"}));
        QVERIFY(row.inMenu);
        // Delete comes last and is the entry marked destructive.
        QVERIFY(row.actions.back().destructive);
        // The item count is written in Persian digits, 12 as ۱۲, on the last chip.
        QCOMPARE(chips(row).last(), QStringLiteral("۱۲ عنوان"));
        // The owner's name is isolated like the names in a comment's title.
        QCOMPARE(row.fact, kFsi + "Sara" + kPdi);
        QCOMPARE(row.body, QString());
        QCOMPARE(row.opens, ModerationOpens::nothing);   // private
    }

    void publicPlaylistOpens()
    {
        // Neither an owner nor an item_count is given; the missing count is shown as zero, ۰
        // عنوان.
        const ModerationRow row = adminPlaylistRow(
            Json{{"id", "pl2"}, {"title", "روز"}, {"is_public", true}, {"status", "approved"}, {"description", "خوب"}});
        QCOMPARE(chips(row), (QStringList{"تأییدشده", "عمومی", "۰ عنوان"}));
        QCOMPARE(row.body, QStringLiteral("خوب"));
        // Being public is what makes the row open the playlist, under the playlist's own id.
        QCOMPARE(row.opens, ModerationOpens::playlist);
        QCOMPARE(row.opensId, QStringLiteral("pl2"));
        QCOMPARE(*setPlaylistStatusRequest(Json{{"id", "pl2"}}, QStringLiteral("pending")).body,
                 (Json{{"status", "pending"}}));
    }
};

// Runs with a QCoreApplication only, which is enough for JSON, strings and QColor. A test here
// that created a widget would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestModerationModel)
#include "tst_moderation_model.moc"
