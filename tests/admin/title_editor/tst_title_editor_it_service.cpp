// The title editor and the titles list against the local service, signed in
// as staff: loading both records (and failing as one), the edit form's PATCH
// and the reload that shows the new lock, hiding through a button, a delete
// that closes the editor (or stays on an error), adding a link and deleting
// an episode, and the list's search and new-title flow.
#include "admin/dashboard/admin_dashboard.h"
#include "admin/dashboard/dashboard_cards.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/title_editor/admin_title_editor.h"
#include "admin/title_editor/title_editor_actions.h"
#include "admin/title_editor/title_links_section.h"
#include "admin/titles/admin_titles_page.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/hover_card.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/paged_list.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "core/state/title_cache.h"

#include <QtTest>

namespace {
ServiceFixture* g_service = nullptr;

Title titleWithId(const QString& id)
{
    Title t;
    t.id = id;
    return t;
}

struct Rig : SignedInWindow
{
    Rig() : SignedInWindow("staff", "staff-pass-1", QSize(1000, 800))
    {
        open(new QWidget);
        SnackBarHost::of(navigator)->displayMs = 60000;
    }
    AdminTitleEditor* openEditor(const QString& id)
    {
        auto* editor = open(new AdminTitleEditor(id));
        waitLoaded(editor);
        return editor;
    }
    static void waitLoaded(AdminTitleEditor* editor)
    {
        QTRY_VERIFY(editor->loader() && !editor->loader()->state()->isLoading());
    }
    QWidget* top() const { return navigator->topRoute() ? navigator->topRoute()->page() : nullptr; }
    template <typename T>
    T* topAs() const
    {
        return qobject_cast<T*>(top());
    }
    QString snack() const
    {
        SnackBar* bar = SnackBarHost::of(navigator)->current();
        return bar ? bar->message() : QString();
    }
    bool cached(const QString& id) const { return state->titleCache().cachedTitleDetails(titleWithId(id)).has_value(); }
};

AdminActionButton* buttonLabelled(QWidget* root, const QString& label)
{
    for (AdminActionButton* b : root->findChildren<AdminActionButton*>())
        if (b->label() == label)
            return b;
    return nullptr;
}

QStringList chipTexts(QWidget* root)
{
    QStringList texts;
    for (StatusChip* c : root->findChildren<StatusChip*>())
        texts << c->text();
    return texts;
}

// Clicks the confirming action of the dialog on top.
void confirmTop(Rig& rig)
{
    DialogCard* card = nullptr;
    QTRY_VERIFY((card = rig.topAs<DialogCard>()));
    QTest::mouseClick(card->actions().at(1), Qt::LeftButton);
}

// A logged request's body, as compact JSON.
std::string bodyOf(const Json& logged) { return Json::parse(logged["body"].get<std::string>()).dump(); }

FormDialog* waitForm(Rig& rig)
{
    FormDialog* form = nullptr;
    (void)QTest::qWaitFor([&] { return (form = rig.topAs<FormDialog>()) != nullptr; }, 5000);
    return form;
}
} // namespace

class TestTitleEditorIt : public QObject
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
    void init() { g_service->reset(); }

    void loadsBothRecords()
    {
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        QCOMPARE(editor->loader()->showing(), RecordLoaderView::Showing::content);
        QCOMPARE(g_service->requests("/api/v1/admin/titles/t01", "GET").size(), size_t(1));
        QCOMPARE(g_service->requests("/api/v1/titles/t01", "GET").size(), size_t(1));
        // No locked field: neither the panel nor the unlock button.
        QVERIFY(!editor->findChild<QWidget*>(QStringLiteral("lockedFields")));
        QVERIFY(!buttonLabelled(editor, QStringLiteral("باز کردن قفل")));
        QVERIFY(buttonLabelled(editor, QStringLiteral("پنهان کردن")));
        QVERIFY(chipTexts(editor).contains(QStringLiteral("در حال نمایش")));
        // t01's five versions and its trailer, then its source.
        QWidget* links = editor->findChild<QWidget*>(QStringLiteral("linksSection"));
        QVERIFY(links);
        QCOMPARE(links->findChildren<AdminListTile*>().size(), 5 + 1);
        QVERIFY(editor->findChild<QWidget*>(QStringLiteral("sourcesSection")));
    }

    void eitherRecordFailing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("admin record") << QStringLiteral("/api/v1/admin/titles/t01");
        QTest::newRow("public record") << QStringLiteral("/api/v1/titles/t01");
    }
    void eitherRecordFailing()
    {
        QFETCH(QString, path);
        g_service->script(Json{{"method", "GET"}, {"path", toStd(path)}, {"status", 500},
                               {"body", Json{{"error", Json{{"message", "خرابی سرور"}}}}}});
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        QCOMPARE(editor->loader()->showing(), RecordLoaderView::Showing::error);
        QVERIFY(!editor->findChild<QWidget*>(QStringLiteral("titleEditorView")));
    }

    void idIsOneEncodedSegment()
    {
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("a/b ?#"));
        QCOMPARE(editor->loader()->showing(), RecordLoaderView::Showing::error);
        QStringList paths;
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
        QTest::mouseClick(view->findChild<PrimaryButton*>(), Qt::LeftButton);
        FormDialog* form = waitForm(rig);
        QVERIFY(form);
        form->textInput(QStringLiteral("tagline"))->setText(QStringLiteral("شعار تازه"));
        form->submitFormDialog();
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
        QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleWithId(QStringLiteral("t01"))));
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        QTest::mouseClick(buttonLabelled(editor, QStringLiteral("پنهان کردن")), Qt::LeftButton);
        QTRY_COMPARE(rig.snack(), QStringLiteral("عنوان پنهان شد"));
        QVERIFY(!rig.cached(QStringLiteral("t01")));
        QTRY_VERIFY(chipTexts(editor).contains(QStringLiteral("پنهان")));
    }

    // The dialog opens on the title's genres; the ids go out in the order chosen.
    void genresInTheOrderChosen()
    {
        const Json record = Json::parse(g_service->call("GET", QStringLiteral("/api/v1/titles/t01")).body.toStdString());
        Json ids = Json::array();
        for (const Json& g : record["data"]["genres"])
            ids.push_back(g["id"]);
        QCOMPARE(ids.size(), size_t(2));
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        QTest::mouseClick(buttonLabelled(editor, QStringLiteral("ژانر‌ها")), Qt::LeftButton);
        DialogCard* card = nullptr;
        QTRY_VERIFY((card = rig.topAs<DialogCard>()) && !card->findChildren<ChipButton*>().isEmpty());
        auto chip = [&](const QString& label) -> ChipButton* {
            for (ChipButton* c : card->findChildren<ChipButton*>())
                if (c->label() == label)
                    return c;
            return nullptr;
        };
        QVERIFY(chip(QStringLiteral("درام"))->isSelected());
        QVERIFY(!chip(QStringLiteral("کمدی"))->isSelected());
        QTest::mouseClick(chip(QStringLiteral("کمدی")), Qt::LeftButton);
        QTest::mouseClick(chip(QStringLiteral("درام")), Qt::LeftButton);
        QVERIFY(chip(QStringLiteral("کمدی"))->isSelected());
        QTest::mouseClick(card->actions().at(1), Qt::LeftButton);
        QTRY_COMPARE(rig.snack(), QStringLiteral("انجام شد"));
        const Json puts = g_service->requests("/api/v1/admin/titles/t01/genres", "PUT");
        QCOMPARE(puts.size(), size_t(1));
        QCOMPARE(bodyOf(puts[0]), (Json{{"genre_ids", {ids[1], 2}}}).dump());
    }

    // A merge picks the target, asks, and closes the editor with the cache emptied.
    void mergeCloses()
    {
        Rig rig;
        QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleWithId(QStringLiteral("t03"))));
        QPointer<AdminTitleEditor> editor = rig.openEditor(QStringLiteral("t03"));
        QTest::mouseClick(buttonLabelled(editor, QStringLiteral("ادغام در…")), Qt::LeftButton);
        HoverCard* target = nullptr;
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
        if (fails)
            g_service->script(Json{{"method", "DELETE"}, {"path", "/api/v1/admin/titles/t02"}, {"status", 409},
                                   {"body", Json{{"error", Json{{"message", "این عنوان قفل است"}}}}}});
        Rig rig;
        QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleWithId(QStringLiteral("t02"))));
        QPointer<AdminTitleEditor> editor = rig.openEditor(QStringLiteral("t02"));
        QTest::mouseClick(buttonLabelled(editor, QStringLiteral("حذف")), Qt::LeftButton);
        confirmTop(rig);
        if (fails) {
            QTRY_COMPARE(rig.snack(), QStringLiteral("این عنوان قفل است"));
            QCOMPARE(rig.top(), editor.data());
            QVERIFY(rig.cached(QStringLiteral("t02")));
            return;
        }
        QTRY_VERIFY(!editor || rig.top() != editor.data());
        QCOMPARE(rig.snack(), QStringLiteral("حذف شد"));
        QVERIFY(!rig.cached(QStringLiteral("t02")));
        QCOMPARE(g_service->call("GET", QStringLiteral("/api/v1/titles/t02")).status, 404);
    }

    void addLinkAndDeleteEpisode()
    {
        Rig rig;
        AdminTitleEditor* editor = rig.openEditor(QStringLiteral("t01"));
        QTest::mouseClick(buttonLabelled(editor, QStringLiteral("افزودن لینک")), Qt::LeftButton);
        FormDialog* form = waitForm(rig);
        QVERIFY(form);
        form->textInput(QStringLiteral("url"))->setText(QStringLiteral("https://cdn.example/new.mp4"));
        form->submitFormDialog();
        QTRY_COMPARE(editor->findChild<QWidget*>(QStringLiteral("linksSection"))->findChildren<AdminListTile*>().size(), 7);
        const Json posts = g_service->requests("/api/v1/admin/titles/t01/links", "POST");
        QCOMPARE(bodyOf(posts[0]), (Json{{"url", "https://cdn.example/new.mp4"}, {"kind", "softsub"}}).dump());

        // A series' episode, deleted after the question.
        AdminTitleEditor* series = rig.openEditor(QStringLiteral("t12"));
        QWidget* episodes = series->findChild<QWidget*>(QStringLiteral("episodesSection"));
        const int before = int(episodes->findChildren<AdminListTile*>().size());
        QVERIFY(before > 0);
        ToolbarIconButton* remove = nullptr;
        for (ToolbarIconButton* b : episodes->findChildren<ToolbarIconButton*>())
            if (b->toolTip() == QStringLiteral("حذف") && !remove)
                remove = b;
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        confirmTop(rig);
        QTRY_COMPARE(series->findChild<QWidget*>(QStringLiteral("episodesSection"))->findChildren<AdminListTile*>().size(),
                     before - 1);
    }

    // The dashboard's titles card opens the titles list (its tiles share the same page, AdminPage::titles).
    void dashboardOpensTheList()
    {
        Rig rig;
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
        page->setQuery(QStringLiteral("Glass"));
        QTRY_VERIFY(!page->list()->state()->isLoading() && page->list()->rowCount() > 0);
        const Json searches = g_service->requests("/api/v1/search", "GET");
        QCOMPARE(searches.size(), size_t(2));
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

QTEST_MAIN(TestTitleEditorIt)
#include "tst_title_editor_it_service.moc"
