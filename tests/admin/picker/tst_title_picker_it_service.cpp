// The title picker against the local service: the first search without "q",
// the trimmed query, a repeated search answered from the client's cache, the
// rows' texts, choosing a row and cancelling.
#include "admin/kit/admin_search_box.h"
#include "admin/picker/title_picker.h"
#include "kit/controls/search_field.h"
#include "kit/layers/navigator.h"
#include "kit/lists/empty_state.h"
#include "kit/text/text_view.h"
#include "support/outcome.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The one service behind all the tests: created in initTestCase, reset before each test, deleted
// at the end. queryOf() takes a logged request from it, while the other helpers read the picker's
// widgets, so a test can compare what was sent with what is shown.
ServiceFixture* g_service = nullptr;
// The full path, prefix included, as the log and a direct call both expect it.
const QString kSearch = QStringLiteral("/api/v1/search");

// The picker of the open dialog, once its loader shows a result.
TitlePicker* shownPicker(QWidget* window)
{
    // Looked up again on each poll, because the dialog opens through the event loop and the picker
    // may not exist yet.
    TitlePicker* picker = nullptr;
    const bool ok = QTest::qWaitFor(
        [&] {
            picker = window->findChild<TitlePicker*>();
            // Anything but the loading skeleton ends the wait, an error included;
            // failedSearchShowsRetry depends on that.
            return picker && picker->loader()->showing() != RecordLoaderView::Showing::skeleton;
        },
        5000);
    return ok ? picker : nullptr;
}

// The rows at this moment. A new result replaces them, so call it again after each search rather
// than keep the pointers. isHidden() skips only rows that were hidden themselves, not rows that
// are merely out of view.
QList<QWidget*> rowsOf(TitlePicker* picker)
{
    QList<QWidget*> rows;
    for (QWidget* w : picker->loader()->findChildren<QWidget*>(QStringLiteral("titlePickerRow")))
        if (!w->isHidden())
            rows << w;
    return rows;
}

// The text with its isolate characters, if it has them; empty if the row has no view of that name.
QString textOf(QWidget* row, const char* name)
{
    auto* view = row->findChild<TextView*>(QString::fromLatin1(name));
    return view ? view->text() : QString();
}

// Opens the picker over `context`; `picked` and `done` are set when it closes.
void startPicking(QWidget* context, std::optional<Title>* picked, bool* done, QString leftOut = QString())
{
    // The arguments are copied into the coroutine's frame, so they outlive the lambda. The task is
    // dropped and the coroutine runs on by itself, which makes `done` the only sign that it ended.
    // It writes through both pointers when the picker closes, so a test must close the picker and
    // wait for `done` before those variables go out of scope.
    [](QWidget* c, std::optional<Title>* out, bool* flag, QString leaving) -> QCoro::Task<> {
        *out = co_await pickTitle(c, {}, leaving);
        *flag = true;
    }(context, picked, done, std::move(leftOut));
}

// Replaces whatever is in the box and submits it with Return. The answer comes later, so the
// caller has to wait for a sign of the new result.
void typeAndSubmit(TitlePicker* picker, const QString& text)
{
    QLineEdit* edit = picker->searchBox()->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The query as the log keeps it, keys sorted.
QString queryOf(const Json& request)
{
    // Plain nlohmann::json sorts the keys and dump() adds no spaces, so the result can be compared
    // as text, for example {"limit":"24","offset":"0"}.
    const nlohmann::json sorted = nlohmann::json::parse(request.value("query", Json::object()).dump());
    return fromStd(sorted.dump());
}
} // namespace

class TestTitlePickerIt : public QObject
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
    // Also runs before each metaText row. The request counts in searchesAndPicks hold only because
    // the log starts anew.
    void init() { g_service->reset(); }

    void metaText_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("meta");
        QTest::newRow("film") << false << 2021 << QStringLiteral("فیلم · ۲۰۲۱");
        QTest::newRow("series") << true << 1994 << QStringLiteral("سریال · ۱۹۹۴");
        // Years below 1 mean that the year isn't known: 0 here and -3 below both give a dash in
        // place of the number, while the kind is still named.
        QTest::newRow("no year") << false << 0 << QStringLiteral("فیلم · —");
        QTest::newRow("year below 1") << true << -3 << QStringLiteral("سریال · —");
    }
    void metaText()
    {
        QFETCH(bool, series);
        QFETCH(int, year);
        // The text depends on the kind and the year alone, so the other fields keep their
        // defaults.
        Title t;
        t.kind = series ? MediaType::series : MediaType::movie;
        t.year = year;
        QFETCH(QString, meta);
        QCOMPARE(titlePickerMetaText(t), meta);
    }

    void searchesAndPicks()
    {
        // The service's own first page, asked before the log starts.
        const Json page = parseJsonBytes(g_service->call("GET", kSearch + QStringLiteral("?limit=24&offset=0")).body);
        // Drops the direct call above from the log; otherwise the picker's first search would be
        // counted as the second.
        g_service->reset();
        SignedInWindow rig(nullptr, nullptr, QSize(1000, 800));
        // QApplication::focusWidget() is null while none of the application's windows is active,
        // so the focus check below needs an active window first.
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        // The task is kept and awaited only at the end; in between the test plays the user's part
        // in the open dialog.
        auto task = attempt(pickTitle(rig.navigator));
        TitlePicker* picker = shownPicker(rig.window.get());
        QVERIFY(picker);
        // The search box asked for the focus when the dialog opened.
        QVERIFY(QTest::qWaitFor([&] { return picker->searchBox()->isAncestorOf(QApplication::focusWidget()); }, 2000));

        // Opened without typing: no "q", limit 24 from offset 0.
        Json sent = g_service->requests(kSearch, QStringLiteral("GET"));
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(queryOf(sent[0]), QStringLiteral(R"({"limit":"24","offset":"0"})"));
        // A full page: as many rows as the limit of 24 asked for.
        QCOMPARE(rowsOf(picker).size(), 24);
        // Rows in the page's order.
        const Json& items = page["data"]["items"];
        // The first and the last row are enough to show the order. The name is drawn between
        // U+2068 and U+2069, so the expected text needs them too.
        for (int i : {0, 23})
            QCOMPARE(textOf(rowsOf(picker)[i], "titlePickerName"),
                     QChar(0x2068) + fromStd(items[size_t(i)]["title_en"].get<std::string>()) + QChar(0x2069));

        // The query goes trimmed; the answer replaces the rows.
        typeAndSubmit(picker, QStringLiteral("  harbor "));
        // Waits for the second request, not for rows, because the rows of the first search may
        // still be there.
        QVERIFY(QTest::qWaitFor([&] { return g_service->requests(kSearch, QStringLiteral("GET")).size() == 2; }, 5000));
        sent = g_service->requests(kSearch, QStringLiteral("GET"));
        QCOMPARE(queryOf(sent[1]), QStringLiteral(R"({"limit":"24","offset":"0","q":"harbor"})"));
        QCOMPARE(picker->query(), QStringLiteral("harbor"));
        // A logged request is not yet a drawn answer, so the loader must show its content before
        // the rows are read.
        QVERIFY(QTest::qWaitFor([&] { return picker->loader()->showing() == RecordLoaderView::Showing::content; }, 5000));
        const QList<QWidget*> rows = rowsOf(picker);
        QVERIFY(!rows.isEmpty());
        QWidget* harbor = nullptr;
        for (QWidget* r : rows)
            if (textOf(r, "titlePickerName") == QStringLiteral("\u2068Harbor Lights\u2069"))
                harbor = r;
        QVERIFY(harbor);
        QCOMPARE(textOf(harbor, "titlePickerMeta"), QStringLiteral("سریال · ۲۰۲۱"));

        // Emptying the box searches for everything again, from the client's cache.
        typeAndSubmit(picker, QString());
        // Both conditions are needed: the query changes first, and the 24 rows show that the full
        // list is back.
        QVERIFY(QTest::qWaitFor([&] { return picker->query().isEmpty() && rowsOf(picker).size() == 24; }, 5000));
        // Still 2: the repeated search for everything sent no third request.
        QCOMPARE(g_service->requests(kSearch, QStringLiteral("GET")).size(), size_t(2));

        // A tap on a row closes the picker with that title.
        typeAndSubmit(picker, QStringLiteral("harbor"));
        // Waits for the rows as well as the query, since there must be something to click.
        QVERIFY(QTest::qWaitFor([&] { return picker->query() == QStringLiteral("harbor") && !rowsOf(picker).isEmpty(); }, 5000));
        for (QWidget* r : rowsOf(picker))
            if (textOf(r, "titlePickerName") == QStringLiteral("\u2068Harbor Lights\u2069"))
                QTest::mouseClick(r, Qt::LeftButton);
        Outcome<std::optional<Title>> outcome;
        bool done = false;
        // The task is moved into the coroutine's frame, so it lives until it has been awaited; the
        // result and the flag are handed out through pointers.
        [](QCoro::Task<Outcome<std::optional<Title>>> t, Outcome<std::optional<Title>>* out, bool* flag) -> QCoro::Task<> {
            *out = co_await std::move(t);
            *flag = true;
        }(std::move(task), &outcome, &done);
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        // Two levels: the outcome has data if the call did not fail, and the optional inside holds
        // a title only if one was chosen.
        QVERIFY(outcome.data && *outcome.data);
        QCOMPARE((*outcome.data)->id, QStringLiteral("t09"));
    }

    void emptyResultAndCancel()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1000, 800));
        bool done = false;
        // Starts with a title in it, so finding it empty at the end proves that cancelling wrote
        // an empty result, not that nothing was written.
        std::optional<Title> picked = Title();
        startPicking(rig.navigator, &picked, &done);
        TitlePicker* picker = shownPicker(rig.window.get());
        QVERIFY(picker);
        typeAndSubmit(picker, QStringLiteral("zzzz-nothing"));
        // A search without matches ends in the EmptyState, so waiting for rows would time out; its
        // title is the sign that the answer has arrived.
        QVERIFY(QTest::qWaitFor([&] {
            auto* empty = picker->loader()->findChild<EmptyState*>();
            return empty && empty->title() == QStringLiteral("عنوانی پیدا نشد");
        }, 5000));
        auto* cancel = rig.window->findChild<QPushButton*>(QStringLiteral("titlePickerCancel"));
        QVERIFY(cancel);
        cancel->click();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QVERIFY(!picked);
    }

    // The title being merged is not offered as its own target.
    void leavesOutTheTitleItself()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1000, 800));
        bool done = false;
        std::optional<Title> picked;
        startPicking(rig.navigator, &picked, &done, QStringLiteral("t01"));
        TitlePicker* picker = shownPicker(rig.window.get());
        QVERIFY(picker);
        // Without this wait the loop below could run over no rows and pass without checking
        // anything.
        QVERIFY(QTest::qWaitFor([&] { return !rowsOf(picker).isEmpty(); }, 5000));
        for (QWidget* row : rowsOf(picker))
            QVERIFY(!textOf(row, "titlePickerName").contains(QStringLiteral("Glass Orchard")));
        // Searching for the exact name is the harder case: the left-out title would be the best
        // match.
        typeAndSubmit(picker, QStringLiteral("The Glass Orchard"));
        // The result may well be empty, so the wait asks for the new query and an idle loader
        // instead of rows.
        QVERIFY(QTest::qWaitFor([&] {
            return picker->query() == QStringLiteral("The Glass Orchard") && !picker->loader()->state()->isLoading()
                   && picker->loader()->showing() != RecordLoaderView::Showing::skeleton;
        }, 5000));
        for (QWidget* row : rowsOf(picker))
            QVERIFY(!textOf(row, "titlePickerName").contains(QStringLiteral("Glass Orchard")));
        rig.window->findChild<QPushButton*>(QStringLiteral("titlePickerCancel"))->click();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
    }

    void failedSearchShowsRetry()
    {
        // Scripted before the window exists, because the picker sends its first search as soon as
        // it opens.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/search"}, {"status", 500},
                               {"body", Json{{"error", Json{{"message", "خرابی"}}}}}});
        SignedInWindow rig(nullptr, nullptr, QSize(1000, 800));
        bool done = false;
        std::optional<Title> picked;
        startPicking(rig.navigator, &picked, &done);
        TitlePicker* picker = shownPicker(rig.window.get());
        QVERIFY(picker);
        QCOMPARE(picker->loader()->showing(), RecordLoaderView::Showing::error);
        // Runs the loader's own reload callback, the second pair of brackets being the call. The
        // scripted failure no longer applies, so the full page of 24 rows arrives.
        picker->loader()->reloadCallback()();
        QVERIFY(QTest::qWaitFor([&] { return rowsOf(picker).size() == 24; }, 5000));
        rig.window->findChild<QPushButton*>(QStringLiteral("titlePickerCancel"))->click();
        // Waits for the coroutine to write its result before `picked` and `done` go out of scope.
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
    }
};

QTEST_MAIN(TestTitlePickerIt)
#include "tst_title_picker_it_service.moc"
