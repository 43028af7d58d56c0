// The library tab against the local service: chip counts signed in and out,
// the reaction shelves' sign-in prompt and paged grids with the totals they
// report, the history rows updated in place, and clearing the history.
#include "core/chrome/tab.h"
#include "core/models/models_json.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/primary_button.h"
#include "kit/layers/dialog_card.h"
#include "kit/lists/empty_state.h"
#include "kit/media/paged_title_grid.h"
#include "kit/media/staggered_grid.h"
#include "library/history/history_list.h"
#include "library/history/history_row.h"
#include "library/library_page.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"
#include "core/state/library_store.h"
#include "core/state/progress_store.h"

#include <QPushButton>
#include <QtTest>

namespace {
// The tests check request counts and empty logs on this one service, so they rely on init()
// resetting it before each function and data row.
ServiceFixture* g_service = nullptr;
using Shelf = LibraryPage::Shelf;

Title demoTitle(const char* id, MediaType kind = MediaType::movie)
{
    Title t = titleStub(QString::fromLatin1(id));
    t.titleEn = QStringLiteral("Title ") + t.id;
    t.kind = kind;
    return t;
}

LibraryPage* openLibrary(SignedInWindow& rig)
{
    // The controller belongs to the window and not to the page, which only receives the pointer.
    // The second argument is a callback that these tests leave empty.
    auto* controller = new ScrollController(rig.window.get());
    return rig.open(new LibraryPage(controller, [] {}));
}

// Null means that the top route is not a dialog, so the same helper serves to wait for a dialog to
// open and for it to close.
DialogCard* dialogOf(SignedInWindow& rig)
{
    Route* top = rig.navigator->topRoute();
    return top ? qobject_cast<DialogCard*>(top->page()) : nullptr;
}

// An empty result covers both a page with no content yet and content without an empty state.
QString emptyTitle(const LibraryPage* page)
{
    auto* empty = page->content() ? page->content()->findChild<EmptyState*>() : nullptr;
    return empty ? empty->title() : QString();
}

// The query of the last request to the path, as "offset/limit".
QString lastPageQuery(const char* path)
{
    // The last entry is the newest request. A first page of 24 reads "0/24"; if nothing was asked
    // for, the result is empty.
    const Json log = g_service->requests(QString::fromLatin1(path), QStringLiteral("GET"));
    if (log.empty())
        return QString();
    const Json& q = log.back()["query"];
    return QString::fromStdString(q.value("offset", "") + "/" + q.value("limit", ""));
}

// The page always holds one title whatever the total says. A total of 57 thus shows whether a chip
// takes its count from the total or from the rows loaded.
void scriptReactionPage(const char* kind, int total)
{
    g_service->script(Json{{"method", "GET"},
                           {"path", std::string("/api/v1/me/reactions/") + kind},
                           {"body", {{"data", {{"items", Json::array({{{"id", "t03"}, {"title_en", "Three"}}})},
                                               {"total", total}}}}}});
}
} // namespace

class TestLibraryPage : public QObject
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

    void signedOutShowsLocalCountsAndPrompts()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        AppState& s = *rig.state;
        s.library().applyMyList(demoTitle("t05"), true);
        s.library().applyMyList(demoTitle("t06"), true);
        // This title is also in my list: the two shelves count independently, giving 2 for my list
        // and 1 for the history.
        s.progress().recordProgress(demoTitle("t05"), 0, 0, 30000, 100000);
        LibraryPage* page = openLibrary(rig);
        QTRY_VERIFY(page->myListGrid());
        QCOMPARE(page->myListGrid()->titles().size(), 2);
        QCOMPARE(page->chipCount(Shelf::myList), std::optional<int>(2));
        QCOMPARE(page->chipCount(Shelf::history), std::optional<int>(1));
        // No value is not the same as 0: the reaction counts are unknown while signed out, whereas
        // the two local shelves have real counts.
        QCOMPARE(page->chipCount(Shelf::liked), std::nullopt);
        QCOMPARE(page->chipCount(Shelf::watchLater), std::nullopt);

        for (Shelf shelf : {Shelf::watchLater, Shelf::liked}) {
            page->chooseShelf(shelf);
            QCOMPARE(emptyTitle(page), QStringLiteral("برای دیدن این فهرست وارد شوید"));
            QVERIFY(!page->reactionGrid());
        }
        // The prompts must come without asking the service at all, so the log for this path has to
        // be empty.
        QVERIFY(g_service->requests(QStringLiteral("/api/v1/me/reactions/like")).empty());

        // My list changes the shown grid in place.
        page->chooseShelf(Shelf::myList);
        StaggeredGrid* grid = page->myListGrid();
        s.library().applyMyList(demoTitle("t07"), true);
        // The same pointer proves that the grid was updated and not rebuilt. The title added last
        // comes first.
        QCOMPARE(page->myListGrid(), grid);
        QCOMPARE(grid->titles().first().id, QStringLiteral("t07"));
        QCOMPARE(page->chipCount(Shelf::myList), std::optional<int>(3));
    }

    void reactionGridsReportTheirTotals()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1280, 800));
        LibraryPage* page = openLibrary(rig);
        // This is scripted once the window is signed in and the library is open, so that it is the
        // shelf's own load that gets the total of 57.
        scriptReactionPage("like", 57);
        page->chooseShelf(Shelf::liked);
        QTRY_VERIFY(page->reactionGrid() && !page->reactionGrid()->isLoading());
        QCOMPARE(lastPageQuery("/api/v1/me/reactions/like"), QStringLiteral("0/24"));
        QCOMPARE(page->chipCount(Shelf::liked), std::optional<int>(57));
        // A reaction shelf that has not been opened yet reports no count, even though another one
        // already has its total.
        QCOMPARE(page->chipCount(Shelf::watchLater), std::nullopt);

        // The other reaction shelf starts its own list; the stored total stays.
        page->chooseShelf(Shelf::watchLater);
        QTRY_VERIFY(page->reactionGrid() && !page->reactionGrid()->isLoading());
        QCOMPARE(page->reactionGrid()->titles().first().id, QStringLiteral("t12")); // the viewer's bookmark
        QCOMPARE(page->chipCount(Shelf::watchLater), std::optional<int>(1));
        QCOMPARE(page->chipCount(Shelf::liked), std::optional<int>(57));

        // Back on the liked shelf a new list loads from the first page and its total replaces the old one.
        page->chooseShelf(Shelf::liked);
        QTRY_VERIFY(page->reactionGrid() && !page->reactionGrid()->isLoading());
        QCOMPARE(int(g_service->requests(QStringLiteral("/api/v1/me/reactions/like"), QStringLiteral("GET")).size()),
                 2 + 1); // the sign-in synchronisation's, then the two grids'
        // This load gets the service's own answer, whose total is 1. The chip must follow it down
        // from 57 and not keep the larger number.
        QCOMPARE(page->chipCount(Shelf::liked), std::optional<int>(1));

        // Signed out: no reaction counts, the prompt in place of the grid.
        QCoro::waitFor(rig.state->signOut());
        // The liked shelf is still the chosen one. Signing out alone must swap its grid for the
        // prompt, without another call to chooseShelf().
        QCOMPARE(page->chipCount(Shelf::liked), std::nullopt);
        QCOMPARE(emptyTitle(page), QStringLiteral("برای دیدن این فهرست وارد شوید"));
    }

    void historyRowsFollowTheProgress()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        AppState& s = *rig.state;
        const Title film = demoTitle("t05");
        const Title show = demoTitle("t09", MediaType::series);
        s.progress().recordProgress(film, 0, 0, 30000, 100000);
        // The series is reported after the film and so heads the list; the film moves to the front
        // below when it is reported again.
        s.progress().recordProgress(show, 1, 3, 50000, 100000);
        LibraryPage* page = openLibrary(rig);
        page->chooseShelf(Shelf::history);
        QTRY_VERIFY(page->historyList() && page->historyList()->builtRowCount() == 2);
        HistoryList* list = page->historyList();
        QCOMPARE(list->entries().first().media.id, show.id);
        // The guarded pointer serves two checks: that a new report keeps this very row, and later
        // that the row has really been destroyed.
        QPointer<HistoryRow> row = list->rowFor(film.id);
        QVERIFY(row->texts().hasContinue);

        // A new report updates the same row in place.
        s.progress().recordProgress(film, 0, 0, 95000, 100000);
        QCOMPARE(page->historyList(), list);
        QCOMPARE(list->rowFor(film.id), row.data());
        // The row offered to continue at 30000 of 100000. At 95000 of 100000 it no longer does,
        // although the title stays in the history.
        QVERIFY(!row->texts().hasContinue);
        QCOMPARE(list->entries().first().media.id, film.id);

        // Its remove button forgets the title.
        row->removeButton()->activate();
        QVERIFY(!s.progress().progressFor(film));
        // The store forgets the title at once, but the row may be destroyed a little later, so
        // only this check waits.
        QTRY_VERIFY(!row);
        QCOMPARE(list->entries().size(), 1);
        QCOMPARE(page->chipCount(Shelf::history), std::optional<int>(1));
    }

    void clearingTheHistory_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out: nothing sent") << false;
        QTest::newRow("signed in: DELETE /me/progress") << true;
    }
    void clearingTheHistory()
    {
        QFETCH(bool, signedIn);
        SignedInWindow rig(signedIn ? "viewer" : nullptr, "viewer-pass-1", QSize(1280, 800));
        AppState& s = *rig.state;
        // With a minute between pushes, the second report below stays waiting for the whole test.
        // A short interval could send it before the history is cleared.
        s.progress().setPushIntervalMs(60000);
        const Title film = demoTitle("t05");
        s.library().rememberRecent(film);
        s.library().applyMyList(film, true);
        s.progress().recordProgress(film, 0, 0, 30000, 100000);
        s.progress().recordProgress(film, 0, 0, 40000, 100000); // a throttled push waits
        // Only a signed-in viewer has anything to push, so signed out no timer may exist for the
        // title.
        QCOMPARE(s.progress().progressTimers().contains(film.id), signedIn);
        LibraryPage* page = openLibrary(rig);
        page->chooseShelf(Shelf::history);
        auto* clear = page->content()->findChild<ChipButton*>(QStringLiteral("clearHistory"));
        QVERIFY(clear);

        // Cancelled: nothing goes.
        clear->activate();
        QTRY_VERIFY(dialogOf(rig));
        QCOMPARE(dialogOf(rig)->title(), QStringLiteral("کل تاریخچه\u200Cی تماشا پاک شود؟"));
        // The dialog's first action cancels and its second confirms. They are of different
        // classes, hence the different casts.
        qobject_cast<QPushButton*>(dialogOf(rig)->actions()[0])->click();
        QTRY_VERIFY(!dialogOf(rig));
        QVERIFY(s.progress().progressFor(film));

        clear->activate();
        QTRY_VERIFY(dialogOf(rig));
        auto* confirm = qobject_cast<PrimaryButton*>(dialogOf(rig)->actions()[1]);
        QCOMPARE(confirm->label(), QStringLiteral("پاک کن"));
        confirm->activate();
        QTRY_VERIFY(s.progress().entries().isEmpty());
        // Clearing must also drop the waiting push. If its timer stayed, it could later report a
        // title the viewer has just removed.
        QVERIFY(s.progress().progressTimers().isEmpty());
        // Only the watch progress goes: the recent titles and my list keep the same film.
        QCOMPARE(s.library().recent().keys(), QStringList({film.id}));
        QVERIFY(s.library().isInMyList(film));
        QCOMPARE(emptyTitle(page), QStringLiteral("هنوز چیزی ندیده\u200Cاید"));
        // The history is a local shelf, so once emptied it counts 0 and does not lose its count as
        // the reaction shelves do.
        QCOMPARE(page->chipCount(Shelf::history), std::optional<int>(0));
        // The pause lets the signed-in request arrive and gives a wrong signed-out one, or a
        // second DELETE, time to appear in the log.
        QTest::qWait(200);
        QCOMPARE(int(g_service->requests(QStringLiteral("/api/v1/me/progress"), QStringLiteral("DELETE")).size()),
                 signedIn ? 1 : 0);
    }
};

QTEST_MAIN(TestLibraryPage)
#include "tst_library_page_it_service.moc"
