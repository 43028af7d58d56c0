// The downloads screen while transfers run: 300 downloads of 60 titles (20
// films with two versions each, 40 series with 6 or 7 episodes, every series
// card expanded) in a 1280 x 800 window, and three transfers that notify
// every 500 ms. Reported: the time the screen spends per notification (the
// manager's notification with the screen's in-place update, then the
// window's repaint) over 600 notifications, and the frame time while the
// list scrolls 8 px per frame down 6000 px and back (the step, the cards
// built on the way, the repaint). Targets: under 4 ms per notification, every
// scroll frame under 16.7 ms.
//
//   qv-bench-downloads-screen
// Run it under a display (xvfb-run -a) for figures of a real window system;
// without one it uses the offscreen platform.
#include "core/base/origin.h"
#include "core/state/local_store.h"
#include "frame_stats.h"
#include "core/chrome/destinations.h"
#include "core/service/secret_store.h"
#include "core/shell/app_main.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/layers/navigator.h"
#include "kit/lists/lazy_row_column.h"
#include "library/downloads/download_manager.h"
#include "library/downloads_screen/downloads_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

namespace {
constexpr qint64 kMiB = 1024 * 1024;

// The order of the list matters: main and the end of this function pick the running transfers by
// index, and titles follow one another with all their items together.
QList<DownloadItem> benchItems()
{
    QList<DownloadItem> items;
    int n = 0;
    auto add = [&](const Json& title, int season, int episode, DownloadStatus status) {
        DownloadItem i;
        // The number is raised here, so the lines below see one more than the id: item dl-0 is 1
        // second old and 201 MiB large. The caller chose its status with the number before the
        // raise.
        i.id = QStringLiteral("dl-%1").arg(n++);
        i.title = title;
        // Later items are older, so the list runs from the newest to the oldest.
        i.addedAt = QDateTime::currentDateTime().addSecs(-n);
        i.season = season;
        i.episode = episode;
        i.quality = n % 2 ? QStringLiteral("1080p") : QStringLiteral("720p");
        i.dubbed = n % 3 == 0;
        i.size = QStringLiteral("%1 MB").arg(200 + n);
        i.status = status;
        i.total = (200 + n) * kMiB;
        // Unfinished items hold 0 to 6 MiB, always below their total of at least 201 MiB.
        i.received = status == DownloadStatus::done ? i.total : (n % 7) * kMiB;
        items << i;
    };
    for (int t = 0; t < 60; ++t) {
        const bool series = t % 3 != 0;
        const Json title{{"id", "title-" + std::to_string(t)},
                         {"title_en", "Title " + std::to_string(t)},
                         {"title_fa", "عنوان " + std::to_string(t)},
                         {"kind", series ? "series" : "movie"}};
        // 20 films with 2 items give 40; 20 odd series with 6 and 20 even ones with 7 give 260.
        // Together that is exactly 300, so a change to one count shifts the total.
        const int count = series ? (t % 2 ? 6 : 7) : 2;
        for (int e = 1; e <= count && n < 300; ++e) {
            // The test for 5 comes first, so number 20 is paused although 4 divides it too. Over
            // 300 items this gives 60 paused, 60 queued and 180 done, before the three below are
            // changed.
            const DownloadStatus status = n % 5 == 0 ? DownloadStatus::paused
                : n % 4 == 0                          ? DownloadStatus::queued
                                                      : DownloadStatus::done;
            // Films get season 0 and series season 1; main tells the groups apart by this.
            add(title, series ? 1 : 0, series ? e : 0, status);
        }
    }
    while (n < 300)
        add(Json{{"id", "title-0"}, {"title_en", "Title 0"}, {"kind", "movie"}}, 0, 0, DownloadStatus::done);
    // Three running transfers near the top.
    for (int k : {0, 1, 3}) {
        // Items 0 and 1 are both versions of the first film, item 3 is the second episode of the
        // first series, so the updates touch two groups. Starting from zero leaves room for all
        // steps in main.
        items[k].status = DownloadStatus::downloading;
        items[k].received = 0;
    }
    return items;
}

// Finds an address where nothing listens: port 0 lets the system choose a free port, which is
// closed again at once. Requests from the screen then fail on this machine instead of reaching a
// service.
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// The limit is only printed here. The count in s.over was made by frameStatsOf, so the caller has
// to give both the same limit.
void report(const char* what, const FrameStats& s, double limit)
{
    std::printf("%-28s n=%d mean %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms, over %.1f ms: %d\n", what, s.count,
                s.mean, s.median, s.p95, s.max, limit, s.over);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication app(argc, argv);
    prepareApplication(app);
    // Set before the state and the page exist, so that nothing they ask for goes to another
    // address.
    setServiceOrigin(deadOrigin());
    // Declared before the state so that it is destroyed after it: the preferences and the
    // downloads folder stay in place as long as the state may use them.
    QTemporaryDir dir;
    QWidget root;
    root.resize(1280, 800);
    AppState state(std::make_unique<LocalStore>(std::make_shared<MemorySecretStore>(), dir.filePath("app")),
                   std::make_shared<DownloadsFolder>(dir.filePath("downloads")));
    provideAppState(&root, &state);
    auto* nav = new Navigator(&root);
    auto* box = new QVBoxLayout(&root);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(nav);
    auto* page = new DownloadsPage;
    // The route gets the page made above instead of building one, because the bench needs the
    // pointer later for the groups, the card column and the scroll area.
    nav->pushRoute(std::make_unique<Route>([page] { return page; }), false);
    root.show();
    QElapsedTimer wait;
    wait.start();
    // Lets the load of the stored list end before the bench's items take its place, and gives up
    // waiting after 5 seconds.
    while (!state.downloads().ensureDownloadsLoaded().isFinished() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    DownloadManager& downloads = state.downloads();
    const QList<DownloadItem> items = benchItems();
    downloads.replaceItemsForTest(items);
    for (const DownloadGroup& g : page->groups())
        if (g.items.first().season >= 1)
            page->toggleExpanded(g.titleId);
    // Several rounds, because handling one event can post another. With the repaint after them,
    // first layout and first painting are over before the timing starts.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    root.repaint();

    // The same indexes that benchItems set to downloading; change both together.
    const QStringList running{items[0].id, items[1].id, items[3].id};
    std::vector<double> notify;
    std::vector<double> notifyAndPaint;
    QElapsedTimer t;
    // 200 steps for three transfers give the 600 notifications.
    for (int step = 1; step <= 200; ++step) {
        for (const QString& id : running) {
            downloads.updateDownload(id, [step](DownloadItem& i) {
                // 200 steps of 512 KiB add up to 100 MiB, under the smallest total of 201 MiB, so
                // no transfer fills up during the run.
                i.received = std::min(i.total, i.received + 512 * 1024);
                i.speed = 1.0 * kMiB + step;
            });
            // Started after the item was changed, so only the notification is timed. The second
            // figure runs from the same start and therefore contains the first.
            t.start();
            downloads.notifyDownloads();
            const double handled = double(t.nsecsElapsed()) / 1e6;
            root.repaint();
            QCoreApplication::processEvents();
            notify.push_back(handled);
            notifyAndPaint.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("%d downloads in %d groups, %d cards built\n", int(items.size()), int(page->groups().size()),
                page->cardColumn()->builtCount());
    report("notification (update)", frameStatsOf(notify, 4), 4);
    report("notification (+ repaint)", frameStatsOf(notifyAndPaint, 4), 4);

    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    std::vector<double> frames;
    // A shorter list ends the scroll earlier. At the full 6000 px each pass has 751 frames, both
    // ends included, so 1502 in all.
    const int end = std::min(bar->maximum(), 6000);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i <= end / 8; ++i) {
            // The way back starts at the end and steps down by 8. If the end is 1003, the first
            // pass stops at 1000 and the second at 3.
            const int offset = pass == 0 ? i * 8 : end - i * 8;
            t.start();
            // Inside the timed part, because moving the bar is what makes the column build the
            // cards that come into view.
            bar->setValue(offset);
            root.repaint();
            QCoreApplication::processEvents();
            frames.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("scrolled 0 .. %d px and back, %d cards built at the end\n", end, page->cardColumn()->builtCount());
    report("scroll frame", frameStatsOf(frames), 1000.0 / 60);
    return 0;
}
