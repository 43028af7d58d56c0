// The title editor and the titles list against the local service, signed in
// as staff: loading both records (and failing as one), the edit form's PATCH
// and the reload that shows the new lock, hiding through a button, a delete
// that closes the editor (or stays on an error), adding a link and deleting
// an episode, two actions overlapping a reload, rows that keep their place
// under the pointer, and the list's search and new-title flow.
#include "admin/dashboard/admin_dashboard.h"
#include "admin/dashboard/dashboard_cards.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/title_editor/held_column.h"
#include "admin/title_editor/title_editor_actions.h"
#include "admin/title_editor/title_editor_view.h"
#include "admin/titles/admin_titles_page.h"
#include "core/service/admin_api.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/paged_list.h"
#include "kit/text/text_view.h"
#include "support/manual_animation_clock.h"
#include "support/pending_answer.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "core/state/title_cache.h"

#include <QTextLayout>
#include <QtTest>

namespace {
// One service serves the whole run: initTestCase starts it, init resets it before each test, and
// cleanupTestCase deletes it. The exact request counts in the tests rely on that reset, and a test
// must not keep scripted answers for the next one.
ServiceFixture* g_service = nullptr;

// Only the id is set. The tests use this both to fill the title cache and to look it up, so both
// sides build the same key from the same id.
Title titleWithId(const QString& id)
{
    Title t;
    t.id = id;
    return t;
}

// A signed-in staff window plus the helpers the tests share. Each test makes its own Rig on the
// stack, so pages, snack bars and the title cache do not carry over from one test to the next.
struct Rig : SignedInWindow
{
    Rig() : SignedInWindow("staff", "staff-pass-1", QSize(1000, 800))
    {
        // A blank page goes in first, so an editor that closes itself leaves another page on top.
        // The delete and merge tests see the closing through that change of top().
        open(new QWidget);
        // A message stays for a minute, far longer than the five seconds a QTRY check polls by
        // default, so snack() can still read it after the waits that come before.
        SnackBarHost::of(navigator)->displayMs = 60000;
    }
    AdminTitleEditor* openEditor(const QString& id)
    {
        auto* editor = open(new AdminTitleEditor(id));
        waitLoaded(editor);
        return editor;
    }
    // Waits for the end of loading, whether it succeeded or not, so a test that expects an error
    // can use it too and then looks at showing(). The macro returns from this helper alone when
    // time runs out: the test is marked failed, but its caller runs on.
    static void waitLoaded(AdminTitleEditor* editor)
    {
        QTRY_VERIFY(editor->loader() && !editor->loader()->state()->isLoading());
    }
    QWidget* top() const { return navigator->topRoute() ? navigator->topRoute()->page() : nullptr; }
    // Gives null both when no page is open and when the top page is of another type, since
    // qobject_cast passes null through. That makes it fit for polling until the wanted page
    // arrives.
    template <typename T>
    T* topAs() const
    {
        return qobject_cast<T*>(top());
    }
    // An empty string means no bar is showing, which editSendsTheChangeAndReloads uses to check
    // that a saved edit stays silent.
    QString snack() const
    {
        SnackBar* bar = SnackBarHost::of(navigator)->current();
        return bar ? bar->message() : QString();
    }
    // Tells whether an action dropped the title's details. A test has to fetch them into the cache
    // beforehand, otherwise a false here would prove nothing.
    bool cached(const QString& id) const { return state->titleCache().cachedTitleDetails(titleWithId(id)).has_value(); }

    // Brings `target` into view and clicks its centre through the window, as a pointer would.
    QPoint windowPointOf(QWidget* target)
    {
        // Pending layout and show events run first, because the scrolling below works from the
        // target's present geometry.
        QApplication::processEvents();
        // Walks all the way up, so with nested scroll areas each one is scrolled, the innermost
        // first.
        for (QWidget* w = target->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w))
                area->ensureWidgetVisible(target, 0, 0);
        // The scrolling may leave layout and move events behind. They are run before the point is
        // taken, or the point could belong to the target's old place.
        QApplication::processEvents();
        return target->mapTo(window.get(), target->rect().center());
    }
    void clickAt(QWidget* target)
    {
        // The click goes to the window and not to the widget, so normal hit testing picks the
        // receiver. A dialog or another control lying over the target would take the click and the
        // test would notice.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPointOf(target));
    }

    // An editor whose first load goes straight to the service and whose every
    // later load waits at a gate the test opens.
    AdminTitleEditor* openGated(const QString& id)
    {
        // The editor gets its own loader in place of the default one. The lambda keeps a pointer
        // to this Rig for the counter, the gates and the client, so the Rig has to outlive every
        // load. The id comes by value, so the coroutine's frame holds its own copy while it waits.
        auto* editor = open(new AdminTitleEditor(id, [this](QString titleId) -> QCoro::Task<TitleRecords> {
            // The counter is read before it goes up: the first load sees 0 and passes straight
            // through, the second sees 1 and adds gates[0], the third sees 2 and adds gates[1].
            if (loads++ > 0) {
                auto gate = std::make_shared<PendingAnswer>();
                // The gate is listed before the wait begins, so a test that sees gates grow knows
                // that a reload has started and is being held.
                gates.push_back(gate);
                // Only the arrival of the answer matters, its value is dropped. That is why the
                // tests open a gate with an empty Json.
                co_await awaitAnswer(gate);
            }
            // The request leaves after the gate has opened, so the records show the service as it
            // is at that moment, not as it was when the reload was asked for.
            TitleRecords records = co_await AdminApi(state->apiClient()).loadTitleRecords(titleId);
            co_return records;
        }));
        waitLoaded(editor);
        return editor;
    }
    int loads = 0;
    // One gate for each load after the first, in the order they began. The pointer is shared with
    // the waiting coroutine, so the gate lives as long as either side needs it.
    std::vector<std::shared_ptr<PendingAnswer>> gates;
};

// Returns null when no shown button has the label, and loadsBothRecords uses that to prove a
// button's absence. Visibility is taken relative to root, so a button that a parent inside root
// hides does not count.
AdminActionButton* buttonLabelled(QWidget* root, const QString& label)
{
    for (AdminActionButton* b : root->findChildren<AdminActionButton*>())
        if (b->label() == label && b->isVisibleTo(root))
            return b;
    return nullptr;
}

// Hidden chips are listed as well, so the tests ask whether a text is among them and do not
// compare the whole list.
QStringList chipTexts(QWidget* root)
{
    QStringList texts;
    for (StatusChip* c : root->findChildren<StatusChip*>())
        texts << c->text();
    return texts;
}

// The rows of a kind that the editor shows (a row on its way out is hidden).
int shownRows(QWidget* editor, const char* name)
{
    int n = 0;
    for (AdminListTile* row : editor->findChildren<AdminListTile*>(QString::fromLatin1(name)))
        if (row->isVisibleTo(editor))
            ++n;
    return n;
}

// The icon button of a row with this tooltip.
ToolbarIconButton* rowButton(QWidget* row, const QString& tooltip)
{
    // The search stays inside one row, since other rows may carry a button with the same tooltip.
    // Null means the row has no such button.
    for (ToolbarIconButton* b : row->findChildren<ToolbarIconButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

// Clicks the confirming action of the dialog on top, through the window.
void confirmTop(Rig& rig)
{
    // The assignment sits inside the polled condition, so each try looks at the top page afresh
    // and card ends up as the dialog that is really there.
    DialogCard* card = nullptr;
    QTRY_VERIFY((card = rig.topAs<DialogCard>()));
    // The confirming button is the second of the dialog's actions, hence index 1. Being on top is
    // not enough: the button must also be visible before a click through the window can reach it.
    QTRY_VERIFY(card->actions().at(1)->isVisible());
    rig.clickAt(card->actions().at(1));
}

// The rows of a kind that the editor shows now, in order.
QList<AdminListTile*> rowsOf(QWidget* editor, const char* name)
{
    // findChildren follows the object tree, which need not match the order on screen. Sorting by
    // the height inside the editor makes index 0 the topmost row, whatever order the rows were
    // created in.
    QList<AdminListTile*> rows;
    for (AdminListTile* row : editor->findChildren<AdminListTile*>(QString::fromLatin1(name)))
        if (row->isVisibleTo(editor))
            rows << row;
    std::sort(rows.begin(), rows.end(), [editor](QWidget* a, QWidget* b) {
        return a->mapTo(editor, QPoint()).y() < b->mapTo(editor, QPoint()).y();
    });
    return rows;
}

// Gathers every DELETE since the last reset, whatever its path, in log order. A delete sent twice
// or to a wrong place therefore shows up in the count.
QStringList deletedPaths()
{
    QStringList paths;
    for (const Json& r : g_service->log())
        if (r["method"] == "DELETE")
            paths << fromStd(r["path"].get<std::string>());
    return paths;
}

// A logged request's body, as compact JSON.
std::string bodyOf(const Json& logged) { return Json::parse(logged["body"].get<std::string>()).dump(); }

// Returns null after five seconds without a form, and the caller checks it. The QTRY macros leave
// with a plain return, which a function with a result cannot use, so qWaitFor does the polling
// here.
FormDialog* waitForm(Rig& rig)
{
    FormDialog* form = nullptr;
    (void)QTest::qWaitFor([&] { return (form = rig.topAs<FormDialog>()) != nullptr; }, 5000);
    return form;
}
} // namespace

// Each test opens real pages against the running service and checks both ends: what the page
// shows, and which requests the service logged.
class TestTitleEditorIt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        // When the service does not start, this check fails initTestCase and Qt Test then runs
        // none of the tests.
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Qt Test calls this before every test function and every data row. It comes before the test
    // builds its Rig, so sign-in already meets the reset service.
    void init() { g_service->reset(); }

    void loadsBothRecords()
    {
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        QCOMPARE(editor->loader()->showing(), RecordLoaderView::Showing::content);
        // One load is one request for the admin record and one for the public record. An exact
        // count of one also catches an editor that loads twice on opening.
        QCOMPARE(g_service->requests("/api/v1/admin/titles/t01", "GET").size(), size_t(1));
        QCOMPARE(g_service->requests("/api/v1/titles/t01", "GET").size(), size_t(1));
        // No locked field: neither the panel nor the unlock button.
        QVERIFY(!editor->findChild<QWidget*>(QStringLiteral("lockedFields")));
        QVERIFY(!buttonLabelled(editor, QStringLiteral("باز کردن قفل")));
        QVERIFY(buttonLabelled(editor, QStringLiteral("پنهان کردن")));
        QVERIFY(chipTexts(editor).contains(QStringLiteral("در حال نمایش")));
        // t01's five versions and its trailer, then its source.
        QCOMPARE(editor->findChildren<AdminListTile*>(QStringLiteral("linkRow")).size(), 5 + 1);
        QVERIFY(editor->findChild<QWidget*>(QStringLiteral("sourcesHeader")));
        QCOMPARE(editor->findChildren<AdminListTile*>(QStringLiteral("sourceRow")).size(), 1);
    }

    // Each row breaks one of the two requests and leaves the other working. Both must end the same
    // way, since half a title must never be shown as content.
    void eitherRecordFailing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("admin record") << QStringLiteral("/api/v1/admin/titles/t01");
        QTest::newRow("public record") << QStringLiteral("/api/v1/titles/t01");
    }
    void eitherRecordFailing()
    {
        QFETCH(QString, path);
        // The failure is scripted before the editor opens, because the load starts with the page.
        g_service->script(Json{{"method", "GET"}, {"path", toStd(path)}, {"status", 500},
                               {"body", Json{{"error", Json{{"message", "خرابی سرور"}}}}}});
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        QCOMPARE(editor->loader()->showing(), RecordLoaderView::Showing::error);
        // Besides the error being shown, no view may have been built from the one record that did
        // arrive.
        QVERIFY(!editor->findChild<QWidget*>(QStringLiteral("titleEditorView")));
    }

    void idIsOneEncodedSegment()
    {
        Rig rig;
        // The id holds each character that would split or end a path: a slash, a space, a question
        // mark and a hash. They must arrive as %2F, %20, %3F and %23 inside one segment.
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("a/b ?#"));
        QCOMPARE(editor->loader()->showing(), RecordLoaderView::Showing::error);
        QStringList paths;
        // The raw path is read because a decoded one would no longer tell an encoded slash from a
        // real separator. The log may hold other requests too, so the checks look for the paths
        // among them.
        for (const Json& r : g_service->log())
            paths << fromStd(r["raw_path"].get<std::string>());
        QVERIFY(paths.contains(QStringLiteral("/api/v1/admin/titles/a%2Fb%20%3F%23")));
        QVERIFY(paths.contains(QStringLiteral("/api/v1/titles/a%2Fb%20%3F%23")));
    }

    // Only the changed field goes out; the reload shows the lock it set.
    void editSendsTheChangeAndReloads()
    {
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        QWidget* view = editor->findChild<QWidget*>(QStringLiteral("titleEditorView"));
        // The button is looked up inside the loaded view, where the first primary button is the
        // one that opens the edit form.
        rig.clickAt(view->findChild<PrimaryButton*>());
        FormDialog* form = waitForm(rig);
        QVERIFY(form);
        form->textInput(QStringLiteral("tagline"))->setText(QStringLiteral("شعار تازه"));
        form->submitFormDialog();
        // The panel was not there before, as loadsBothRecords shows for the same title. Its
        // appearance proves that the PATCH was answered and the records were loaded again.
        QTRY_VERIFY(editor->findChild<QWidget*>(QStringLiteral("lockedFields")));
        const Json patches = g_service->requests("/api/v1/admin/titles/t01", "PATCH");
        QCOMPARE(patches.size(), size_t(1));
        QCOMPARE(bodyOf(patches[0]), (Json{{"tagline", "شعار تازه"}}).dump());
        QVERIFY(buttonLabelled(editor, QStringLiteral("باز کردن قفل")));
        QVERIFY(rig.snack().isEmpty());
    }

    void hideThroughTheButton()
    {
        Rig rig;
        // The details go into the cache first. Without this the later check that they are gone
        // would hold even if hiding never touched the cache.
        QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleWithId(QStringLiteral("t01"))));
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        rig.clickAt(buttonLabelled(editor, QStringLiteral("پنهان کردن")));
        // The message comes first and the cache must already be clear by then. The chip needs the
        // reload to land, so it gets a wait of its own.
        QTRY_COMPARE(rig.snack(), QStringLiteral("عنوان پنهان شد"));
        QVERIFY(!rig.cached(QStringLiteral("t01")));
        QTRY_VERIFY(chipTexts(editor).contains(QStringLiteral("پنهان")));
    }

    // The dialog opens on the title's genres; the ids go out in the order chosen.
    void genresInTheOrderChosen()
    {
        // The title's present genre ids are read from the service itself, so the expected body
        // below follows the fixture's data for the first two genres.
        const Json record = Json::parse(g_service->call("GET", QStringLiteral("/api/v1/titles/t01")).body.toStdString());
        Json ids = Json::array();
        for (const Json& g : record["data"]["genres"])
            ids.push_back(g["id"]);
        QCOMPARE(ids.size(), size_t(2));
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        rig.clickAt(buttonLabelled(editor, QStringLiteral("ژانر‌ها")));
        DialogCard* card = nullptr;
        // The dialog can be on top before its genres have arrived, so the wait also asks for at
        // least one chip. The null check has to stand first.
        QTRY_VERIFY((card = rig.topAs<DialogCard>()) && !card->findChildren<ChipButton*>().isEmpty());
        auto chip = [&](const QString& label) -> ChipButton* {
            for (ChipButton* c : card->findChildren<ChipButton*>())
                if (c->label() == label)
                    return c;
            return nullptr;
        };
        // A chosen genre reads at a glance in the drawn dialog: the accent
        // tint and a check, where the others stay grey.
        ManualAnimationClock clock;
        clock.advance(1000);
        // Counts the clearly red pixels of a chip. The picture is cut from the window and not from
        // the chip alone, so it shows the chip on its real background.
        auto reddish = [&](ChipButton* c) {
            const QImage picture = rig.window->grab(QRect(c->mapTo(rig.window.get(), QPoint()), c->size())).toImage();
            int red = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor p = picture.pixelColor(x, y);
                    // A pixel counts when red is above 150 and more than 60 above green. (200,
                    // 120, 120) counts, since 200 > 180; a grey (180, 180, 180) does not, since
                    // 180 is not above 240.
                    red += p.red() > 150 && p.red() > p.green() + 60;
                }
            return red;
        };
        QVERIFY(chip(QStringLiteral("درام"))->isSelected());
        QVERIFY(!chip(QStringLiteral("کمدی"))->isSelected());
        QVERIFY2(reddish(chip(QStringLiteral("درام"))) > 20, "a chosen genre is not tinted");
        QVERIFY(!chip(QStringLiteral("درام"))->icon().isNull());
        QCOMPARE(reddish(chip(QStringLiteral("کمدی"))), 0);
        QVERIFY(chip(QStringLiteral("کمدی"))->icon().isNull());
        // The title starts with both of its genres chosen, درام being one. The first click adds
        // کمدی at the end, the second takes درام out again.
        rig.clickAt(chip(QStringLiteral("کمدی")));
        rig.clickAt(chip(QStringLiteral("درام")));
        clock.advance(400);
        QVERIFY(chip(QStringLiteral("کمدی"))->isSelected());
        QVERIFY(reddish(chip(QStringLiteral("کمدی"))) > 20);
        QCOMPARE(reddish(chip(QStringLiteral("درام"))), 0);
        QVERIFY(chip(QStringLiteral("درام"))->icon().isNull());
        QTest::mouseClick(card->actions().at(1), Qt::LeftButton);
        QTRY_COMPARE(rig.snack(), QStringLiteral("انجام شد"));
        const Json puts = g_service->requests("/api/v1/admin/titles/t01/genres", "PUT");
        QCOMPARE(puts.size(), size_t(1));
        // From [ids[0], ids[1]], adding 2 gives [ids[0], ids[1], 2], and removing درام, which is
        // ids[0], leaves [ids[1], 2]. The new genre goes last because it was chosen last.
        QCOMPARE(bodyOf(puts[0]), (Json{{"genre_ids", {ids[1], 2}}}).dump());
    }

    // In a narrow window the header's name reads from the row's start with
    // the Persian title first, so a wrap comes after it, never through it.
    void narrowHeaderKeepsThePersianTitleWhole()
    {
        Rig rig;
        // The window is narrowed before the editor opens, so the header gets its first layout at
        // this width.
        rig.window->resize(420, 860);
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t09"));
        auto* name = editor->findChild<TextView*>(QStringLiteral("titleName"));
        QVERIFY(name && name->isVisible());
        QCOMPARE(name->block().direction(), Qt::RightToLeft);
        const QString persian = QStringLiteral("چراغ\u200Cهای بندر");
        QVERIFY2(name->text().startsWith(QStringLiteral("\u2068") + persian), qPrintable(name->text()));
        // The first of the two closing marks ends the isolate around the English title, the second
        // ends the one opened at the very start of the name.
        QVERIFY(name->text().endsWith(QStringLiteral("\u2068Harbor Lights\u2069\u2069")));
        // Laid out as the view lays it out: the first line holds the whole
        // Persian title, at the row's start (right), the English after it.
        QTextLayout layout(name->text(), name->block().style().font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(name->width());
        // createLine gives an invalid line once the text is used up, which happens when the whole
        // name fits on one line. Only a valid line may be given a width.
        QTextLine second = layout.createLine();
        if (second.isValid())
            second.setLineWidth(name->width());
        layout.endLayout();
        // The 1 stands for the isolate mark at index 0. The first line must hold that mark and
        // every character of the Persian title.
        QVERIFY2(first.textLength() >= 1 + persian.size(), qPrintable(QString::number(first.textLength())));
        const int persianStart = 1;
        const int english = int(name->text().indexOf(QLatin1Char('H')));
        // Positions can be compared only when the English title begins on the first line as well.
        // If it wrapped, the length check above has already settled the matter. A larger x means
        // further right.
        if (english < first.textStart() + first.textLength())
            QVERIFY(first.cursorToX(persianStart) > first.cursorToX(english));
    }

    // A merge picks the target, asks, and closes the editor with the cache emptied.
    void mergeCloses()
    {
        Rig rig;
        QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleWithId(QStringLiteral("t03"))));
        // The editor may be destroyed when it closes. The QPointer then turns null by itself, so
        // the later check can ask for either outcome without touching a dead object.
        QPointer<AdminTitleEditor> editor = rig.openEditor(QStringLiteral("t03"));
        rig.clickAt(buttonLabelled(editor, QStringLiteral("ادغام در…")));
        HoverCard* target = nullptr;
        // The rows arrive after the picker opens, so every poll searches the window again until
        // one carries the wanted name.
        QTRY_VERIFY([&] {
            for (HoverCard* r : rig.window->findChildren<HoverCard*>(QStringLiteral("titlePickerRow")))
                if (r->accessibleName() == QStringLiteral("The Glass Orchard"))
                    target = r;
            return target != nullptr;
        }());
        QTest::mouseClick(target, Qt::LeftButton);
        confirmTop(rig);
        QTRY_VERIFY(!editor || rig.top() != editor.data());
        QCOMPARE(rig.snack(), QStringLiteral("ادغام شد"));
        QVERIFY(!rig.cached(QStringLiteral("t03")));
        const Json merges = g_service->requests("/api/v1/admin/titles/t03/merge-into", "POST");
        // The title being merged away is in the path and the picked one is in the body, so
        // swapping the two would fail here.
        QCOMPARE(bodyOf(merges[0]), (Json{{"target_id", "t01"}}).dump());
    }

    void deleteClosesOrStays_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void deleteClosesOrStays()
    {
        QFETCH(bool, fails);
        // The refusal has to be scripted before the button is clicked. The other row leaves the
        // service to delete the title for real.
        if (fails)
            g_service->script(Json{{"method", "DELETE"}, {"path", "/api/v1/admin/titles/t02"}, {"status", 409},
                                   {"body", Json{{"error", Json{{"message", "این عنوان قفل است"}}}}}});
        Rig rig;
        QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleWithId(QStringLiteral("t02"))));
        QPointer<AdminTitleEditor> editor = rig.openEditor(QStringLiteral("t02"));
        rig.clickAt(buttonLabelled(editor, QStringLiteral("حذف")));
        confirmTop(rig);
        if (fails) {
            QTRY_COMPARE(rig.snack(), QStringLiteral("این عنوان قفل است"));
            // After a refusal nothing may have changed: the same editor is still on top and the
            // cached details are kept, because the title still exists.
            QCOMPARE(rig.top(), editor.data());
            QVERIFY(rig.cached(QStringLiteral("t02")));
            return;
        }
        QTRY_VERIFY(!editor || rig.top() != editor.data());
        QCOMPARE(rig.snack(), QStringLiteral("حذف شد"));
        QVERIFY(!rig.cached(QStringLiteral("t02")));
        // Asks the service directly, past the app and its cache, to show that the title is really
        // gone.
        QCOMPARE(g_service->call("GET", QStringLiteral("/api/v1/titles/t02")).status, 404);
    }

    void addLinkAndDeleteEpisode()
    {
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        rig.clickAt(buttonLabelled(editor, QStringLiteral("افزودن لینک")));
        FormDialog* form = waitForm(rig);
        QVERIFY(form);
        form->textInput(QStringLiteral("url"))->setText(QStringLiteral("https://cdn.example/new.mp4"));
        form->submitFormDialog();
        // Seven rows are the five versions, the trailer and the new link. Waiting for them covers
        // both the POST and the reload after it.
        QTRY_COMPARE(shownRows(editor, "linkRow"), 7);
        const Json posts = g_service->requests("/api/v1/admin/titles/t01/links", "POST");
        // Only the address was typed. The kind is the form's own default and is sent along with
        // it.
        QCOMPARE(bodyOf(posts[0]), (Json{{"url", "https://cdn.example/new.mp4"}, {"kind", "softsub"}}).dump());

        // A series' episode, deleted after the question.
        AdminTitleEditor* series = rig.openEditor(QStringLiteral("t12"));
        const int before = shownRows(series, "episodeRow");
        QVERIFY(before > 0);
        ToolbarIconButton* remove = rowButton(series->findChildren<AdminListTile*>(QStringLiteral("episodeRow")).at(0),
                                              QStringLiteral("حذف"));
        QVERIFY(remove);
        rig.clickAt(remove);
        confirmTop(rig);
        QTRY_COMPARE(shownRows(series, "episodeRow"), before - 1);
    }

    // A second dialog opened while the first action's reload is on its way
    // still acts when the reload lands: actions belong to the page, not to
    // the view of one load.
    void secondDialogOutlivesTheFirstReload()
    {
        Rig rig;
        AdminTitleEditor* editor = rig.openGated(QStringLiteral("t12"));
        const QList<AdminListTile*> episodes = rowsOf(editor, "episodeRow");
        // At least three episodes are needed so that one is left after both deletes and the last
        // loop has something to look at.
        QVERIFY(episodes.size() >= 3);
        const int before = int(episodes.size());
        // The texts are copied now, since the reload may replace the row widgets that hold them.
        const QString firstTitle = episodes[0]->titleView()->text();
        const QString secondTitle = episodes[1]->titleView()->text();

        rig.clickAt(rowButton(episodes[0], QStringLiteral("حذف")));
        confirmTop(rig);
        QTRY_COMPARE(rig.gates.size(), size_t(1));       // deleted; the reload waits
        QTRY_COMPARE(rig.top(), static_cast<QWidget*>(editor));
        QCOMPARE(deletedPaths().size(), 1);

        // The second question opens over the view that the reload will replace.
        rig.clickAt(rowButton(rowsOf(editor, "episodeRow").at(1), QStringLiteral("حذف")));
        QTRY_VERIFY(rig.topAs<DialogCard>());
        // The gate opens while the second question is on top, so the view behind the dialog
        // changes before the answer is given.
        rig.gates[0]->answer(Json());
        QTRY_COMPARE(shownRows(editor, "episodeRow"), before - 1);
        QCOMPARE(rowsOf(editor, "episodeRow").at(0)->titleView()->text(), secondTitle);

        // The dialog was opened from a row of the earlier load. Its confirmation must still send
        // the delete and start a second reload, seen as the second gate.
        confirmTop(rig);
        QTRY_COMPARE(rig.gates.size(), size_t(2));
        QCOMPARE(deletedPaths().size(), 2);
        QCOMPARE(rig.snack(), QStringLiteral("حذف شد"));
        rig.gates[1]->answer(Json());
        QTRY_COMPARE(shownRows(editor, "episodeRow"), before - 2);
        for (AdminListTile* row : rowsOf(editor, "episodeRow")) {
            QVERIFY(row->titleView()->text() != firstTitle);
            QVERIFY(row->titleView()->text() != secondTitle);
        }
    }

    // A row deleted while the pointer rests on the list leaves its place
    // empty, so the next click there hits nothing; the place closes once the
    // pointer leaves the list.
    void deletedRowKeepsItsPlaceUnderThePointer()
    {
        Rig rig;
        AdminTitleEditor* editor = rig.openGated(QStringLiteral("t01"));
        // The first link (the snack bar at the window's foot stays clear of it).
        AdminListTile* first = rowsOf(editor, "linkRow").first();
        const int before = shownRows(editor, "linkRow");
        ToolbarIconButton* remove = rowButton(first, QStringLiteral("حذف"));
        // The point is taken while the button still exists, because after the reload there is no
        // button to measure.
        const QPoint at = rig.windowPointOf(remove);
        rig.clickAt(remove);
        confirmTop(rig);
        QTRY_COMPARE(rig.gates.size(), size_t(1));
        QTRY_COMPARE(rig.top(), static_cast<QWidget*>(editor));
        // The confirming click left the pointer on the dialog's button. It goes back to the old
        // spot before the gate opens, since the list must already be under the pointer when the
        // row disappears.
        QTest::mouseMove(rig.window->windowHandle(), at);
        QTRY_VERIFY(editor->view()->isPointerOver());

        rig.gates[0]->answer(Json());
        QTRY_COMPARE(shownRows(editor, "linkRow"), before - 1);
        // The row no longer counts as shown, yet its space is held as exactly one gap, so the rows
        // below have not moved up.
        QCOMPARE(editor->view()->column()->heldGapCount(), 1);
        // Nothing that reacts stands where the delete button was.
        for (QWidget* w = rig.window->childAt(at); w && w != editor; w = w->parentWidget())
            QVERIFY2(!qobject_cast<Pressable*>(w), "a control moved under the pointer");

        // The pointer moves on the list, then leaves it (onto the page's title bar): the place closes.
        QTest::mouseMove(rig.window->windowHandle(), at + QPoint(0, 4));
        QCOMPARE(editor->view()->column()->heldGapCount(), 1);
        // Four pixels below the window's top edge lies outside the list. The closing is waited
        // for, while the check after the small move must hold at once.
        QTest::mouseMove(rig.window->windowHandle(), QPoint(rig.window->width() / 2, 4));
        QTRY_COMPARE(editor->view()->column()->heldGapCount(), 0);
    }

    // The dashboard's titles card opens the titles list (its tiles share the same page, AdminPage::titles).
    void dashboardOpensTheList()
    {
        Rig rig;
        // The dashboard gets fixed numbers from a stand-alone loader, so the test does not depend
        // on a statistics request.
        auto* dashboard = rig.open(new AdminDashboard([]() -> QCoro::Task<Json> { co_return Json{{"titles", 3}, {"movies", 2}}; }));
        QTRY_VERIFY(dashboard->stats().has_value());
        SectionCard* card = nullptr;
        QTRY_VERIFY([&] {
            for (SectionCard* c : dashboard->findChildren<SectionCard*>())
                if (c->title() == QStringLiteral("عنوان‌ها") && c->isVisible())
                    card = c;
            return card != nullptr;
        }());
        QTest::mouseClick(card->findChild<HoverCard*>(), Qt::LeftButton);
        QTRY_VERIFY(rig.topAs<AdminTitlesPage>());
    }

    void listSearches()
    {
        Rig rig;
        auto* page = rig.open(new AdminTitlesPage);
        QTRY_VERIFY(page->list()->rowCount() > 0);
        // Opening the page already made one search without a query. Setting the query makes the
        // second, so the log must hold two, in that order.
        page->setQuery(QStringLiteral("Glass"));
        QTRY_VERIFY(!page->list()->state()->isLoading() && page->list()->rowCount() > 0);
        const Json searches = g_service->requests("/api/v1/search", "GET");
        QCOMPARE(searches.size(), size_t(2));
        // Without a query the list is sorted by latest and sends no q at all; with one it is
        // sorted by relevance. Both start again at offset 0.
        QCOMPARE(searches[0]["raw_query"].get<std::string>(), std::string("sort=latest&offset=0&limit=30"));
        QCOMPARE(searches[1]["raw_query"].get<std::string>(), std::string("q=Glass&sort=relevance&offset=0&limit=30"));
    }

    void createOpensTheEditor()
    {
        Rig rig;
        auto* page = rig.open(new AdminTitlesPage);
        QTRY_VERIFY(page->list()->rowCount() > 0);
        int after = 0;
        bool done = false;
        // The lambda captures nothing and takes its state as parameters. Parameters are copied
        // into the coroutine's frame, while captures would vanish with the temporary lambda at the
        // first suspension. The pointers lead to locals of this test, which outlive the flow.
        [](QWidget* p, int* count, bool* flag) -> QCoro::Task<> {
            co_await createTitle(p, [count] { ++*count; });
            *flag = true;
        }(page, &after, &done);
        FormDialog* form = waitForm(rig);
        QVERIFY(form);
        form->textInput(QStringLiteral("title_en"))->setText(QStringLiteral("Fresh Title"));
        form->submitFormDialog();
        AdminTitleEditor* editor = nullptr;
        QTRY_VERIFY((editor = rig.topAs<AdminTitleEditor>()));
        const Json posts = g_service->requests("/api/v1/admin/titles", "POST");
        QCOMPARE(posts.size(), size_t(1));
        QCOMPARE(bodyOf(posts[0]), (Json{{"kind", "movie"}, {"title_en", "Fresh Title"}, {"has_dubbed", false},
                                         {"has_subtitle", false}, {"lock", true}})
                                       .dump());
        Rig::waitLoaded(editor);
        QCOMPARE(editor->loader()->showing(), RecordLoaderView::Showing::content);
        // The callback must wait for the editor to close. It is still at 0 while the new title's
        // editor is open, and turns 1 after the pop.
        QCOMPARE(after, 0);
        rig.navigator->pop();
        QTRY_VERIFY(done);
        QCOMPARE(after, 1);

        // Cancelled: nothing follows.
        done = false;
        [](QWidget* p, int* count, bool* flag) -> QCoro::Task<> {
            co_await createTitle(p, [count] { ++*count; });
            *flag = true;
        }(page, &after, &done);
        QVERIFY((form = waitForm(rig)));
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(done);
        QCOMPARE(after, 1);
        QCOMPARE(g_service->requests("/api/v1/admin/titles", "POST").size(), size_t(1));
    }
};

// The tests build real widgets and windows, so this main sets up a full QApplication.
QTEST_MAIN(TestTitleEditorIt)
#include "tst_title_editor_it_service.moc"
