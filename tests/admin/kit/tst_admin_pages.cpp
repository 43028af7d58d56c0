// The queue page over a fake fetch (the first page without a status, a chip
// starting again at offset 0 with its status, a late answer of the previous
// list dropped) and the JSON viewer (its text and what "کپی" copies).
#include "admin/kit/admin_filter_chips.h"
#include "admin/kit/json_details.h"
#include "admin/kit/status_queue_page.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/navigator.h"
#include "support/navigator_window.h"
#include "support/pending_answer.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {
// One recorded fetch: what the page asked for, and the handle with which the test answers it
// later. Holding answers back is what lets the test deliver them out of order.
struct Call
{
    QString status;
    int offset = 0;
    int limit = 0;
    std::shared_ptr<PendingAnswer> answer;
};

// Builds one page of a reply. items(30, 15, 45) holds the ids 30 to 44 and reports 45 in all; the
// total is passed separately because a page usually holds fewer items than the list.
Json items(int from, int count, int total)
{
    Json list = Json::array();
    for (int i = from; i < from + count; ++i)
        list.push_back(Json{{"id", i}});
    return Json{{"items", list}, {"total", total}};
}

// The fetch keeps a reference to the caller's vector, so the vector must outlive the page. The
// test declares it before the page for that reason.
StatusQueuePage::Spec spec(std::vector<Call>& calls)
{
    StatusQueuePage::Spec s;
    s.title = QStringLiteral("نظر‌ها");
    // Two statuses give three chips, since the page puts "همه" in front. "pending" is therefore
    // chip 1, not chip 0.
    s.statuses = {QStringLiteral("pending"), QStringLiteral("approved")};
    s.emptyText = QStringLiteral("نظری نیست");
    s.fetch = [&calls](QString status, int offset, int limit) -> QCoro::Task<Json> {
        auto p = std::make_shared<PendingAnswer>();
        // The entry is recorded before the task waits, so the test sees a request as soon as it is
        // made. Growth of the vector may move the entries, but the shared pointers inside stay
        // valid.
        calls.push_back({status, offset, limit, p});
        return awaitAnswer(p);
    };
    // Each row shows nothing but its id, which makes the first row's text enough to tell which
    // reply filled the list.
    s.rowBuilder = [](QWidget*, const Json& item, PagedList::ReloadCallback) -> QWidget* {
        return new QLabel(QString::number(item["id"].get<int>()));
    };
    return s;
}
} // namespace

class TestAdminPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queueFiltersByStatus()
    {
        std::vector<Call> calls;
        StatusQueuePage page(spec(calls));
        page.resize(800, 600);
        page.show();
        QTRY_COMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].status, QString());
        QCOMPARE(calls[0].offset, 0);
        QCOMPARE(calls[0].limit, 30);
        QCOMPARE(page.chips()->labelAt(0), QStringLiteral("همه"));
        QCOMPARE(page.chips()->labelAt(1), QStringLiteral("در انتظار"));
        // 30 of 45 items leave more to load. Had the total been 30, the loadMore() below would
        // have nothing left to ask for.
        calls[0].answer->answer(items(0, 30, 45));
        QTRY_COMPARE(page.list()->rowCount(), 30);
        page.list()->state()->loadMore();
        QTRY_COMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[1].offset, 30);

        // A chip gives a new list from offset 0 with its status; the old
        // list's late answer changes nothing.
        page.chips()->tapForTest(1);
        QCOMPARE(page.selectedStatus(), QStringLiteral("pending"));
        QTRY_COMPARE(calls.size(), size_t(3));
        QCOMPARE(calls[2].status, QStringLiteral("pending"));
        QCOMPARE(calls[2].offset, 0);
        // The answer to the abandoned request carries 15 valid rows, so a list that still took it
        // would show them. The short wait lets such a delivery happen before the count is read.
        calls[1].answer->answer(items(30, 15, 45));
        QTest::qWait(20);
        QCOMPARE(page.list()->rowCount(), 0);
        // Ids from 100 up cannot come from the earlier replies, which ran from 0 to 44, so the
        // text "100" proves that the rows belong to the new status.
        calls[2].answer->answer(items(100, 2, 2));
        QTRY_COMPARE(page.list()->rowCount(), 2);
        QCOMPARE(qobject_cast<QLabel*>(page.list()->rowAt(0))->text(), QStringLiteral("100"));
    }

    void jsonText_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        // "z" stands before "a" in the reply and must stay there. Sorted keys would hide the order
        // in which the service sent them.
        QTest::newRow("nesting and key order")
            << R"({"z":1,"a":{"list":[1,{"k":null}],"b":"متن"}})"
            << "{\n  \"z\": 1,\n  \"a\": {\n    \"list\": [\n      1,\n      {\n        \"k\": null\n      }\n    ],\n"
               "    \"b\": \"متن\"\n  }\n}";
        // 12345678901 does not fit in 32 bits, so a detour through int would damage it, and one
        // through a floating-point number could print it in another notation.
        QTest::newRow("integers stay integers") << R"({"id":12345678901,"ratio":0.5})"
                                                << "{\n  \"id\": 12345678901,\n  \"ratio\": 0.5\n}";
        QTest::newRow("empty containers") << R"({"a":[],"b":{}})" << "{\n  \"a\": [],\n  \"b\": {}\n}";
    }
    void jsonText()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        QCOMPARE(jsonDetailsText(parseJsonBytes(reply.toUtf8())), shown);
    }

    void jsonViewerCopiesItsText()
    {
        NavigatorWindow w({.size = {900, 700}, .direction = Qt::RightToLeft});
        const Json reply = parseJsonBytes(R"({"b":[1,2],"a":{"c":"د"}})");
        auto task = showJsonDetails(w.first, QStringLiteral("جزئیات"), reply);
        w.advance(400);
        // Without an open route the card is null, and the check below fails cleanly instead of
        // following a null pointer.
        auto* card = w.nav->topRoute() ? qobject_cast<DialogCard*>(w.nav->topRoute()->page()) : nullptr;
        QVERIFY(card);
        auto* text = card->findChild<QPlainTextEdit*>(QStringLiteral("jsonDetailsText"));
        QVERIFY(text);
        // Ties the viewer to jsonDetailsText(), so the layouts checked in jsonText() hold for what
        // is displayed as well.
        QCOMPARE(text->toPlainText(), jsonDetailsText(reply));
        QVERIFY(text->isReadOnly());
        // The window runs right to left, yet the JSON must not, or its indentation and brackets
        // would be mirrored.
        QCOMPARE(text->layoutDirection(), Qt::LeftToRight);
        // Emptied first, so that text left on the clipboard by something else cannot make the copy
        // check succeed.
        QApplication::clipboard()->clear();
        QTest::mouseClick(card->findChild<QWidget*>(QStringLiteral("jsonDetailsCopy")), Qt::LeftButton);
        QTRY_COMPARE(QApplication::clipboard()->text(), jsonDetailsText(reply));
        QTest::mouseClick(card->findChild<QWidget*>(QStringLiteral("jsonDetailsClose")), Qt::LeftButton);
        w.advance(400);
        // Only the first page is left on the navigator, so the dialog was really removed and not
        // just hidden.
        QCOMPARE(w.nav->depth(), 1);
    }
};

QTEST_MAIN(TestAdminPages)
#include "tst_admin_pages.moc"
