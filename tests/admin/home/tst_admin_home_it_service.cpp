// The home-page editor, genres and blog against the local service, signed in
// as staff: the section rows (known and unknown values, is_active missing),
// a delete through its question, the untouched edit of a section with
// values the form does not know, the items editor (buttons by position,
// moves, removal, picks, the PUT in display order, an empty section, a
// failed load and a failed save), the reload of the own home feed, the
// banner, genre and blog rows and their writes on the service.
#include "admin/blog/admin_blog_page.h"
#include "admin/genres/admin_genres_page.h"
#include "admin/home/admin_home_page.h"
#include "admin/home/home_actions.h"
#include "admin/home/home_banners_tab.h"
#include "admin/home/home_parts.h"
#include "admin/home/home_section_items_editor.h"
#include "admin/home/home_sections_tab.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_thumbnail.h"
#include "admin/kit/fact_line.h"
#include "kit/controls/notice_box.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/forms/form_dialog.h"
#include "kit/forms/form_text_input.h"
#include "kit/controls/hover_card.h"
#include "kit/layers/dialog_card.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/paged_list.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/text_view.h"
#include "support/outcome.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QtTest>

namespace {
// Shared by all tests: made in initTestCase, reset before each test and deleted in
// cleanupTestCase. The helpers below read its record of requests, so they work only between those
// two points.
ServiceFixture* g_service = nullptr;

using Rig = StaffWindow;

// Runs a task to its end from ordinary test code, turning the event loop for up to 8 seconds. An
// empty result means no value came in time, so for a Task<bool> the outcome false (it finished and
// failed) stays distinct from nullopt (it did not finish).
template <typename T>
std::optional<T> outcome(QCoro::Task<T> task)
{
    std::optional<T> result;
    // The task and the target are passed as parameters, not captured: a coroutine keeps its
    // parameters in its frame, while the captures of this temporary lambda would be gone after the
    // first suspension.
    [](QCoro::Task<T> t, std::optional<T>* out) -> QCoro::Task<> { *out = co_await std::move(t); }(std::move(task), &result);
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 8000))
        return std::nullopt;
    return result;
}

// `path` leaves out the "/api/v1" prefix, which is added here; the same holds for bodies().
int requestCount(const QString& method, const QString& path)
{
    return int(g_service->requests(QStringLiteral("/api/v1") + path, method).size());
}

// The JSON bodies of the matching requests, in the order the fixture returns them. Callers that
// read value(0) get a default Json when no request was made, so the comparison fails instead of
// indexing out of range; first() and last() need a request to exist.
QList<Json> bodies(const QString& method, const QString& path)
{
    QList<Json> out;
    for (const Json& r : g_service->requests(QStringLiteral("/api/v1") + path, method))
        out << parseJsonBytes(QByteArray::fromStdString(r.value("body", std::string())));
    return out;
}

// Status chips come first and fact lines after them, whatever their order on screen. Expected
// lists must follow that grouping.
QStringList chipTexts(QWidget* row)
{
    QStringList texts;
    for (StatusChip* chip : row->findChildren<StatusChip*>())
        texts << chip->text();
    for (FactLine* fact : row->findChildren<FactLine*>())
        texts << fact->text();
    return texts;
}

// Gives the first row with exactly this title, or null. Rows of another widget type or without a
// title view are passed over, so a null can also mean that the row is there but is not an
// AdminListTile.
AdminListTile* rowTitled(PagedList* list, const QString& title)
{
    for (int i = 0; i < list->rowCount(); ++i)
        if (auto* tile = qobject_cast<AdminListTile*>(list->rowAt(i)))
            if (tile->titleView() && tile->titleView()->text() == title)
                return tile;
    return nullptr;
}

// Finds an icon button by its tooltip, so the Persian tooltip texts are part of what these tests
// depend on. Null when the row has no such button.
ToolbarIconButton* buttonNamed(QWidget* row, const QString& tooltip)
{
    for (ToolbarIconButton* b : row->findChildren<ToolbarIconButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

Title pickedTitle(const char* id, const char* en)
{
    return readTitle(Json{{"id", id}, {"title_en", en}, {"kind", "movie"}});
}

// The left-to-right isolate and its closing mark. Raw Latin values, such as an unknown kind or a
// slug, are expected between the two in right-to-left rows.
const QChar kLri(0x2066);
const QChar kPdi(0x2069);
} // namespace

// Each test opens its own signed-in window through a local Rig; what they have in common is
// g_service alone. Pages load asynchronously, so a test waits for a row count or for items()
// before it touches any row.
class TestAdminHomeIt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        // A failure here keeps Qt Test from running the test functions, so none of them meets a
        // service that did not start.
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    // Runs before every test function and every data row, because the tests write to the shared
    // service. The working-copy test, for one, saves staff-picks as t17, t08, t06, t01, while the
    // failed-save test counts on finding t03, t08, t17, t06.
    void init() { g_service->reset(); }

    void sectionRows()
    {
        Rig rig;
        auto* page = rig.open(new AdminHomePage(rig.state.get()));
        auto* tab = qobject_cast<HomeSectionsTab*>(page->tabView(0));
        QVERIFY(tab);
        QVERIFY(!page->tabView(1));   // built when first shown
        QVERIFY(QTest::qWaitFor([&] { return tab->list()->rowCount() == 11; }, 5000));
        AdminListTile* known = rowTitled(tab->list(), QStringLiteral("برترین امتیاز‌ها"));
        QVERIFY(known);
        // The chip with the state comes first, then the facts: kind, layout and position, with the
        // known kind and layout translated.
        QCOMPARE(chipTexts(known), (QStringList{QStringLiteral("فعال"), QStringLiteral("بالاترین امتیاز"),
                                                QStringLiteral("پوستر"), QStringLiteral("ترتیب ۲")}));
        AdminListTile* unknown = rowTitled(tab->list(), QStringLiteral("ویترین انیمه"));
        QVERIFY(unknown);
        // A kind or layout without a translation is shown as the raw value in isolates, so staff
        // can still see what the service holds.
        QCOMPARE(chipTexts(unknown), (QStringList{QStringLiteral("پنهان"), kLri + QStringLiteral("seasonal") + kPdi,
                                                  kLri + QStringLiteral("spotlight") + kPdi,
                                                  QStringLiteral("ترتیب ۲۰")}));
        // is_active missing: hidden.
        QWidget* bare = buildSectionRow(rig.page, Json{{"id", "x"}, {"title", "بی‌وضعیت"}, {"kind", "new"}}, [] {});
        // The state is the first chip of a row, which is why first() is enough. A missing
        // is_active must not read as active.
        QCOMPARE(bare->findChildren<StatusChip*>().first()->text(), QStringLiteral("پنهان"));
        delete bare;
    }

    void deleteSectionAsks()
    {
        Rig rig;
        auto* page = rig.open(new AdminHomePage(rig.state.get()));
        auto* tab = qobject_cast<HomeSectionsTab*>(page->tabView(0));
        QVERIFY(QTest::qWaitFor([&] { return tab->list()->rowCount() == 11; }, 5000));
        AdminListTile* row = rowTitled(tab->list(), QStringLiteral("تازه‌ها"));
        QVERIFY(row);
        QTest::mouseClick(buttonNamed(row, QStringLiteral("حذف")), Qt::LeftButton);
        // The delete button opens a question first; the section goes once the dialog's second
        // action is clicked.
        QVERIFY(rig.waitDialog(QStringLiteral("این بخش حذف شود؟")));
        // Picked by position: index 1 is the action that confirms. Reordering the dialog's actions
        // would make this click do something else.
        QTest::mouseClick(rig.dialog()->actions().at(1), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return tab->list()->rowCount() == 10; }, 5000));
        // The last part of the path is the section's id, which happens to be "new". Exactly one
        // DELETE may be sent for one confirmation.
        QCOMPARE(requestCount(QStringLiteral("DELETE"), QStringLiteral("/admin/home/sections/new")), 1);
    }

    void untouchedEditKeepsUnknownValues()
    {
        Rig rig;
        // "seasonal" and "spotlight" stand for values the form has no choice for; the empty
        // genre_slug and the false is_active check that blank and false values survive as well.
        Json anime{{"id", "hs-anime"}, {"key", "anime-spotlight"}, {"title", "ویترین انیمه"}, {"kind", "seasonal"},
                   {"layout", "spotlight"}, {"kind_filter", "anime"}, {"genre_slug", ""}, {"item_limit", 6},
                   {"position", 20}, {"is_active", false}};
        // The task stays pending while the dialog is open, so it is kept here and finished only
        // after the submit.
        auto task = showSectionForm(rig.page, rig.refresh(), anime);
        QVERIFY(rig.waitDialog(QStringLiteral("ویرایش بخش")));
        qobject_cast<FormDialog*>(rig.dialog())->submitFormDialog();
        QVERIFY(finish(task));
        // The caller's refresh runs once per successful save, which is how the list behind the
        // dialog learns of the change.
        QCOMPARE(rig.refreshed, 1);
        // The PATCH must carry every field as it came, except the id, which is already in the
        // path. If the form replaced an unknown kind with one of its own choices, saving without a
        // change would silently alter the section.
        Json expected = anime;
        expected.erase("id");
        QCOMPARE(bodies(QStringLiteral("PATCH"), QStringLiteral("/admin/home/sections/hs-anime")).value(0), expected);
    }

    void itemsEditorWorkingCopy()
    {
        Rig rig;
        auto* editor = rig.open(new HomeSectionItemsEditor(rig.state.get(), Json("staff-picks"), QStringLiteral("انتخاب سردبیر")));
        // The order matters: the first pick is already in the section and must be refused, the
        // second is new and must be added.
        QList<Title> picks{pickedTitle("t08", "Already there"), pickedTitle("t01", "The Glass Orchard")};
        // Takes the place of the title dialog and hands out the prepared picks one by one, then
        // nullopt. It holds `picks` by reference, so the list has to outlive each addPickedTitle
        // call.
        editor->setPicker([&picks](QWidget*) -> QCoro::Task<std::optional<Title>> {
            std::optional<Title> next;
            if (!picks.isEmpty())
                next = picks.takeFirst();
            co_return next;
        });
        // items() is empty until the load has answered; an empty section has a value holding no
        // items.
        QVERIFY(QTest::qWaitFor([&] { return editor->items().has_value(); }, 5000));
        QCOMPARE(sectionItemIds(*editor->items()), (QStringList{"t03", "t08", "t17", "t06"}));
        // Looks the rows up anew on each call, since adding, moving or removing an item changes
        // them and a pointer kept from before could be stale.
        auto rows = [&] { return editor->bodyView()->findChildren<AdminListTile*>(QStringLiteral("sectionItemRow")); };
        QCOMPARE(rows().size(), 4);
        // The end rows lack the button that would move them out of the list: no "up" on the first,
        // no "down" on the last.
        QVERIFY(!rows().first()->findChild<QWidget*>(QStringLiteral("moveUp")));
        QVERIFY(rows().first()->findChild<QWidget*>(QStringLiteral("moveDown")));
        QVERIFY(rows().last()->findChild<QWidget*>(QStringLiteral("moveUp")));
        QVERIFY(!rows().last()->findChild<QWidget*>(QStringLiteral("moveDown")));

        auto pick = editor->addPickedTitle();
        QVERIFY(finish(pick));
        QCOMPARE(editor->items()->size(), size_t(4));   // t08 is already listed
        auto pick2 = editor->addPickedTitle();
        QVERIFY(finish(pick2));
        // A new title goes to the end, with its English name as the label.
        QCOMPARE(editor->items()->back(), (SectionItem{"t01", "The Glass Orchard"}));
        // Positions are shown from one and in Persian digits, so index 4 reads "۵".
        QCOMPARE(rows().last()->findChild<PositionBadge*>()->text(), QStringLiteral("۵"));

        // The third row up (by its button), then the first one out: nothing is sent.
        QTest::mouseClick(rows().at(2)->findChild<QWidget*>(QStringLiteral("moveUp")), Qt::LeftButton);
        QTest::mouseClick(rows().at(0)->findChild<QWidget*>(QStringLiteral("takeOut")), Qt::LeftButton);
        // From t03, t08, t17, t06, t01, moving index 2 up gives t03, t17, t08, t06, t01; taking
        // out index 0 then leaves these four.
        QCOMPARE(sectionItemIds(*editor->items()), (QStringList{"t17", "t08", "t06", "t01"}));
        QCOMPARE(requestCount(QStringLiteral("PUT"), QStringLiteral("/admin/home/sections/staff-picks/items")), 0);

        // Only now does the working copy leave the editor. Comparing with optional true rules out
        // both a refused save and a timeout.
        QCOMPARE(outcome(editor->saveItems()), std::optional<bool>(true));
        QCOMPARE(bodies(QStringLiteral("PUT"), QStringLiteral("/admin/home/sections/staff-picks/items")).value(0),
                 (Json{{"title_ids", {"t17", "t08", "t06", "t01"}}}));
        // No reload afterwards; the viewers' feed follows.
        QCOMPARE(requestCount(QStringLiteral("GET"), QStringLiteral("/admin/home/sections/staff-picks/items")), 1);
        // Asks the service directly for the viewers' feed, so the check rests on what was stored
        // and not on the editor's own copy.
        const ServiceFixture::Reply home = g_service->call("GET", QStringLiteral("/api/v1/home"));
        const Json feed = parseJsonBytes(home.body);
        QStringList feedIds;
        // The feed holds other sections too, so the one that was edited is picked by its key.
        for (const Json& s : feed["data"]["sections"])
            if (s["key"] == "staff-picks")
                for (const Json& t : s["items"])
                    feedIds << fromStd(t["id"].get<std::string>());
        QCOMPARE(feedIds, (QStringList{"t17", "t08", "t06", "t01"}));
    }

    void emptySection()
    {
        Rig rig;
        auto* editor = rig.open(new HomeSectionItemsEditor(rig.state.get(), Json("trending"), QStringLiteral("داغ")));
        // Waits for a value, not for items: without this a section still loading could not be told
        // from an empty one.
        QVERIFY(QTest::qWaitFor([&] { return editor->items().has_value(); }, 5000));
        QVERIFY(editor->items()->empty());
        QVERIFY(editor->bodyView()->findChild<EmptyState*>());
        QCOMPARE(editor->bodyView()->findChild<FactLine*>(QStringLiteral("itemCount"))->text(), QStringLiteral("۰ عنوان"));
        // An empty list may be saved. The body must then hold title_ids as an empty array, which
        // says "no titles", and not leave the key out.
        QCOMPARE(outcome(editor->saveItems()), std::optional<bool>(true));
        QCOMPARE(bodies(QStringLiteral("PUT"), QStringLiteral("/admin/home/sections/trending/items")).value(0),
                 (Json{{"title_ids", Json::array()}}));
    }

    // An empty row of a kind the service fills says so, not that the row is empty.
    void emptyRowTheServiceFills_data()
    {
        // Every row opens the same empty "trending" section and only the kind passed to the editor
        // differs. The text therefore has to follow the kind, not the section's id.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("trending") << "trending" << HomeText::filledByService;
        QTest::newRow("editorial") << "editorial" << HomeText::emptyRow;
        // Without a known kind the editor falls back to the plain empty text and makes no claim
        // about the service.
        QTest::newRow("no kind") << "" << HomeText::emptyRow;
    }
    void emptyRowTheServiceFills()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        Rig rig;
        auto* editor = new HomeSectionItemsEditor(rig.state.get(), Json("trending"), QStringLiteral("داغ"));
        // Set before the editor is opened, so the kind is in place when the empty view is first
        // built.
        editor->setSectionKind(kind);
        rig.open(editor);
        QVERIFY(QTest::qWaitFor([&] { return editor->items().has_value(); }, 5000));
        auto* empty = editor->bodyView()->findChild<EmptyState*>();
        QVERIFY(empty);
        QCOMPARE(empty->title(), title);
        if (kind == QLatin1String("trending"))
            QVERIFY(empty->body().contains(QStringLiteral("پرطرفدار روز")));
    }

    void failedLoadShowsOnlyTheBanner()
    {
        // Scripted before the editor opens, because its first load is the request that has to
        // fail.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/admin/home/sections/staff-picks/items"},
                               {"status", 500}, {"body", Json{{"error", Json{{"message", "خرابی سرویس"}}}}}});
        Rig rig;
        auto* editor = rig.open(new HomeSectionItemsEditor(rig.state.get(), Json("staff-picks"), QStringLiteral("انتخاب")));
        QVERIFY(QTest::qWaitFor([&] { return editor->error().has_value(); }, 5000));
        // The text is the message inside the reply's "error" object, not a general one for status
        // 500.
        QCOMPARE(*editor->error(), QStringLiteral("خرابی سرویس"));
        QVERIFY(editor->bodyView()->findChild<ErrorBanner*>());
        // A failed load must not look like an empty section: saving one of those sends an empty
        // title_ids, which would here replace a list that staff never saw.
        QVERIFY(!editor->bodyView()->findChild<PrimaryButton*>());
        QVERIFY(!editor->items());
    }

    void failedSaveKeepsTheList()
    {
        Rig rig;
        auto* editor = rig.open(new HomeSectionItemsEditor(rig.state.get(), Json("staff-picks"), QStringLiteral("انتخاب")));
        QVERIFY(QTest::qWaitFor([&] { return editor->items().has_value(); }, 5000));
        // Moves index 3 one place up: t03, t08, t17, t06 becomes t03, t08, t06, t17. This gives
        // the save an unsaved change that could be lost.
        editor->moveItem(3, -1);
        // A copy, not a reference, so that it still shows the earlier state if the failed save
        // alters the editor's list.
        const std::vector<SectionItem> before = *editor->items();
        // Scripted after the load and for PUT alone. It answers one request: the second save below
        // reaches the service's normal reply.
        g_service->script(Json{{"method", "PUT"}, {"path", "/api/v1/admin/home/sections/staff-picks/items"},
                               {"status", 422}, {"body", Json{{"error", Json{{"message", "ترتیب نامعتبر"}}}}}});
        QCOMPARE(outcome(editor->saveItems()), std::optional<bool>(false));
        QCOMPARE(*editor->items(), before);
        QCOMPARE(outcome(editor->saveItems()), std::optional<bool>(true));   // and can save again
        // last() takes the body of the retry, which must still carry the move made before the
        // failure.
        QCOMPARE(bodies(QStringLiteral("PUT"), QStringLiteral("/admin/home/sections/staff-picks/items")).last(),
                 (Json{{"title_ids", {"t03", "t08", "t06", "t17"}}}));
    }

    void newSectionReachesTheOwnHomeFeed()
    {
        Rig rig;
        auto* page = rig.open(new AdminHomePage(rig.state.get()));
        // Called without a section, the same form creates one: it sends a POST to the collection
        // instead of a PATCH to an id.
        auto task = showSectionForm(page, rig.refresh());
        QVERIFY(rig.waitDialog(QStringLiteral("بخش جدید")));
        auto* form = qobject_cast<FormDialog*>(rig.dialog());
        form->textInput(QStringLiteral("key"))->setText(QStringLiteral("fresh"));
        form->textInput(QStringLiteral("title"))->setText(QStringLiteral("ردیف تازه"));
        form->submitFormDialog();
        QVERIFY(finish(task));
        // Only key and title were typed; kind, layout, limit, position and state are the form's
        // starting values. Fields left blank, such as genre_slug, are not sent at all.
        QCOMPARE(bodies(QStringLiteral("POST"), QStringLiteral("/admin/home/sections")).value(0),
                 (Json{{"key", "fresh"}, {"title", "ردیف تازه"}, {"kind", "latest"}, {"layout", "poster"},
                       {"item_limit", 12}, {"position", 0}, {"is_active", true}}));
        // Counted before the click, since the feed may have been loaded already; what matters is
        // that the click adds exactly one load.
        const int homeLoads = requestCount(QStringLiteral("GET"), QStringLiteral("/home"));
        QTest::mouseClick(page->reloadHomeButton(), Qt::LeftButton);
        // Looks in the state the whole window shares, not in the editor page, because that is
        // where the home view's sections come from.
        QVERIFY(QTest::qWaitFor([&] {
            for (const HomeSection& s : rig.state->homeFeed().sections)
                if (s.title == QStringLiteral("ردیف تازه"))
                    return true;
            return false;
        }, 5000));
        QCOMPARE(requestCount(QStringLiteral("GET"), QStringLiteral("/home")), homeLoads + 1);
    }

    void bannerRowsAndForTitle()
    {
        Rig rig;
        auto* page = rig.open(new AdminHomePage(rig.state.get()));
        // Has to precede tabView(1), which gives null until the banners tab has been shown once.
        page->showTab(1);
        auto* tab = qobject_cast<HomeBannersTab*>(page->tabView(1));
        QVERIFY(tab);
        QVERIFY(QTest::qWaitFor([&] { return tab->list()->rowCount() == 5; }, 5000));
        AdminListTile* nowruz = rowTitled(tab->list(), QStringLiteral("جشنواره‌ی نوروزی"));
        QVERIFY(nowruz);
        QCOMPARE(chipTexts(nowruz), (QStringList{QStringLiteral("پنهان"), QStringLiteral("ترتیب ۹")}));
        // The meta line gives the banner's period as "از … تا …"; the dates themselves are left
        // unchecked.
        QVERIFY(nowruz->metaView()->text().startsWith(QStringLiteral("از ")));
        QVERIFY(nowruz->metaView()->text().contains(QStringLiteral("تا ")));
        auto* thumb = nowruz->findChild<AdminThumbnail*>();
        QVERIFY(thumb);
        QCOMPARE(thumb->size(), QSize(HomeBannersTab::kThumbWidth, HomeBannersTab::kThumbHeight));

        // A banner for a picked title whose English name is empty: the image is still asked for.
        auto task = bannerForTitle(rig.page, rig.refresh(), [](QString) -> QCoro::Task<TitlePage> {
            // Answers every query with the same single title, so the picker shows one result and
            // no search text is needed.
            TitlePage p;
            p.items << readTitle(Json{{"id", "t05"}, {"title_en", ""}, {"title_fa", "سایه‌ها"}, {"kind", "series"}});
            p.total = 1;
            co_return p;
        });
        QVERIFY(rig.waitDialog(QStringLiteral("انتخاب عنوان")));
        // The results arrive after the dialog is already open, so clicking without this wait could
        // find no card.
        QVERIFY(QTest::qWaitFor([&] { return !rig.dialog()->findChildren<HoverCard*>().isEmpty(); }, 5000));
        QTest::mouseClick(rig.dialog()->findChildren<HoverCard*>().first(), Qt::LeftButton);
        // Picking a title leads from the first dialog to a second one, so rig.dialog() has to be
        // read again here.
        QVERIFY(rig.waitDialog(QStringLiteral("بنر جدید")));
        auto* form = qobject_cast<FormDialog*>(rig.dialog());
        // With the English name empty the headline falls back to the Persian one, and the title's
        // id is filled in too.
        QCOMPARE(form->textInput(QStringLiteral("headline"))->text(), QStringLiteral("سایه‌ها"));
        QCOMPARE(form->textInput(QStringLiteral("title_id"))->text(), QStringLiteral("t05"));
        form->submitFormDialog();
        // The picked title brought no image, so the first submit is stopped in the form with the
        // field's name in the message. The dialog stays open, and the same form can be completed
        // and sent.
        QCOMPARE(form->error(), std::optional<QString>(QStringLiteral("«نشانی تصویر» الزامی است.")));
        form->textInput(QStringLiteral("image_url"))->setText(QStringLiteral("/api/v1/image?ref=banner-t05"));
        form->submitFormDialog();
        // The task ends only after both dialogs are done, so it can be waited for only after the
        // second submit.
        QVERIFY(finish(task));
        QCOMPARE(rig.refreshed, 1);
        // One request is expected in spite of two submits, with the refused one leaving no trace
        // at index 0.
        QCOMPARE(bodies(QStringLiteral("POST"), QStringLiteral("/admin/home/banners")).value(0),
                 (Json{{"headline", "سایه‌ها"}, {"image_url", "/api/v1/image?ref=banner-t05"}, {"title_id", "t05"},
                       {"position", 0}, {"is_active", true}}));
    }

    void genresPage()
    {
        Rig rig;
        auto* page = rig.open(new AdminGenresPage(rig.state.get()));
        QVERIFY(QTest::qWaitFor([&] { return page->list()->rowCount() == 17; }, 5000));
        AdminListTile* western = rowTitled(page->list(), QStringLiteral("وسترن"));
        QVERIFY(western);
        // The English name is wrapped in a first-strong isolate, unlike the slug below, which is
        // forced left to right.
        QCOMPARE(western->metaView()->text(), QChar(0x2068) + QStringLiteral("Western") + QChar(0x2069));
        AdminListTile* drama = rowTitled(page->list(), QStringLiteral("درام"));
        QVERIFY(drama);
        // This genre has no English name; a row without the meta line and one with an empty line
        // are both accepted.
        QVERIFY(!drama->metaView() || drama->metaView()->text().isEmpty());
        QVERIFY(chipTexts(drama).contains(kLri + QStringLiteral("drama") + kPdi));

        QTest::mouseClick(buttonNamed(western, QStringLiteral("حذف")), Qt::LeftButton);
        QVERIFY(rig.waitDialog(QStringLiteral("ژانر «وسترن» حذف شود؟")));
        QTest::mouseClick(rig.dialog()->actions().at(1), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page->list()->rowCount() == 16; }, 5000));
        // The genre is addressed by its id, 16, and not by its slug.
        QCOMPARE(requestCount(QStringLiteral("DELETE"), QStringLiteral("/admin/genres/16")), 1);
    }

    void blogPageAndEdit()
    {
        Rig rig;
        auto* page = rig.open(new AdminBlogPage(rig.state.get()));
        QVERIFY(QTest::qWaitFor([&] { return page->list()->rowCount() == 3; }, 5000));
        // Index 0 is the page's first load, before any edit causes another. The query values are
        // text, hence the comparison with "0" and "30".
        const Json query = g_service->requests(QStringLiteral("/api/v1/admin/blog"), QStringLiteral("GET"))[0]["query"];
        QCOMPARE(query.value("offset", ""), std::string("0"));
        QCOMPARE(query.value("limit", ""), std::string("30"));
        AdminListTile* draft = rowTitled(page->list(), QStringLiteral("راهنمای زیرنویس‌ها"));
        QVERIFY(draft);
        QVERIFY(chipTexts(draft).contains(QStringLiteral("پیش‌نویس")));
        // A post without a cover gets an icon where the covered post below has its thumbnail.
        QVERIFY(draft->findChild<IconBadge*>());
        AdminListTile* covered = rowTitled(page->list(), QStringLiteral("فهرست زمستانی کوروان"));
        QVERIFY(covered->findChild<AdminThumbnail*>());

        // A tap edits; an untouched edit posts the slug first and keeps the post.
        QTest::mouseClick(draft->card(), Qt::LeftButton);
        QVERIFY(rig.waitDialog(QStringLiteral("ویرایش مقاله")));
        qobject_cast<FormDialog*>(rig.dialog())->submitFormDialog();
        // The page started this edit itself, so there is no task to finish; the recorded POST is
        // the sign that the save went out.
        QVERIFY(QTest::qWaitFor([&] { return !bodies(QStringLiteral("POST"), QStringLiteral("/admin/blog")).isEmpty(); }, 5000));
        const Json sent = bodies(QStringLiteral("POST"), QStringLiteral("/admin/blog")).first();
        // Comparing the dumped text makes the order of the keys count as well. "publish" must stay
        // false, or opening and saving a draft would publish it.
        QCOMPARE(sent.dump(), (Json{{"slug", "subtitle-guide"}, {"title", "راهنمای زیرنویس‌ها"},
                                    {"body", "زیرنویس را از تنظیمات پخش‌کننده انتخاب کنید."}, {"tags", {"راهنما"}},
                                    {"publish", false}}).dump());
        // One GET came from opening the page; the second shows that the list is loaded again after
        // the save.
        QVERIFY(QTest::qWaitFor([&] {
            return requestCount(QStringLiteral("GET"), QStringLiteral("/admin/blog")) == 2;
        }, 5000));
    }
};

QTEST_MAIN(TestAdminHomeIt)
#include "tst_admin_home_it_service.moc"
