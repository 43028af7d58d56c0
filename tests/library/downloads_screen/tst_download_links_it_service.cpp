// The downloads screen's link actions against qv-service's download-test
// titles: copying the current link (its own link first) with its snack, the
// refused hand-off that changes and shows nothing, and the chooser's
// versions of a film on two hosts.
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/title_cache.h"
#include "kit/layers/copy_or_show.h"
#include "kit/layers/snack_bar.h"
#include "library/downloads_screen/download_actions.h"
#include "library/download_chooser/download_picker_rules.h"
#include "library/downloads/download_manager.h"
#include "support/navigator_window.h"
#include "support/service_fixture.h"
#include "support/store_folder.h"

#include <QTest>

namespace {
// The item's id is the id of the link it was downloaded from, which is how a copy finds its own
// link first. Quality and subbed describe its version.
DownloadItem filmItem(const QString& linkId, DownloadStatus status)
{
    DownloadItem i;
    i.id = linkId;
    i.title = Json{{"id", "d01"}, {"title_en", "Download Bench"}, {"title_fa", "میز دانلود"}, {"kind", "movie"}};
    i.addedAt = QDateTime::currentDateTime();
    i.quality = QStringLiteral("720p");
    i.subbed = true;
    i.status = status;
    return i;
}
} // namespace

// Both tests share one running service, started once in initTestCase(), while each builds its own
// folder and AppState so that no state carries over between them.
class TestDownloadLinks : public QObject
{
    Q_OBJECT

    ServiceFixture m_service;

private Q_SLOTS:
    void initTestCase()
    {
        prepareRightToLeftViews();
        // A failure here makes QTest skip the tests, so they do not run into their timeouts
        // without a service.
        QVERIFY(m_service.startAsServiceOrigin());
    }
    // Runs after each test, also one that stopped at a failed check. The writer set in
    // copyAndHandOff() captures a local variable by reference and must not be called once that
    // function has returned.
    void cleanup() { setClipboardWriterForTest({}); }

    void copyAndHandOff()
    {
        StoreFolder folder;
        AppState state(folder.store(), std::make_shared<DownloadsFolder>(folder.dir.filePath("downloads")));
        NavigatorWindow w;
        // The actions below are handed only w.first, so they have to reach the state through the
        // window it belongs to.
        provideAppState(&w.window, &state);
        QVERIFY(QTest::qWaitFor([&] { return state.downloads().ensureDownloadsLoaded().isFinished(); }, 5000));

        QString copied;
        // Returning true reports a successful copy, which the snack checked below depends on.
        setClipboardWriterForTest([&](const QString& text) {
            copied = text;
            return true;
        });
        // The coroutine starts at once and carries on whenever qWaitFor runs the event loop, so
        // the snack is what shows that it has got through.
        auto copy = copyDownloadLink(w.first, filmItem(QStringLiteral("d01-softsub-720p"), DownloadStatus::done));
        QVERIFY(QTest::qWaitFor([&] { return SnackBarHost::of(w.first)->current(); }, 10000));
        QCOMPARE(SnackBarHost::of(w.first)->current()->message(), kDownloadLinkCopiedText);
        QVERIFY(copied.endsWith(QStringLiteral("/media/bytes/4194304.bin")));

        // A link that is gone: the snack says so.
        SnackBarHost::of(w.first)->displayMs = 10;
        // Moves past the shortened display time so the first snack can leave before the next one
        // is awaited.
        w.advance(600);
        // (no link of its version is left)
        DownloadItem goneItem = filmItem(QStringLiteral("d01-gone"), DownloadStatus::done);
        // Changing the id alone would not do: at 720p with subtitles the item would still share
        // its version with d01-softsub-720p, which could be copied instead.
        goneItem.quality = QStringLiteral("2160p");
        auto gone = copyDownloadLink(w.first, goneItem);
        // Checks the text and not just that a snack is there, since the earlier one may still be
        // showing. Each poll also moves the window's time on by 50.
        QVERIFY(QTest::qWaitFor([&] {
            w.advance(50);
            SnackBar* bar = SnackBarHost::of(w.first)->current();
            return bar && bar->message() == kDownloadLinkNotFetchedText;
        }, 10000));

        // The hand-off is refused: nothing changes and nothing is shown.
        state.downloads().replaceItemsForTest({filmItem(QStringLiteral("d01-softsub-720p"), DownloadStatus::handedOff)});
        // The last snack has to be gone first, or the check at the end could not tell it from one
        // shown by the hand-off.
        QVERIFY(QTest::qWaitFor([&] {
            w.advance(50);
            return !SnackBarHost::of(w.first)->current();
        }, 5000));
        bool ended = false;
        // The closure is kept in a named variable because a coroutine lambda reads its captures
        // from the closure object, which must outlive every suspension. The flag marks the end, as
        // a refused hand-off leaves nothing visible to wait for.
        auto run = [&]() -> QCoro::Task<> {
            co_await redownloadHandedOff(w.first, QStringLiteral("d01-softsub-720p"));
            ended = true;
        };
        auto task = run();
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 10000));
        // Gives a snack time to appear before checking that there is none.
        w.advance(100);
        QVERIFY(!SnackBarHost::of(w.first)->current());
        QCOMPARE(state.downloads().downloadById(QStringLiteral("d01-softsub-720p"))->status, DownloadStatus::handedOff);
    }

    void filmVersionsOnTwoHosts()
    {
        StoreFolder folder;
        AppState state(folder.store(), std::make_shared<DownloadsFolder>(folder.dir.filePath("downloads")));
        bool done = false;
        Title detailed;
        auto load = [&]() -> QCoro::Task<> {
            // The stub is made from the id alone; the links come with the fetched details.
            detailed = co_await state.titleCache().fetchTitleDetails(titleStub(QStringLiteral("d01")));
            done = true;
        };
        auto task = load();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        // A film has no episodes, so season and episode are both 0.
        const QList<Link> links = versionListLinks(detailed, 0, 0, AudioPref::any);
        QCOMPARE(links.size(), 3); // the 1080p version once, though it is on two hosts
        QCOMPARE(links[0].id, QStringLiteral("d01-dubbed-1080p"));
        // Sizes are shown in Persian digits with two decimals for gigabytes. The third version's
        // text begins with the word for "about", marking its size as approximate.
        QCOMPARE(versionCardTexts(links[0]).size, QStringLiteral("۱٫۴۰ گیگابایت · Quorvane"));
        QCOMPARE(versionCardTexts(links[2]).size, QStringLiteral("حدود ۳۵۰ مگابایت · Quorvane"));
    }
};

// Needs a GUI application because the tests open a window, unlike the link rule tests.
QTEST_MAIN(TestDownloadLinks)
#include "tst_download_links_it_service.moc"
