// Opening the downloads screen checks the finished downloads against the
// disk: one whose file was removed while the screen was away is no longer
// listed as ready, one whose file is whole stays so.
#include "core/base/launch.h"
#include "library/downloads/download_manager.h"
#include "library/downloads_screen/downloads_page.h"
#include "support/service_fixture.h"
#include "support/signed_in_window.h"

#include <QFile>
#include <QTest>
#include <QUrl>

namespace {
// A finished download of 10 bytes, the length of the text the test writes to its file. The path is
// stored as a file URL, not as a plain path.
DownloadItem doneItem(const QString& id, const QString& file)
{
    DownloadItem item;
    item.id = id;
    item.title = Json{{"id", "t1"}, {"title_en", "Film"}};
    item.status = DownloadStatus::done;
    item.received = 10;
    item.total = 10;
    item.path = QUrl::fromLocalFile(file).toString();
    return item;
}
} // namespace

class TestDownloadsOpening : public QObject
{
    Q_OBJECT
    ServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.startAsServiceOrigin());
        prepareRightToLeftViews();
    }

    void openingChecksFinishedFiles()
    {
        SignedInWindow w(nullptr, nullptr, QSize(1280, 800));
        DownloadManager& downloads = w.state->downloads();
        // The saved list is loaded first, so that no load is still to come when the test puts its
        // own items in place.
        QCoro::waitFor(downloads.ensureDownloadsLoaded().wait());
        const QString whole = w.dir.filePath("whole.mkv");
        QFile file(whole);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
        file.close();
        // Nothing creates gone.mkv, so its item claims a finished file that the disk does not
        // have.
        downloads.replaceItemsForTest({doneItem(QStringLiteral("whole"), whole),
                                       doneItem(QStringLiteral("gone"), w.dir.filePath("gone.mkv"))});

        // The opening runs detached and its result comes later, so the checks below wait with a
        // running event loop, up to 5 seconds each.
        launchDetached(w.destinations.openDownloads(w.navigator), "Open downloads in the test");
        QVERIFY(QTest::qWaitFor([&] { return downloads.downloadById(QStringLiteral("gone"))->status == DownloadStatus::failed; },
                                5000));
        QCOMPARE(downloads.downloadById(QStringLiteral("gone"))->error, QStringLiteral("فایل دانلود‌شده پیدا نشد."));
        // The count falls from 10 back to 0, as none of the received bytes are left.
        QCOMPARE(downloads.downloadById(QStringLiteral("gone"))->received, qint64(0));
        QCOMPARE(downloads.downloadById(QStringLiteral("whole"))->status, DownloadStatus::done);
        // Waited for separately, because the file check may end before the page is on top of the
        // navigator.
        QVERIFY(QTest::qWaitFor([&] { return qobject_cast<DownloadsPage*>(w.navigator->topRoute()->page()); }, 5000));
    }
};

QTEST_MAIN(TestDownloadsOpening)
#include "tst_downloads_opening_it_service.moc"
