// The title page against the local service: every way of opening it with the
// exact requests it sends, in order (a link banner with and without a link,
// cached details, a summary, a stub that loads and one that fails, a title
// without an id); a season that a reload removes; the audio choice kept in
// the player preferences; what the rows, the versions sheet and the play
// button hand to the player; the my-list toggle, Escape and the top bar's tabs.
#include "catalogue/title/comments/comments_section.h"
#include "catalogue/title/episodes/episode_list.h"
#include "catalogue/title/episodes/episodes_section.h"
#include "catalogue/title/open_title_page.h"
#include "catalogue/title/title_detail_table.h"
#include "catalogue/title/title_header.h"
#include "catalogue/title/title_screen.h"
#include "catalogue/title/episodes/episode_texts.h"
#include "catalogue/title/title_texts.h"
#include "catalogue/title/versions_sheet.h"
#include "core/chrome/title_top_bar.h"
#include "core/state/app_state.h"
#include "core/state/library_store.h"
#include "core/state/prefs_store.h"
#include "core/state/title_cache.h"
#include "kit/controls/icon_action_button.h"
#include "kit/controls/icon_label_button.h"
#include "kit/controls/play_button.h"
#include "kit/layers/busy_overlay.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/snack_bar.h"
#include "kit/lists/bouncing_scroll_area.h"
#include "library/downloads/download_manager.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QtTest>

namespace {
// All test functions share this one service: initTestCase creates it, init resets it before each
// function and data row, and cleanupTestCase deletes it. The helpers below read it directly, so
// they must run between the first and the last of these.
ServiceFixture* g_service = nullptr;

// The player's arguments as the page hands them over.
struct PlayerCall
{
    // Season, episode and source stay optional here, so a test can tell "the page gave no season"
    // from season 0.
    QString titleId;
    std::optional<int> season;
    std::optional<int> episode;
    double start = 0;
    std::optional<QString> source;
};

// Takes the player's place: a request is written down and nothing opens, so a test can compare the
// arguments in the order in which they came.
class RecordingDestinations : public ShellDestinations
{
public:
    QCoro::Task<> openPlayer(QWidget*, PlayerRequest request) override
    {
        calls.append(PlayerCall{request.title.id, request.season, request.episode, request.startFraction,
                                request.sourceId});
        // The co_return makes this function a coroutine. It awaits nothing, so by the time the
        // returned task is done the call is in the list.
        co_return;
    }
    QList<PlayerCall> calls;
};

// "METHOD path" of every request to a title path, in arrival order.
QStringList titleRequests()
{
    QStringList out;
    for (const Json& r : g_service->log()) {
        // An entry without a path reads as an empty string and fails the prefix test. For the
        // rest, mid(7) cuts off the seven characters of "/api/v1", so "/api/v1/titles/t01/view"
        // posted by the page becomes "POST /titles/t01/view".
        const QString path = QString::fromStdString(r.value("path", ""));
        // The comments section's own pages are not the page's requests.
        if (path.startsWith(QLatin1String("/api/v1/titles")) && !path.endsWith(QLatin1String("/comments")))
            out << QString::fromStdString(r.value("method", "")) + QLatin1Char(' ') + path.mid(7);
    }
    return out;
}

// Gives an empty string both when the widget has no snack bar host and when the host shows
// nothing, so comparing with QString() means "no message on screen".
QString snackText(QWidget* context)
{
    SnackBarHost* host = SnackBarHost::of(context);
    return host && host->current() ? host->current()->message() : QString();
}

// Null while the top route's page is something other than a TitleScreen, which lets openAndSettle
// poll it until the page is there.
TitleScreen* topPage(const SignedInWindow& rig)
{
    return qobject_cast<TitleScreen*>(rig.navigator->topRoute()->page());
}

// The page at the bottom of the stack. With a depth of 1 it is the only one, which is how the
// tests below tell that no title page opened or that all of them closed.
QWidget* base(const SignedInWindow& rig)
{
    return rig.navigator->routeAt(0)->page();
}

// Opens the title from the base page and waits for the page's first steps.
TitleScreen* openAndSettle(SignedInWindow& rig, const Title& title)
{
    // waitFor keeps the event loop running until the opening task ends, so the service's answers
    // can arrive in the meantime.
    QCoro::waitFor(openTitlePage(base(rig), title));
    TitleScreen* page = nullptr;
    // QTRY_VERIFY leaves its function with a bare return when it fails, which does not compile in
    // a function that returns a pointer. The void lambda takes that return. A failure therefore
    // ends the lambda and not this helper, hence the null check before the page is used.
    [&] { QTRY_VERIFY((page = topPage(rig))); }();
    if (page)
        [&] { QTRY_VERIFY(page->firstStepsDone()); }();
    // Can be null, or a page whose first steps timed out. The failure is already recorded in both
    // cases, but callers still check the pointer before they use it.
    return page;
}

// A title with a name but no details, as a list would hold it. The name matters: openings expects
// the busy layer only for titles whose titleEn is empty. An empty id gives the banner and the
// title without an id.
Title named(const QString& id, const QString& name)
{
    Title t = titleStub(id);
    t.titleEn = name;
    return t;
}
} // namespace

// Each function builds its own SignedInWindow, so the navigator and the stores start fresh. What
// outlives a function is the service, the clipboard writer and the requested tab, and these are
// put back by init, by cleanup and at the end of the tab test.
class TestTitlePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        g_service = new ServiceFixture;
        // When this check fails QtTest runs none of the test functions, so they can take a
        // listening service for granted.
        QVERIFY(g_service->startAsServiceOrigin());
    }
    void cleanupTestCase() { delete g_service; }
    void init() { g_service->reset(); }
    // The writer set in linkBanners holds a reference to a local string. Clearing it here, which
    // happens even after a failed check, keeps it from being called once that string is gone.
    void cleanup() { setClipboardWriterForTest({}); }

    void linkBanners_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("snack");
        QTest::newRow("with a link") << "https://quorvane.example/originals" << kLinkCopiedText;
        QTest::newRow("with an empty link") << "" << QString();
    }
    void linkBanners()
    {
        QFETCH(QString, link);
        QFETCH(QString, snack);
        QString copied;
        // Returning true reports that the text reached the clipboard, the case in which the snack
        // bar says that the link was copied.
        setClipboardWriterForTest([&copied](const QString& text) {
            copied = text;
            return true;
        });
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        Title banner = named(QString(), QStringLiteral("Originals"));
        banner.ctaLink = link;
        QCoro::waitFor(openTitlePage(base(rig), banner));
        // QString treats null and empty as equal, so a string the writer did not touch matches the
        // row with the empty link.
        QCOMPARE(copied, link);
        QCOMPARE(snackText(base(rig)), snack);
        QCOMPARE(rig.navigator->depth(), 1);
        // Nothing can be polled for when the point is that no request is made. The pause gives a
        // late one time to reach the log before the list is compared.
        QTest::qWait(100);
        QCOMPARE(titleRequests(), QStringList());
    }

    // Every way in, with the requests it makes in order.
    void openings_data()
    {
        // "way" picks how the title is prepared, "requests" is the complete log expected in order,
        // and "opens" tells whether a page should appear at all.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("opens");
        QTest::newRow("cached details") << "cached" << QStringList{"POST /titles/t01/view"} << true;
        QTest::newRow("a summary") << "summary" << QStringList{"GET /titles/t03", "POST /titles/t03/view"} << true;
        QTest::newRow("a stub that loads") << "stub" << QStringList{"GET /titles/t09", "POST /titles/t09/view"} << true;
        // The details are loaded before the page opens, so a failure leaves one GET and no view is
        // counted.
        QTest::newRow("a stub whose load fails") << "missing" << QStringList{"GET /titles/nothing-here"} << false;
        QTest::newRow("no id") << "no id" << QStringList{} << true;
    }
    void openings()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, requests);
        QFETCH(bool, opens);
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        Title title;
        if (way == QLatin1String("cached")) {
            // Fills the cache through its own fetch, so that the later opening finds t01 detailed
            // and has only the view to report. The row would fail with an extra GET if this step
            // did not come first.
            const Title loaded = QCoro::waitFor(rig.state->titleCache().fetchTitleDetails(titleStub(QStringLiteral("t01"))));
            QVERIFY(loaded.isDetailed);
            g_service->reset(); // the log starts after the cache is filled
            title = named(QStringLiteral("t01"), QStringLiteral("The Glass Orchard"));
        } else if (way == QLatin1String("summary")) {
            title = named(QStringLiteral("t03"), QStringLiteral("Saffron Streets"));
        } else if (way == QLatin1String("stub")) {
            title = titleStub(QStringLiteral("t09"));
        } else if (way == QLatin1String("missing")) {
            title = titleStub(QStringLiteral("nothing-here"));
        } else {
            title = named(QString(), QStringLiteral("No Id"));
        }

        // The task is kept instead of awaited at once, because the busy layer can be seen only
        // while the load is still under way.
        auto opening = openTitlePage(base(rig), title);
        if (title.titleEn.isEmpty())
            QTRY_COMPARE(int(rig.window->findChildren<BusyOverlay*>().size()), 1);
        // The task is moved in because it cannot be copied. After this line the opening has ended,
        // whether with a page or with a message.
        QCoro::waitFor(std::move(opening));
        QTRY_COMPARE(int(rig.window->findChildren<BusyOverlay*>().size()), 0);
        if (!opens) {
            QCOMPARE(rig.navigator->depth(), 1);
            // No page opened, so the message belongs to the base page. Only its start is compared;
            // the service's own error text follows the colon.
            QVERIFY(snackText(base(rig)).startsWith(TitleScreen::kLoadFailedText + QStringLiteral(": ")));
            QTest::qWait(100);
            QCOMPARE(titleRequests(), requests);
            return;
        }
        TitleScreen* page = topPage(rig);
        QVERIFY(page);
        // A detailed title (cached or loaded behind the layer) shows no loading bar.
        if (way == QLatin1String("cached") || way == QLatin1String("stub"))
            QVERIFY(!page->isLoading());
        QTRY_VERIFY(page->firstStepsDone());
        QVERIFY(!page->isLoading());
        // The first comparison waits until the expected requests have arrived. The second, after a
        // pause, catches any that come on top of them.
        QTRY_COMPARE(titleRequests(), requests);
        QTest::qWait(100);
        QCOMPARE(titleRequests(), requests);
        if (!title.id.isEmpty()) {
            QVERIFY(page->title().isDetailed);
            // Opening a title puts it at the head of the recent list. The title without an id is
            // left out of this check, as it has no key to look for.
            QCOMPARE(rig.state->library().recent().keys().first(), title.id);
        }
        // The page shows its title's sections in the page's order.
        const QList<QWidget*> order = page->sectionOrder();
        // The header is a section itself, while the table and the comments are looked for inside
        // their sections with isAncestorOf. With an id the comments sit at size - 1 and the table
        // at size - 2; without one the table is last.
        QCOMPARE(order.first(), static_cast<QWidget*>(page->header()));
        // The comments close the page of a title with an id, after the detail table.
        const bool comments = !title.id.isEmpty();
        QCOMPARE(order.last()->isAncestorOf(page->comments()), comments);
        QVERIFY(order[order.size() - (comments ? 2 : 1)]->isAncestorOf(page->detailTable()));
        // Of the titles opened here only the stub, t09, has episodes. Related titles need an id,
        // so they are missing just in the "no id" row.
        QCOMPARE(page->showsEpisodes(), way == QLatin1String("stub"));
        QCOMPARE(page->showsRelated(), !title.id.isEmpty());
    }

    // A failed load after the page opened keeps the page with what it has.
    void summaryWhoseLoadFails()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        // The scripted answer replaces the service's own for this method and path. Its error
        // message is the text that the snack bar must show after the colon.
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t03"}, {"status", 500},
                               {"body", Json{{"error", Json{{"message", "خطای آزمایشی"}, {"code", "test"}}}}}});
        TitleScreen* page = openAndSettle(rig, named(QStringLiteral("t03"), QStringLiteral("Saffron Streets")));
        QVERIFY(page);
        QVERIFY(!page->isLoading());
        QVERIFY(!page->title().isDetailed);
        QCOMPARE(snackText(page), TitleScreen::kLoadFailedText + QStringLiteral(": خطای آزمایشی"));
        // The view is reported even though the load failed, unlike the stub that fails before its
        // page opens.
        QTRY_COMPARE(titleRequests(), (QStringList{"GET /titles/t03", "POST /titles/t03/view"}));
    }

    // The user stands on season 2 when a reload takes that season away. The page must move the
    // selection to a season that still has links and rebuild the header's season list and count
    // with it.
    void seasonFallsBackAfterAReload()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        TitleScreen* page = openAndSettle(rig, titleStub(QStringLiteral("t19")));
        QVERIFY(page && page->showsEpisodes());
        QCOMPARE(page->state().selectedSeason, std::optional<int>(1));
        page->setSelectedSeason(2);
        QCOMPARE(page->episodes()->header()->data().shownCount, 4);

        // The service now lists only the first season's links.
        Json detail = parseJsonBytes(g_service->call("GET", QStringLiteral("/api/v1/titles/t19")).body)["data"];
        // Starts from the service's real answer and changes nothing but the links, so whatever the
        // page does next comes from the missing season. A link without a season reads as 0 and is
        // dropped too.
        Json kept = Json::array();
        for (const Json& l : detail["links"])
            if (l.value("season", 0) == 1)
                kept.push_back(l);
        detail["links"] = kept;
        g_service->script(Json{{"method", "GET"}, {"path", "/api/v1/titles/t19"}, {"body", Json{{"data", detail}}}});
        QCoro::waitFor(page->refreshTitle());
        QCOMPARE(page->state().selectedSeason, std::optional<int>(1));
        QCOMPARE(page->episodes()->header()->data().seasons, QList<int>{1});
        // Season 2 showed 4 episodes before the reload and season 1 shows 6, so the count proves
        // that the list changed along with the selected number.
        QCOMPARE(page->episodes()->header()->data().shownCount, 6);
    }

    // A series whose links start in its second season opens on it.
    void linksFromTheSecondSeason()
    {
        // The narrow window matters: the play button is then read from compactInfo, where the
        // tests in a wide window read it from the header.
        SignedInWindow rig(nullptr, nullptr, QSize(390, 844));
        TitleScreen* page = openAndSettle(rig, titleStub(QStringLiteral("t20")));
        QVERIFY(page && page->showsEpisodes());
        QCOMPARE(page->state().selectedSeason, std::optional<int>(2));
        QCOMPARE(page->episodes()->header()->data().seasons, QList<int>{2});
        QVERIFY(page->compactInfo() && page->compactInfo()->playButton());
        QCOMPARE(page->compactInfo()->playButton()->label(), QStringLiteral("پخش فصل ۲، قسمت ۱"));
    }

    void audioChoiceIsKept()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1280, 800));
        // A short delay brings the PUT well within the time that QTRY_VERIFY waits by default.
        rig.state->prefs().setPushDelayMs(50);
        TitleScreen* page = openAndSettle(rig, titleStub(QStringLiteral("t19")));
        QVERIFY(page);
        QCOMPARE(page->chosenAudio(), AudioPref::any);
        QVERIFY(page->episodes()->header()->audioChips());
        page->setChosenAudio(AudioPref::dubbed);
        // The local store changes at once, so this needs no waiting. The request to the service
        // follows after the push delay.
        QCOMPARE(rig.state->prefs().playerPrefs().audio, AudioPref::dubbed);
        QTRY_VERIFY(!g_service->requests(QStringLiteral("/api/v1/me/preferences"), QStringLiteral("PUT")).empty());
        // Takes the latest PUT, in case more than one was sent. The log keeps the body as text, so
        // it has to be parsed again before a field can be read.
        const Json put = g_service->requests(QStringLiteral("/api/v1/me/preferences"), QStringLiteral("PUT")).back();
        QCOMPARE(parseJsonBytes(QByteArray::fromStdString(put["body"].get<std::string>()))["player"]["audio"],
                 Json("dubbed"));
        // The rows follow the choice; the next page starts from it.
        const EpisodeRowData first = page->episodes()->list()->items().first().data;
        QVERIFY(first.kindLine.startsWith(QStringLiteral("دوبله · ⁨")));
        TitleScreen* next = openAndSettle(rig, titleStub(QStringLiteral("t09")));
        QVERIFY(next && next != page);
        QCOMPARE(next->chosenAudio(), AudioPref::dubbed);
    }

    // Rows, versions and the play button hand the player their arguments.
    void whatThePlayerGets()
    {
        SignedInWindow rig("viewer", "viewer-pass-1", QSize(1280, 800));
        RecordingDestinations player;
        // Set on the window before the page opens, so that every play action below ends in the
        // recorder.
        installDestinations(rig.window.get(), &player);
        TitleScreen* page = openAndSettle(rig, titleStub(QStringLiteral("t09")));
        QVERIFY(page);
        // The viewer stopped in season 1, episode 3 at 0.4.
        QCOMPARE(page->header()->playButton()->label(), QStringLiteral("ادامه فصل ۱، قسمت ۳"));
        page->header()->playButton()->activate();
        QTRY_COMPARE(player.calls.size(), 1);
        QCOMPARE(player.calls[0].titleId, QStringLiteral("t09"));
        // The button's label names season 1, episode 3, yet it passes the title alone: no season,
        // no episode, no source, and a start of 0. The rows below pass all of them.
        QVERIFY(!player.calls[0].season && !player.calls[0].episode && !player.calls[0].source);
        QCOMPARE(player.calls[0].start, 0.0);

        EpisodeRow* row = nullptr;
        page->scrollArea()->ensureWidgetVisible(page->episodes(), 0, 0); // rows are built as they come into view
        QTRY_VERIFY((row = page->episodes()->list()->rowFor(episodeRowKey(1, 3))));
        QVERIFY(row->data().showsProgress());
        row->activate();
        QTRY_COMPARE(player.calls.size(), 2);
        QCOMPARE(player.calls[1].season, std::optional<int>(1));
        QCOMPARE(player.calls[1].episode, std::optional<int>(3));
        QCOMPARE(player.calls[1].start, 0.4);
        // No download exists yet, so the source is the id of an online link, chosen by the row and
        // not by the player.
        QCOMPARE(player.calls[1].source, std::optional<QString>(QStringLiteral("t09-s01e03-dubbed-1080p")));

        // A watched episode starts from the beginning.
        EpisodeRow* watched = page->episodes()->list()->rowFor(episodeRowKey(1, 1));
        QVERIFY(watched && watched->data().watched());
        watched->activate();
        QTRY_COMPARE(player.calls.size(), 3);
        // The stored fraction of a watched episode is not handed over; the start falls back to 0.
        QCOMPARE(player.calls[2].start, 0.0);

        // A version chosen in the sheet: the sheet closes, that version plays.
        QVERIFY(row->versionsButton());
        row->versionsButton()->activate();
        VersionsSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = rig.window->findChild<VersionsSheet*>()));
        QCOMPARE(sheet->headingText(), QStringLiteral("نسخه\u200Cهای قسمت ۳"));
        QCOMPARE(sheet->rows().size(), 4);
        // The id is copied before the tap because the tap closes the sheet, and its rows go with
        // it.
        const QString chosen = sheet->rows()[3]->link().id;
        sheet->rows()[3]->activate();
        QTRY_COMPARE(player.calls.size(), 4);
        QCOMPARE(player.calls[3].source, std::optional<QString>(chosen));
        // The version changes the source only. The start is still the episode's stored 0.4.
        QCOMPARE(player.calls[3].start, 0.4);
        QTRY_VERIFY(!rig.window->findChild<VersionsSheet*>());

        // A finished download of the episode plays first, even with links online.
        DownloadItem item;
        // The download has to match the row by title, season and episode and be done. Its id "dl3"
        // comes back as the source "offline:dl3". The recorder opens no file, so the path need not
        // exist.
        item.id = QStringLiteral("dl3");
        item.title = writeTitle(page->title());
        item.season = 1;
        item.episode = 3;
        item.status = DownloadStatus::done;
        item.path = QStringLiteral("file:///tmp/dl3.mp4");
        rig.state->downloads().replaceItemsForTest({item});
        row->activate();
        QTRY_COMPARE(player.calls.size(), 5);
        QCOMPARE(player.calls[4].source, std::optional<QString>(QStringLiteral("offline:dl3")));
        QCOMPARE(player.calls[4].start, 0.4);
    }

    void myListToggleAndWatchedMarks()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        TitleScreen* page = openAndSettle(rig, titleStub(QStringLiteral("t19")));
        QVERIFY(page);
        // The library, the message and the icon are checked without waiting, so the toggle has to
        // update all three within the tap itself.
        page->header()->myListButton()->activate();
        QVERIFY(rig.state->library().isInMyList(page->title()));
        QCOMPARE(snackText(page), QStringLiteral("به فهرست من اضافه شد"));
        QCOMPARE(page->header()->myListButton()->icon(), Icon("check"));
        page->header()->myListButton()->activate();
        QCOMPARE(snackText(page), QStringLiteral("از فهرست من حذف شد"));

        // Marking the season: every row follows, and the button turns.
        page->markSeasonWatched(true);
        QVERIFY(page->episodes()->header()->data().seasonWatched);
        // The list holds the rows of the selected season, so this covers season 1 and says nothing
        // about the episodes of season 2.
        for (const EpisodeList::Item& item : page->episodes()->list()->items())
            QVERIFY(item.data.watched());
        // The play button moves on to the next season.
        QCOMPARE(page->header()->playButton()->label(), QStringLiteral("پخش فصل ۲، قسمت ۱"));
    }

    void escapeAndTabsClosePages()
    {
        SignedInWindow rig(nullptr, nullptr, QSize(1280, 800));
        TitleScreen* first = openAndSettle(rig, titleStub(QStringLiteral("t01")));
        QVERIFY(first);
        // The page takes the focus some time after it opens, and a real key press goes to the
        // focused widget, so Escape is sent only once the focus is there.
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Escape);
        QTRY_COMPARE(rig.navigator->depth(), 1);

        openAndSettle(rig, titleStub(QStringLiteral("t01")));
        TitleScreen* second = openAndSettle(rig, titleStub(QStringLiteral("t03")));
        QVERIFY(second);
        // The base page and two title pages. Escape above closed one page; the tab below has to
        // close both of these.
        QCOMPARE(rig.navigator->depth(), 3);
        QVERIFY(second->topBar()->backButton());
        second->topBar()->leadToTab(Tab::search);
        // The wish for a tab is readable right after the tap, while the pages may take a moment
        // longer to close.
        QCOMPARE(requestedTab().value(), std::optional<Tab>(Tab::search));
        QTRY_COMPARE(rig.navigator->depth(), 1);
        // The requested tab is shared by the whole process, so it is cleared for whatever runs
        // next.
        requestedTab().set(std::nullopt);
    }
};

// Creates the QApplication that widgets need and runs the slots in the order in which they are
// declared.
QTEST_MAIN(TestTitlePage)
#include "tst_title_page_it_service.moc"
