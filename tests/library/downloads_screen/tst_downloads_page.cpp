// The downloads screen and the download chooser on a navigator: updates in
// place while transfers notify, the confirmations, and the chooser as a
// dialog or a sheet with its episode picker queueing.
#include "core/base/origin.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/pill_button.h"
#include "kit/controls/pressable.h"
#include "kit/layers/bottom_sheet.h"
#include "kit/lists/empty_state.h"
#include "kit/layers/dialog_card.h"
#include "kit/layers/dialog_route.h"
#include "kit/layers/navigator.h"
#include "kit/layers/popup_menu.h"
#include "kit/layers/snack_bar.h"
#include "kit/text/text_view.h"
#include "library/downloads_screen/download_actions.h"
#include "library/downloads_screen/download_group_card.h"
#include "library/downloads_screen/download_row.h"
#include "library/download_chooser/download_sheet.h"
#include "library/downloads/download_manager.h"
#include "library/downloads_screen/downloads_filter_bar.h"
#include "library/downloads_screen/downloads_header.h"
#include "library/downloads_screen/downloads_page.h"
#include "support/navigator_window.h"
#include "support/press_counter.h"
#include "support/service_fixture.h"
#include "support/store_folder.h"

#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Runs the real page and chooser in a test window, with a download manager behind them that stores
// into a test folder. Each test builds its own Fixture, waits until the stored downloads are
// loaded where the list matters, puts in sample items and then looks at widgets, routes and
// messages. Changes go in through updateDownload and are announced with notifyDownloads; advance
// then gives layouts, animations and closing routes their time. The service origin is shared by
// all tests and points at a local port where nobody listens, so requests fail on this machine and
// do not reach a real service.
QString deadOrigin()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port, which is read back before the socket closes.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

Json seriesJson()
{
    return Json{{"id", "s1"}, {"title_en", "Show"}, {"title_fa", "سریال"}, {"kind", "series"}};
}

// Unlike a fixed date, the current time is fine here because no test compares a date text.
DownloadItem item(const QString& id, const Json& title, DownloadStatus status, qint64 received, qint64 total,
                  int season = 0, int episode = 0)
{
    DownloadItem i;
    i.id = id;
    i.title = title;
    i.addedAt = QDateTime::currentDateTime();
    i.status = status;
    i.received = received;
    i.total = total;
    i.season = season;
    i.episode = episode;
    return i;
}

// Tests rely on this order and these numbers: index 1 is the queued film without bytes, the series
// leads and so gets card 0, and both episodes have bytes out of 1000. None is finished, so the
// filter counts start at 3, 3 and 0.
QList<DownloadItem> sampleItems()
{
    const Json film{{"id", "f1"}, {"title_en", "Film"}, {"title_fa", "فیلم"}, {"kind", "movie"}};
    return {item("e2", seriesJson(), DownloadStatus::downloading, 100, 1000, 1, 2),
            item("f", film, DownloadStatus::queued, 0, 0),
            item("e1", seriesJson(), DownloadStatus::paused, 300, 1000, 1, 1)};
}

// A detailed series of two episodes in one quality.
Title detailedSeries()
{
    Json links = Json::array();
    // Two links of 300 MB, one per episode, which give the picker its ۶۰۰ مگابایت. The addresses
    // are local, so queueing them starts no transfer from outside.
    for (int e = 1; e <= 2; ++e)
        links.push_back(Json{{"id", "s1e" + std::to_string(e)}, {"kind", "softsub"}, {"resolution", "720p"},
                             {"size", "300 MB"}, {"season", 1}, {"episode", e}, {"url", "http://127.0.0.1:9/x.mp4"}});
    Json t = seriesJson();
    t["links"] = links;
    Title title = readTitle(t, true);
    // Set by hand because with a dead origin no details could be fetched for the title.
    title.isDetailed = true;
    return title;
}

// The order of the members matters. The state is built from the folder, so the folder comes first;
// members are destroyed in reverse, so the window and its widgets go before the state they use,
// and the state goes before its folder.
struct Fixture
{
    explicit Fixture(QSize size = {900, 800})
        : w(NavigatorWindowSetup{size})
    {
        // Needs the finished window and state, so it runs in the body. Pages are added later and
        // find the state through the window.
        provideAppState(&w.window, &state);
    }
    StoreFolder folder;
    AppState state{folder.store(), std::make_shared<DownloadsFolder>(folder.dir.filePath("downloads"))};
    NavigatorWindow w;
};

// Call it once per fixture: it gives f.w.first a layout, and a widget can have just one. The
// layout makes the page a child of f.w.first, which then owns it, so the returned pointer is valid
// as long as the fixture lives.
DownloadsPage* showPage(Fixture& f)
{
    auto* page = new DownloadsPage;
    auto* box = new QVBoxLayout(f.w.first);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(page);
    page->show();
    f.w.advance(50);
    return page;
}
} // namespace

class TestDownloadsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the dead origin is in place before any
    // Fixture creates a state.
    void initTestCase()
    {
        prepareRightToLeftViews();
        setServiceOrigin(deadOrigin());
    }

    void emptyAndFilters()
    {
        Fixture f;
        // Loading runs in the background. Waiting for it first means a late result cannot mix with
        // the sample items put in afterwards. The call is repeated while polling.
        QVERIFY(QTest::qWaitFor([&] { return f.state.downloads().ensureDownloadsLoaded().isFinished(); }, 5000));
        DownloadsPage* page = showPage(f);
        QVERIFY(page->emptyState()->isVisible());
        f.state.downloads().replaceItemsForTest(sampleItems());
        // Checked right after the replacement without advancing time: the page follows the manager
        // at once.
        QVERIFY(!page->emptyState()->isVisible());
        QCOMPARE(page->groups().size(), 2);
        QCOMPARE(page->groups()[0].titleId, QStringLiteral("s1"));
        QCOMPARE(page->filterBar()->chipTexts(),
                 (QStringList{"همه ۳", "در جریان ۳", "تمام\u200Cشده ۰"}));
        // Nothing is finished yet, so there is nothing to clear.
        QVERIFY(!page->filterBar()->clearButton()->isVisible());
        QVERIFY(page->downloadsHeader()->pauseAllButton()->isVisible());
        // The paused e1 can be resumed while e2 can be paused, so both buttons show together.
        QVERIFY(page->downloadsHeader()->resumeAllButton()->isVisible());
        page->setFilter(DownloadsShow::finished);
        // A filter that matches nothing has its own message, apart from the empty state of a list
        // with no downloads, and the header stays so that the filter can be seen in context.
        QVERIFY(page->nothingMessage()->isVisible());
        QCOMPARE(page->groups().size(), 0);
        QVERIFY(page->downloadsHeader()->isVisible());
    }

    // A tab whose count changes without changing its width is painted
    // again: the screen never shows "تمام‌شده ۱" with two finished.
    void tabCountsRepaint()
    {
        Fixture f;
        QVERIFY(QTest::qWaitFor([&] { return f.state.downloads().ensureDownloadsLoaded().isFinished(); }, 5000));
        QList<DownloadItem> items = sampleItems();
        // The film is finished from the start, so the finished count is 1 and can grow to 2
        // without another digit.
        items[1].status = DownloadStatus::done;
        f.state.downloads().replaceItemsForTest(items);
        DownloadsPage* page = showPage(f);
        QCOMPARE(page->filterBar()->chipTexts().at(2), QStringLiteral("تمام\u200Cشده ۱"));
        Pressable* finished = nullptr;
        // Looked up by the start of its name, because the count at the end changes during the
        // test.
        for (Pressable* chip : page->filterBar()->findChildren<Pressable*>())
            if (chip->accessibleName().startsWith(QStringLiteral("تمام\u200Cشده")))
                finished = chip;
        QVERIFY(finished);
        const QSize size = finished->size();
        // A local class cannot have Q_OBJECT, and it needs none for an event filter. Returning
        // false lets each event go on to the chip, so counting does not disturb the painting.
        struct PaintCount : QObject
        {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } count;
        // Lets paints still due from the first showing pass before counting starts; otherwise they
        // could make the check succeed by themselves.
        f.w.advance(50);
        finished->installEventFilter(&count);
        // The paused episode finishes.
        f.state.downloads().updateDownload(QStringLiteral("e1"), [](DownloadItem& i) {
            i.status = DownloadStatus::done;
            i.received = i.total;
        });
        // updateDownload changes the item, and this call tells the listeners. Here the count goes
        // from 1 to 2 with the film and e1.
        f.state.downloads().notifyDownloads();
        f.w.advance(50);
        QCOMPARE(page->filterBar()->chipTexts().at(2), QStringLiteral("تمام\u200Cشده ۲"));
        // The same size rules out a resize as the cause of the repaint, so the new text itself
        // must have asked for it.
        QCOMPARE(finished->size(), size);
        // Painting comes through the event loop, so the check is tried again for a while before it
        // fails.
        QTRY_VERIFY2(count.paints > 0, "the tab kept its old count on screen");
    }

    // Where the chips and "پاک کردن تمام‌شده‌ها" do not fit side by side, the
    // button goes under the chips and every chip keeps its whole label.
    void filterChipsKeepTheirCounts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("under");
        QTest::newRow("420") << 420 << true;
        QTest::newRow("1280") << 1280 << false;
    }
    void filterChipsKeepTheirCounts()
    {
        QFETCH(int, width);
        QFETCH(bool, under);
        Fixture f(QSize(width, 860));
        QVERIFY(QTest::qWaitFor([&] { return f.state.downloads().ensureDownloadsLoaded().isFinished(); }, 5000));
        DownloadsPage* page = showPage(f);
        const Json film{{"id", "f1"}, {"title_en", "Film"}, {"title_fa", "فیلم"}, {"kind", "movie"}};
        QList<DownloadItem> items = sampleItems();
        // A finished download makes the clear button appear. The page is already on screen by
        // then, so the bar has to arrange itself again for it.
        items << item("f2", film, DownloadStatus::done, 1000, 1000);
        f.state.downloads().replaceItemsForTest(items);
        f.w.advance(50);
        // Runs layout requests that are still posted, so that the positions read below are final.
        QCoreApplication::processEvents();
        DownloadsFilterBar* bar = page->filterBar();
        QWidget* clear = bar->clearButton();
        QVERIFY(clear->isVisible());
        QCOMPARE(bar->isClearUnderChips(), under);
        // The values 0 to 2 are used both as DownloadsShow values and as positions in chipTexts,
        // so the two orders must stay the same.
        for (int v = 0; v < 3; ++v) {
            Pressable* chip = bar->chip(DownloadsShow::Value(v));
            // A chip narrower than its size hint would cut its label, and the count is at its end.
            QVERIFY2(chip->width() >= chip->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(bar->chipTexts()[v]).arg(chip->width()).arg(chip->sizeHint().width())));
            // Both boxes are mapped to the window so that they can be compared whatever their
            // parents are.
            const QRect box(chip->mapTo(&f.w.window, QPoint()), chip->size());
            const QRect clearBox(clear->mapTo(&f.w.window, QPoint()), clear->size());
            QVERIFY2(!box.intersects(clearBox), qPrintable(QStringLiteral("chip %1,%2 %3x%4 clear %5,%6 %7x%8 bar h %9")
                                                            .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                                            .arg(clearBox.x()).arg(clearBox.y()).arg(clearBox.width())
                                                            .arg(clearBox.height()).arg(bar->height())));
            // Under the chips, the button's top must reach at least the chip's last pixel row.
            // Side by side, its centre must lie between the chip's top and bottom, which allows
            // for different heights.
            QVERIFY(under ? clearBox.top() >= box.bottom() : clearBox.center().y() > box.top() && clearBox.center().y() < box.bottom());
        }
        // QRect::right() is the last pixel inside, so at width 420 it may be 419 at most; the bar
        // must not run past the window.
        QVERIFY(QRect(bar->mapTo(&f.w.window, QPoint()), bar->size()).right() < width);
    }

    // Holds on to the card, the row and an open menu while a transfer reports progress. If the
    // page rebuilt its widgets on each notification, the pointers would change and the menu could
    // lose the row it was opened from.
    void updatesInPlace()
    {
        Fixture f;
        QVERIFY(QTest::qWaitFor([&] { return f.state.downloads().ensureDownloadsLoaded().isFinished(); }, 5000));
        f.state.downloads().replaceItemsForTest(sampleItems());
        DownloadsPage* page = showPage(f);
        DownloadGroupCard* card = page->card(0);
        QVERIFY(card);
        QVERIFY(!card->isExpanded());
        // A collapsed card has no rows at all; expanding creates them, which is why rowFor is
        // called after toggleExpanded.
        QCOMPARE(card->rows().size(), 0);
        page->toggleExpanded(QStringLiteral("s1"));
        QCOMPARE(card->rows().size(), 2);
        // A QPointer turns null when its object is deleted, so the later check can tell a kept row
        // from a destroyed one without touching freed memory.
        QPointer<DownloadRow> row = card->rowFor(QStringLiteral("e2"));
        QCOMPARE(row->headingView()->text(), QStringLiteral("فصل ۱ · قسمت ۲"));

        row->openMenu();
        f.w.advance(300);
        // Taken with the menu already open, so an equal depth later means that nothing was closed
        // or added.
        const int depth = f.w.nav->depth();
        QVERIFY(qobject_cast<PopupMenuPanel*>(f.w.nav->topRoute()->page()));

        // The transfer notifies a few times.
        for (int step = 1; step <= 4; ++step) {
            f.state.downloads().updateDownload(QStringLiteral("e2"), [step](DownloadItem& i) {
                // Goes through 300, 500 and 700 to 900 of 1000 bytes, which gives the ۹۰٪ checked
                // below.
                i.received = 100 + step * 200;
                i.speed = 1024;
            });
            f.state.downloads().notifyDownloads();
            f.w.advance(20);
        }
        QVERIFY(row);
        QCOMPARE(page->card(0), card);
        QVERIFY(card->isExpanded());
        QCOMPARE(card->rowFor(QStringLiteral("e2")), row.data());
        QVERIFY(row->statusView()->text().startsWith(QStringLiteral("۹۰٪")));
        QCOMPARE(f.w.nav->depth(), depth);
        QVERIFY(qobject_cast<PopupMenuPanel*>(f.w.nav->topRoute()->page()));
    }

    // Covers three paths: deletion without a question, a question that is turned down, and
    // clearing the finished ones after a yes. Removal does not finish at once, so each successful
    // one is awaited.
    void deleteAsksOnlyWithBytes()
    {
        Fixture f;
        QVERIFY(QTest::qWaitFor([&] { return f.state.downloads().ensureDownloadsLoaded().isFinished(); }, 5000));
        f.state.downloads().replaceItemsForTest(sampleItems());
        DownloadsPage* page = showPage(f);
        // A queued download that received nothing goes at once.
        auto quiet = confirmDeleteDownload(page, *f.state.downloads().downloadById(QStringLiteral("f")));
        QVERIFY(QTest::qWaitFor([&] { return !f.state.downloads().downloadById(QStringLiteral("f")); }, 3000));
        // Depth 1 is the page alone, so no dialog was opened.
        QCOMPARE(f.w.nav->depth(), 1);
        // One with bytes asks first; "انصراف" keeps it.
        auto asked = confirmDeleteDownload(page, *f.state.downloads().downloadById(QStringLiteral("e1")));
        f.w.advance(300);
        auto* card = qobject_cast<DialogCard*>(f.w.nav->topRoute()->page());
        QVERIFY(card);
        QCOMPARE(card->title(), QStringLiteral("این دانلود حذف شود؟"));
        closeDialog(card);
        // The dialog needs time to close, and the item is checked after that, so a late deletion
        // in this time would be noticed.
        f.w.advance(400);
        QVERIFY(f.state.downloads().downloadById(QStringLiteral("e1")));

        // Clearing the finished ones asks too.
        f.state.downloads().updateDownload(QStringLiteral("e1"), [](DownloadItem& i) { i.status = DownloadStatus::done; });
        f.state.downloads().notifyDownloads();
        QVERIFY(page->filterBar()->clearButton()->isVisible());
        page->filterBar()->clearFinished();
        f.w.advance(300);
        card = qobject_cast<DialogCard*>(f.w.nav->topRoute()->page());
        QVERIFY(card);
        QCOMPARE(card->title(), QStringLiteral("تمام\u200Cشده\u200Cها پاک شوند؟"));
        // Closes the dialog with true, the answer that lets the clearing go ahead.
        popTrue(card);
        QVERIFY(QTest::qWaitFor([&] { return !f.state.downloads().downloadById(QStringLiteral("e1")); }, 3000));
    }

    // A download removed while the pointer rests on the list: what moved up
    // under the pointer takes no click until the pointer has left the list.
    void aQuickClickAfterARemovalIsIgnored()
    {
        Fixture f;
        QVERIFY(QTest::qWaitFor([&] { return f.state.downloads().ensureDownloadsLoaded().isFinished(); }, 5000));
        f.state.downloads().replaceItemsForTest(sampleItems());
        DownloadsPage* page = showPage(f);
        // The mouse events go to the native window, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&f.w.window));
        // The series' card first, the film's under it.
        DownloadGroupCard* series = page->card(0);
        DownloadGroupCard* film = page->card(1);
        QVERIFY(series && film);
        // Kept in window coordinates from before the removal: the pointer stays at this point
        // while the content moves.
        const QPoint at = film->mapTo(&f.w.window, film->rect().center());
        // Moves over the series first and then onto the film, so the pointer has truly come to
        // rest inside the list before it changes.
        QTest::mouseMove(f.w.window.windowHandle(), series->mapTo(&f.w.window, series->rect().center()));
        QTest::mouseMove(f.w.window.windowHandle(), at);

        // The series goes: the film's card moves up, another card's place now under the pointer.
        f.state.downloads().replaceItemsForTest({sampleItems().at(1)});
        f.w.advance(50);
        QCOMPARE(page->groups().size(), 1);
        QWidget* moved = page->card(0);
        QVERIFY(moved);
        // Created after the removal, so it counts just the presses that get through from here on.
        PressCounter counter(page->scrollArea());
        QTest::mouseClick(f.w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(counter.presses, 0);

        // Away and back: clicks count again.
        QTest::mouseMove(f.w.window.windowHandle(), QPoint(-20, -20));
        QTest::mouseMove(f.w.window.windowHandle(), at);
        QTest::mouseClick(f.w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(counter.presses > 0);
    }

    // Fetching the link fails against the dead origin, so a message must say so. The item is
    // passed in directly and need not be in the manager, and the wait is long because the failure
    // has to come back first.
    void copyLinkFailure()
    {
        Fixture f;
        DownloadsPage* page = showPage(f);
        auto copy = copyDownloadLink(page, sampleItems()[1]);
        QVERIFY(QTest::qWaitFor([&] { return SnackBarHost::of(page)->current(); }, 10000));
        QCOMPARE(SnackBarHost::of(page)->current()->message(), kDownloadLinkNotFetchedText);
    }

    // The two widths are the edge itself: 760 is the narrowest that gets a dialog, and one pixel
    // less gives a bottom sheet.
    void chooserPresentation_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("760") << 760 << true;
        QTest::newRow("759") << 759 << false;
    }
    void chooserPresentation()
    {
        QFETCH(int, width);
        QFETCH(bool, dialog);
        Fixture f(QSize(width, 700));
        QVERIFY(QTest::qWaitFor([&] { return f.state.downloads().ensureDownloadsLoaded().isFinished(); }, 5000));
        auto open = openDownloadPicker(f.w.first, detailedSeries());
        f.w.advance(600);
        Route* top = f.w.nav->topRoute();
        QCOMPARE(qobject_cast<AppDialogRoute*>(top) != nullptr, dialog);
        QCOMPARE(qobject_cast<BottomSheetRoute*>(top) != nullptr, !dialog);
        auto* frame = top->page()->findChild<DownloadChooserFrame*>();
        // findChild looks at descendants but not at the object itself, so a page that is the frame
        // needs the cast.
        if (!frame)
            frame = qobject_cast<DownloadChooserFrame*>(top->page());
        QVERIFY(frame);
        QCOMPARE(frame->isDialog(), dialog);
        QVERIFY(top->page()->height() > 100);
        // A sheet may take 86 percent of the window's height: 700 * 0.86 is 602, and the extra
        // pixel allows for rounding.
        if (!dialog)
            QVERIFY(top->page()->height() <= int(700 * 0.86) + 1);

        // The series' picker queues its selection and stays open.
        auto* picker = frame->findChild<EpisodePicker*>();
        // The picker may be built after the frame opens. The condition stores each lookup in
        // picker, so once the wait succeeds the pointer is current.
        QVERIFY(QTest::qWaitFor([&] { return (picker = frame->findChild<EpisodePicker*>()) != nullptr; }, 3000));
        QCOMPARE(picker->view().selectedLinks.size(), 2);
        f.w.advance(100);
        QVERIFY(top->page()->height() > 200); // placed again for the picker
        QCOMPARE(picker->view().downloadLabel, QStringLiteral("دانلود ۲ قسمت · ۶۰۰ مگابایت"));
        picker->queueSelectedEpisodes();
        QCOMPARE(SnackBarHost::of(f.w.first)->current()->message(), QStringLiteral("۲ قسمت به صف دانلود رفت"));
        QCOMPARE(f.w.nav->topRoute(), top);
        QCOMPARE(picker->rows().size(), 2);
        // The queued episodes now have items, so their rows turn unavailable and the download
        // button goes off, while both rows stay listed.
        QVERIFY(!picker->rows()[0]->row().available);
        QVERIFY(!picker->view().downloadEnabled);
        QCOMPARE(picker->view().selectText, QStringLiteral("همه"));
        closeRouteOf(frame);
        f.w.advance(600);
        // Stop the transfers the queueing started.
        f.state.downloads().pauseAllDownloads();
    }
};

// Supplies main() and the application object that the widgets need.
QTEST_MAIN(TestDownloadsPage)
#include "tst_downloads_page.moc"
