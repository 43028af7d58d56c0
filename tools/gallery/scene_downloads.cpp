// The downloads screen, the download chooser and the download buttons:
//   downloads --items FILE [--speed ID=BYTES_PER_S[,ID=…]] [--filter all|active|finished] [--expand TITLE_ID[,…]]
//     (FILE: a JSON array of items in their stored form)
//   download-chooser --origin URL --title ID [--season S --episode E]
//     (a dialog from 760 px of width, else the bottom sheet)
//   download-buttons (every state of the round button, and the title pills)
#include "gallery/gallery.h"
#include "gallery/scene_root.h"

#include "core/base/launch.h"
#include "core/chrome/download_button.h"
#include "core/service/catalogue_api.h"
#include "core/shell/app_main.h"
#include "core/state/app_state.h"
#include "kit/layers/navigator.h"
#include "library/download_sheet.h"
#include "library/downloads/download_manager.h"
#include "library/downloads_page.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Fills the download manager with prepared items, so that the list page and the buttons can be
// shown in chosen states without a transfer running. The downloads scene reads its items from a
// file and can override their speeds, while download-buttons makes its own with sampleTitle and
// sampleItem. The chooser scene instead requests a title from the service and opens the picker
// over an empty page. All three first wait for the manager's own load, which could otherwise
// finish later and overwrite the items put in.
QList<DownloadItem> readItemsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read --items " + path.toStdString());
    const Json list = parseJsonBytes(file.readAll());
    // Stays empty if the top level is not an array, and a record that readDownloadItem cannot read
    // is left out without an error.
    QList<DownloadItem> items;
    if (list.is_array())
        for (const Json& record : list)
            if (const auto item = readDownloadItem(record))
                items << *item;
    return items;
}

// One object serves twice: it is stored in a DownloadItem as it is, and readTitle turns the same
// object into the Title that the buttons take.
Json sampleTitle(const char* id, const char* en, const char* fa, const char* kind)
{
    return Json{{"id", id}, {"title_en", en}, {"title_fa", fa}, {"kind", kind}};
}

// Season and episode stay 0 for the film samples, which matches the 0, 0 that the film's buttons
// are built with.
DownloadItem sampleItem(const QString& id, const Json& title, DownloadStatus status, qint64 received, qint64 total,
                        int season = 0, int episode = 0)
{
    DownloadItem item;
    item.id = id;
    item.title = title;
    // A fixed time keeps the samples the same from run to run.
    item.addedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
    item.season = season;
    item.episode = episode;
    item.quality = QStringLiteral("1080p");
    item.status = status;
    item.received = received;
    item.total = total;
    // Just a running item gets a speed, here 2.5 MiB or 2,621,440 bytes per second.
    item.speed = status == DownloadStatus::downloading ? 2.5 * 1024 * 1024 : 0;
    if (status == DownloadStatus::failed)
        item.error = QStringLiteral("خطای شبکه");
    return item;
}
} // namespace

QV_GALLERY_SCENE("downloads", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    prepareApplication(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("downloads"));
    co_await root.state->downloads().ensureDownloadsLoaded().wait();
    QList<DownloadItem> items;
    if (args.named.contains(QStringLiteral("items")))
        items = readItemsFile(args.value(QStringLiteral("items")));
    // Without --speed there is nothing to split, and skipping empty parts also forgives a stray
    // comma.
    for (const QString& pair : args.value(QStringLiteral("speed")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Takes the last equals sign, so an id may hold one itself: a=b=500 means id a=b at speed
        // 500. A pair without any is passed over.
        const qsizetype eq = pair.lastIndexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Iterates by reference so that the speed is written into the list itself. Text that is
        // not a number becomes 0, and an id that matches no item changes nothing.
        for (DownloadItem& item : items)
            if (item.id == pair.left(eq))
                item.speed = pair.mid(eq + 1).toDouble();
    }
    // Runs even with an empty list: without --items the page shows no downloads, whatever the
    // manager had loaded.
    root.state->downloads().replaceItemsForTest(items);
    auto* page = new DownloadsPage;
    // A missing or unknown name yields nothing, and the page keeps the filter it starts with. The
    // filter and the expanded titles are set before the page is shown, so they are there from its
    // first paint.
    if (const auto show = DownloadsShow::named(args.value(QStringLiteral("filter"))))
        page->setFilter(*show);
    for (const QString& id : args.value(QStringLiteral("expand")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        page->toggleExpanded(id);
    co_await Gallery::showFirstPage(root, page, 300);
    co_await Gallery::waitForPictures(root.view.get(), args.intValue(QStringLiteral("wait-ms"), 4000),
                                      Gallery::appImagePictures);
    co_await Gallery::settle(200);
    co_return std::move(root.view);
});

QV_GALLERY_SCENE("download-chooser", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    // Checked before anything is built, because the title is requested from that service.
    if (args.origin.isEmpty())
        throw std::runtime_error("this scene needs --origin");
    prepareApplication(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("download-chooser"));
    // The restore and the stored downloads are both finished before the title request and the
    // picker use the same state.
    co_await root.state->restored().wait();
    co_await root.state->downloads().ensureDownloadsLoaded().wait();
    const Title title = co_await requestTitleDetails(root.state->apiClient(), args.value(QStringLiteral("title")));
    // release gives up the unique_ptr's ownership, as the page is passed on as a raw pointer. The
    // page is just a dark ground for the picker to open over.
    auto* first = Gallery::darkPage().release();
    co_await Gallery::showFirstPage(root, first, 50);
    // Started without being awaited: nobody closes the picker in a scene, so waiting for its task
    // could hold the scene back. Season and episode default to 0.
    launchDetached(openDownloadPicker(root.navigator, title, args.intValue(QStringLiteral("season"), 0),
                                      args.intValue(QStringLiteral("episode"), 0)),
                   "Gallery download chooser");
    // A fixed time, since the detached task gives the scene nothing to wait on.
    co_await Gallery::settle(1500);
    co_return std::move(root.view);
});

QV_GALLERY_SCENE("download-buttons", [](SceneArgs args) -> QCoro::Task<std::unique_ptr<QWidget>> {
    prepareApplication(*qApp);
    Gallery::SceneRoot root = Gallery::makeSceneRoot(args, QStringLiteral("download-buttons"));
    co_await root.state->downloads().ensureDownloadsLoaded().wait();
    const Json film = sampleTitle("g-film", "Sample Film", "فیلم نمونه", "movie");
    const Json series = sampleTitle("g-series", "Sample Series", "سریال نمونه", "series");
    const qint64 mb = 1024 * 1024;
    // The film has an item for each status, plus a second running one with a total of 0. The three
    // series items are all done and differ in the episode, for the series pills further down.
    QList<DownloadItem> items{
        sampleItem("b-queued", film, DownloadStatus::queued, 0, 0),
        sampleItem("b-downloading", film, DownloadStatus::downloading, 45 * mb, 100 * mb),
        sampleItem("b-unknown", film, DownloadStatus::downloading, 12 * mb, 0),
        sampleItem("b-paused", film, DownloadStatus::paused, 30 * mb, 100 * mb),
        sampleItem("b-failed", film, DownloadStatus::failed, 0, 0),
        sampleItem("b-done", film, DownloadStatus::done, 100 * mb, 100 * mb),
        sampleItem("b-handed", film, DownloadStatus::handedOff, 0, 0),
        sampleItem("s-1", series, DownloadStatus::done, 80 * mb, 80 * mb, 1, 1),
        sampleItem("s-2", series, DownloadStatus::done, 80 * mb, 80 * mb, 1, 2),
        sampleItem("s-3", series, DownloadStatus::done, 80 * mb, 80 * mb, 1, 3),
    };
    root.state->downloads().replaceItemsForTest(items);
    auto* page = Gallery::darkPage().release();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    auto* grid = new QGridLayout;
    grid->setSpacing(16);
    const Title filmTitle = readTitle(film);
    // b-none matches no item on purpose, so its column shows the button without a download. The
    // other ids must equal those of the items above, as the link's id is what ties a button to its
    // item.
    const QStringList ids{QStringLiteral("b-none"),   QStringLiteral("b-queued"), QStringLiteral("b-downloading"),
                          QStringLiteral("b-unknown"), QStringLiteral("b-paused"), QStringLiteral("b-failed"),
                          QStringLiteral("b-done"),    QStringLiteral("b-handed")};
    for (int i = 0; i < ids.size(); ++i) {
        Link link;
        link.id = ids[i];
        // The buttons of a column share one link and differ in the size argument, 40 above and 36
        // below, so both rows should show the same state.
        grid->addWidget(new DownloadButton(filmTitle, 0, 0, link, 40, page), 0, i);
        grid->addWidget(new DownloadButton(filmTitle, 0, 0, link, 36, page), 1, i);
    }
    // The grid was made without a parent, and this call hands it to the column.
    column->addLayout(grid);
    // Film: downloading (active); film without downloads; series with three done.
    Title other = readTitle(sampleTitle("g-other", "Other", "دیگر", "movie"));
    column->addWidget(new TitleDownloadButton(filmTitle, false, page), 0, Qt::AlignLeading);
    column->addWidget(new TitleDownloadButton(other, false, page), 0, Qt::AlignLeading);
    column->addWidget(new TitleDownloadButton(readTitle(series), false, page), 0, Qt::AlignLeading);
    // Has no alignment, unlike the three before it, so it may stretch over the column's full
    // width.
    column->addWidget(new TitleDownloadButton(readTitle(series), true, page));
    // Takes the spare height, which keeps the buttons together at the top.
    column->addStretch(1);
    co_await Gallery::showFirstPage(root, page, 400);
    co_return std::move(root.view);
});
