// The download manager: the pump with a held runner, deletion, the restore
// of stored lists, the saved form and the save chain.
#include "core/state/local_download_store.h"
#include "library/downloads/download_file_name.h"
#include "core/models/models_json.h"
#include "library/downloads/download_manager.h"
#include "library/downloads/downloads_folder.h"
#include "library/downloads/held_download_jobs.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {
// Both messages are compared with the error of a restored item, so they must match the manager's
// wording to the character.
const QString kFileMissing = QStringLiteral("فایل دانلود‌شده پیدا نشد.");
const QString kFileShort = QStringLiteral("فایل دانلود‌شده کامل نیست؛ دوباره دانلود کنید.");

// A file that cannot be opened reads as empty, so a comparison with non-empty bytes also proves
// that the file exists.
QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: a failed open marks the test as failed, but the calling
// test function still runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The title text is fixed, so file names built from it begin with "Long-Road", which the shared
// file test below spells out by hand.
Title titleOf(const QString& id)
{
    return readTitle(Json{{"id", toStd(id)}, {"title_en", "Long Road"}, {"kind", "series"}});
}

// Apart from id and episode the links are identical, so two items with the same episode can differ
// in their file names only through their ids.
Link linkOf(const QString& id, int episode = 1)
{
    return readLink(Json{{"id", toStd(id)}, {"quality", "720p"}, {"kind", "dubbed"}, {"season", 1},
                         {"episode", episode}, {"size", "700 MB"}});
}

// A store in memory whose reads and writes can be held open by the test.
class TestStore : public DownloadStore
{
public:
    // Without a value nothing was ever stored, which is not the same as a stored empty text.
    std::optional<QString> items;
    std::optional<qint64> limit;
    QStringList written;
    int writing = 0;
    // The highest number of writes that were open at the same moment. It stays at 1 as long as the
    // saves run one after the other.
    int mostAtOnce = 0;
    bool holdWrites = false;
    // When set, reading the list waits until the test completes it. It must be set before the load
    // starts.
    std::optional<DownloadCompletion> readGate;
    // One entry for each held write, in the order they began. The test takes an entry out and
    // completes it to let that write end.
    QList<DownloadCompletion> writeGates;

    QCoro::Task<std::optional<qint64>> readDownloadLimit() override { co_return limit; }
    QCoro::Task<std::optional<QString>> readDownloadItems() override
    {
        if (readGate)
            co_await readGate->wait();
        co_return items;
    }
    // The text is taken by value, so it lives in the coroutine and is still there when the write
    // goes on after its gate.
    QCoro::Task<> writeDownloadItems(QString text) override
    {
        // Counted before the wait, so a second write that begins while one is held raises the peak
        // to 2.
        mostAtOnce = std::max(mostAtOnce, ++writing);
        if (holdWrites) {
            // The copy in the list and this one share their state: completing the listed one
            // resumes the wait here, even after it was taken off the list.
            const DownloadCompletion gate = DownloadCompletion::pending();
            writeGates << gate;
            co_await gate.wait();
        }
        --writing;
        // Recorded only once the gate has opened, so a held write does not yet show in the list of
        // written texts or in a later read.
        written << text;
        items = text;
    }
    // Writes of the limit are neither held nor counted; the gates and the peak concern the item
    // list alone.
    QCoro::Task<> writeDownloadLimit(qint64 value) override
    {
        limit = value;
        co_return;
    }
};

// A manager over a temporary downloads folder, an in-memory store and held jobs.
struct Rig
{
    // Members are destroyed in reverse order: the manager goes first, while the jobs, the store
    // and the folder it works with still exist, and the temporary folder is removed last.
    QTemporaryDir dir;
    std::shared_ptr<TestStore> store = std::make_shared<TestStore>();
    HeldDownloadJobs jobs;
    std::unique_ptr<DownloadManager> manager;

    // Without a runner the held jobs are used: a started download stays running until the test
    // finishes or fails it by id.
    explicit Rig(DownloadJobRunner runner = nullptr)
    {
        manager = std::make_unique<DownloadManager>(
            DownloadCandidatesSource(), std::make_shared<DownloadsFolder>(dir.filePath("downloads")), store,
            runner ? runner : jobs.runner());
        // Waiting here means each test starts from a list that has been read, so saves and starts
        // are not held up by the restore.
        QCoro::waitFor(manager->ensureDownloadsLoaded().wait());
    }
    // Links are added one by one, so the first id is the oldest and may already run before the
    // next one is added.
    void enqueue(const QStringList& ids)
    {
        for (const QString& id : ids)
            manager->enqueueDownload(titleOf("t1"), linkOf(id));
    }
    // "gone" is no status name, so a removed item cannot be mistaken for a listed one.
    QString status(const QString& id) const
    {
        const auto item = manager->downloadById(id);
        return item ? downloadStatusName(item->status) : QStringLiteral("gone");
    }
    // The snapshot has the newest item first, so the expected lists read backwards from the order
    // of enqueueing.
    QStringList statuses() const
    {
        QStringList out;
        for (const DownloadItem& item : manager->downloadItemsSnapshot())
            out << item.id + QLatin1Char(':') + downloadStatusName(item.status);
        return out;
    }
};

// One resumed coroutine can post work for another, so a single pass over the events may not reach
// the end of such a chain.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Gives the ids in stored order. A text that is not JSON, or a record whose id is not a text,
// throws and so fails the test.
QStringList itemsOf(const QString& text)
{
    QStringList out;
    for (const Json& o : Json::parse(toStd(text)))
        out << fromStd(o["id"].get<std::string>());
    return out;
}
} // namespace

class TestDownloadManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // ---- the pump ----

    void oldestFirstUpToTheLimit()
    {
        Rig rig;
        rig.enqueue({"a", "b", "c"}); // "a" is the oldest
        // The limit starts at 2 when nothing is stored, so the third link has to wait.
        QCOMPARE(rig.jobs.heldIds(), (QStringList{"a", "b"}));
        QCOMPARE(rig.status("c"), QStringLiteral("queued"));
        // Waiting items count as active too: two running and one queued make 3.
        QCOMPARE(rig.manager->activeDownloadCount(), 3);

        rig.manager->setDownloadLimit(3); // raising starts more at once
        QCOMPARE(rig.jobs.heldIds(), (QStringList{"a", "b", "c"}));
        rig.manager->setDownloadLimit(0); // clamped to 1, and nothing stops
        QCOMPARE(rig.manager->limit(), 1);
        // The value that is stored is the clamped one, not the 0 that was asked for.
        QCOMPARE(rig.store->limit, std::optional<qint64>(1));
        QCOMPARE(rig.manager->runningDownloadIds().size(), 3);

        // Three jobs run under a limit of 1. Ending a and b brings the count to 1, which still
        // fills the limit; only the end of c makes room for d.
        rig.enqueue({"d"});
        rig.jobs.finish("a");
        rig.jobs.finish("b");
        QCOMPARE(rig.status("d"), QStringLiteral("queued")); // one still runs
        rig.jobs.finish("c");
        QCOMPARE(rig.jobs.heldIds(), QStringList{"d"});
        // The upper bound is 3, so 5 is cut down to it.
        rig.manager->setDownloadLimit(5);
        QCOMPARE(rig.manager->limit(), 3);
    }

    // Pausing a and b frees two places while c, d and e are still queued. If the pump ran between
    // the pauses, it would start jobs that are paused a moment later; no held job may remain.
    void pauseAllStartsNothing()
    {
        Rig rig;
        rig.enqueue({"a", "b", "c", "d", "e"});
        QCOMPARE(rig.jobs.heldIds(), (QStringList{"a", "b"}));
        rig.manager->pauseAllDownloads();
        QCOMPARE(rig.statuses(), (QStringList{"e:paused", "d:paused", "c:paused", "b:paused", "a:paused"}));
        QVERIFY(rig.jobs.heldIds().isEmpty());
        QVERIFY(rig.manager->runningDownloadIds().isEmpty());
    }

    void resumeAllQueuesPausedAndFailedOldestFirst()
    {
        // The limit of 3 starts done, failed and p1, and the end of done lets p2 in. Pausing then
        // stops p1 and p2 and leaves the failed item failed, so both kinds are there for the
        // resume.
        Rig rig;
        rig.manager->setDownloadLimit(3);
        rig.enqueue({"done", "failed", "p1", "p2"});
        rig.jobs.finish("done");
        rig.jobs.fail("failed", QStringLiteral("خطا"));
        rig.manager->pauseAllDownloads();
        rig.manager->setDownloadLimit(2);
        // With two places, the two oldest of failed, p1 and p2 start and p2 waits. The finished
        // item is left alone.
        rig.manager->resumeAllDownloads();
        QCOMPARE(rig.statuses(),
                 (QStringList{"p2:queued", "p1:downloading", "failed:downloading", "done:done"}));
        QCOMPARE(rig.jobs.heldIds(), (QStringList{"failed", "p1"}));
        // The message of the earlier failure must not stay on an item that runs again.
        QVERIFY(rig.manager->downloadById("failed")->error.isEmpty());
    }

    void enqueueAListedLink_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("after");
        // A second enqueue of a listed link acts as a resume for paused and failed items and
        // changes nothing in the other states.
        QTest::newRow("queued") << "queued" << "queued";
        QTest::newRow("downloading") << "downloading" << "downloading";
        QTest::newRow("paused") << "paused" << "downloading";
        QTest::newRow("failed") << "failed" << "downloading";
        QTest::newRow("done") << "done" << "done";
    }
    void enqueueAListedLink()
    {
        QFETCH(QString, state);
        QFETCH(QString, after);
        Rig rig;
        // With a single place, the blocker keeps x in the queue for the first row. In the other
        // rows x gets the place itself.
        rig.manager->setDownloadLimit(1);
        if (state == QLatin1String("queued"))
            rig.enqueue({"blocker"});
        rig.enqueue({"x"});
        if (state == QLatin1String("paused"))
            rig.manager->pauseDownload("x");
        if (state == QLatin1String("failed"))
            rig.jobs.fail("x", QStringLiteral("خطا"));
        if (state == QLatin1String("done"))
            rig.jobs.finish("x");
        // Makes sure the setup reached the state the row names before the second enqueue is
        // judged.
        QCOMPARE(rig.status("x"), state);
        const int size = int(rig.manager->downloadItemsSnapshot().size());
        const DownloadItem item = rig.manager->enqueueDownload(titleOf("t1"), linkOf("x"));
        QCOMPARE(item.id, QStringLiteral("x"));
        QCOMPARE(downloadStatusName(item.status), after);
        // The list must not grow, and the count after it shows that a running link gets no second
        // job.
        QCOMPARE(int(rig.manager->downloadItemsSnapshot().size()), size);
        QCOMPARE(rig.manager->runningDownloadIds().count("x"), after == QLatin1String("downloading") ? 1 : 0);
    }

    // ---- deletion ----

    void deletingARunningItem()
    {
        // A job that needs a moment to let go of its file after the cancel.
        int started = 0;
        // Declared before the rig, so it outlives the manager whose runner refers to it.
        DownloadCompletion release = DownloadCompletion::pending();
        // The outer lambda only counts the start and calls the inner one. The inner coroutine gets
        // its job and completion as parameters, which are copied into its frame; captures would be
        // lost with the temporary lambda at the first wait.
        Rig rig([&](DownloadManager&, QString, DownloadJob job) -> QCoro::Task<> {
            ++started;
            return [](DownloadJob j, DownloadCompletion r) -> QCoro::Task<> {
                co_await j.cancelSignal().wait();
                co_await r.wait();
            }(job, release);
        });
        rig.enqueue({"a"});
        const DownloadItem item = *rig.manager->downloadById("a");
        const QString part = *rig.manager->partFilePath(item);
        // This runner writes nothing, so the test lays down the partial file itself. The temporary
        // QFile closes it again at the end of the statement.
        QFile(part).open(QIODevice::WriteOnly);
        QVERIFY(QFile::exists(part));

        QSignalSpy changed(rig.manager.get(), &DownloadManager::changed);
        const int writes = int(rig.store->written.size());
        // The deletion runs at once up to its first wait, which is for the job to end. The checks
        // that follow look at this halfway state, and the task is kept to be awaited at the end.
        QCoro::Task<> deletion = rig.manager->deleteDownload("a");
        QVERIFY(!rig.manager->downloadById("a")); // gone at once, saved and shown
        QVERIFY(rig.store->written.size() > writes);
        QVERIFY(!itemsOf(rig.store->written.last()).contains("a"));
        QVERIFY(changed.count() > 0);
        QVERIFY(QFile::exists(part)); // the job has not ended yet

        // Starting now would let the old deletion remove a partial file that the new job is
        // writing, so the new item stays listed without a job.
        rig.enqueue({"a"}); // the same link again: waits for the deletion
        QCOMPARE(started, 1);
        // This one call carries the whole chain: the old job ends, its partial file is removed and
        // the waiting item starts. No events are processed before the checks.
        release.complete(DownloadEnded{});
        QVERIFY(!QFile::exists(part));
        QCOMPARE(started, 2);
        QCoro::waitFor(std::move(deletion));
    }

    void deletionKeepsFilesOutsideTheFolder()
    {
        Rig rig;
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("keep.mkv");
        QFile(outside).open(QIODevice::WriteOnly);
        // The item is put into the list directly, because a normal download would give it a path
        // inside the folder.
        DownloadItem item = newDownloadItem(titleOf("t1"), linkOf("x"));
        item.status = DownloadStatus::done;
        // Item paths are stored as file URLs, so a plain path is converted first.
        item.path = QUrl::fromLocalFile(outside).toString();
        rig.manager->replaceItemsForTest({item});
        QCoro::waitFor(rig.manager->deleteDownload("x"));
        QVERIFY(rig.manager->downloadItemsSnapshot().isEmpty());
        QVERIFY(QFile::exists(outside));
    }

    void deletingAnUnknownIdDoesNothing()
    {
        Rig rig;
        rig.enqueue({"a"});
        QSignalSpy changed(rig.manager.get(), &DownloadManager::changed);
        // Taken after the enqueue, so only a save caused by the deletion itself would change the
        // count.
        const int writes = int(rig.store->written.size());
        QCoro::waitFor(rig.manager->deleteDownload("nope"));
        QCOMPARE(rig.statuses(), QStringList{"a:downloading"});
        QCOMPARE(changed.count(), 0);
        QCOMPARE(int(rig.store->written.size()), writes);
    }

    void clearFinishedDeletesDoneFiles()
    {
        Rig rig;
        rig.enqueue({"a", "b"});
        rig.jobs.finish("a");
        // The path has to be read before the clearing, since the item is no longer listed
        // afterwards.
        const QString file = QUrl(rig.manager->downloadById("a")->path).toLocalFile();
        QVERIFY(QFile::exists(file));
        QCoro::waitFor(rig.manager->clearFinishedDownloads());
        QCOMPARE(rig.statuses(), QStringList{"b:downloading"});
        QVERIFY(!QFile::exists(file));
    }

    // ---- file names ----

    // Ids that reduce to one name give two files; the first keeps its plain
    // name, and deleting the second leaves the first's file.
    void fileNamesDifferPerItem_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Padding with zeros to eight characters turns both "1" and "10" into 10000000.
        QTest::newRow("short ids padded alike") << "1" << "10";
        QTest::newRow("the padding spelled out") << "x" << "x0000000";
        // Two names that differ only in case are one file on a file system that ignores case, so
        // this must count as a clash.
        QTest::newRow("only case") << "Ab12" << "aB12";
        QTest::newRow("only punctuation") << "a-b" << "a_b";
        // Both ids have 42 characters and differ in the last one, which the cut at 40 removes.
        QTest::newRow("long ids cut alike") << QString(41, QLatin1Char('k')) + "1" << QString(41, QLatin1Char('k')) + "2";
    }
    void fileNamesDifferPerItem()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Rig rig;
        rig.enqueue({first, second});
        const DownloadItem a = *rig.manager->downloadById(first);
        const DownloadItem b = *rig.manager->downloadById(second);
        // The first item keeps the name that the plain rule gives; only the later one has to move
        // aside.
        QCOMPARE(itemFileName(a), downloadFileName(a));
        QVERIFY2(itemFileName(a).compare(itemFileName(b), Qt::CaseInsensitive) != 0, qPrintable(itemFileName(b)));
        QVERIFY(rig.jobs.finish(first));
        QVERIFY(rig.jobs.finish(second));
        const QString fileA = QUrl(rig.manager->downloadById(first)->path).toLocalFile();
        // Checks the paths of the finished files as well, since the name could still change
        // between the enqueue and the end.
        QVERIFY(fileA.compare(QUrl(rig.manager->downloadById(second)->path).toLocalFile(), Qt::CaseInsensitive) != 0);
        QCoro::waitFor(rig.manager->deleteDownload(second));
        QVERIFY(QFile::exists(fileA));
    }

    // A file of that name already in the folder (in any case) is not taken over.
    void aFileInTheFolderKeepsItsName()
    {
        Rig rig;
        // This item is never enqueued. It only yields the name that link a would get in an empty
        // folder.
        const DownloadItem plain = newDownloadItem(titleOf("t1"), linkOf("a"));
        QVERIFY(QDir().mkpath(rig.dir.filePath("downloads")));
        // The upper-case name and ending are found only by a comparison that ignores case, also
        // where the file system itself tells cases apart.
        const QString stranger = rig.dir.filePath("downloads/") + downloadFileName(plain).toUpper() + ".MKV";
        writeFile(stranger, "keep");
        rig.enqueue({"a"});
        QVERIFY(rig.jobs.finish("a"));
        QVERIFY(itemFileName(*rig.manager->downloadById("a")) != downloadFileName(plain));
        QCOMPARE(fileText(stranger), QByteArray("keep"));
    }

    // Lists of earlier versions could give two items one file: deleting one
    // of them leaves the file to the other.
    void aFileAnotherItemNamesIsNeverDeleted()
    {
        Rig rig;
        QVERIFY(QDir().mkpath(rig.dir.filePath("downloads")));
        // This is the plain name of both ids, as "1" and "10" are padded to the same eight
        // characters.
        const QString shared = rig.dir.filePath("downloads/Long-Road-S01E01-720p-10000000.mkv");
        writeFile(shared, "six MiB");
        DownloadItem one = newDownloadItem(titleOf("t1"), linkOf("1"));
        DownloadItem ten = newDownloadItem(titleOf("t1"), linkOf("10"));
        for (DownloadItem* item : {&one, &ten}) {
            item->status = DownloadStatus::done;
            item->path = QUrl::fromLocalFile(shared).toString();
        }
        // The clash is put in place directly, because enqueueing the two links would give them
        // different names.
        rig.manager->replaceItemsForTest({ten, one});
        QCoro::waitFor(rig.manager->deleteDownload("10"));
        QCOMPARE(fileText(shared), QByteArray("six MiB"));
    }

    // A stored list that cannot be read is kept beside the preferences before
    // the next save replaces it, and the user is told once: a text cut short,
    // or a value that is not a text at all (an array written in its place).
    void anUnreadableListIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the JSON value under the key
        // Compared byte for byte with the file kept aside.
        QTest::addColumn<QByteArray>("kept");   // the text kept aside
        // A list cut short: the text stops inside its first record.
        const std::string broken = std::string("[") + "{\"id\":\"a\",\"title\":{\"id\":\"t1\"},\"status\":\"done\",\"pa";
        // The broken text is stored as a proper JSON string, so the preferences file itself can
        // still be read and only the list inside it is damaged.
        QTest::newRow("text cut short") << jsonBytes(Json(broken)) << QByteArray::fromStdString(broken);
        const QByteArray array = R"([{"id":"a","title":{"id":"t1"},"status":"paused"}])";
        QTest::newRow("array in place of the text") << array << jsonBytes(Json(array.toStdString()));
    }
    void anUnreadableListIsKeptAside()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, kept);
        StoreFolder folder;
        QVERIFY(QDir().mkpath(folder.folder()));
        // The file is put together by hand so that the value under the key is exactly the bytes of
        // the row.
        writeFile(QDir(folder.folder()).filePath("preferences.json"),
                  "{\"downloads.items.v1\":" + stored + "}");
        DownloadManager manager({}, std::make_shared<DownloadsFolder>(folder.dir.filePath("dl")),
                                std::make_shared<LocalDownloadStore>(std::shared_ptr<LocalStore>(folder.store())));
        QCoro::waitFor(manager.ensureDownloadsLoaded().wait());
        int notices = 0;
        // The notice is set after the load has ended and still fires at once, so the manager has
        // to remember the loss until someone can be told.
        manager.setUnreadableListNotice([&] { ++notices; });
        QCOMPARE(notices, 1);
        const QString aside = QDir(folder.folder()).filePath("downloads.items.v1.unreadable");
        QCOMPARE(fileText(aside), kept);

        manager.enqueueDownload(titleOf("t1"), linkOf("new"));
        QCoro::waitFor(manager.saveDownloads().wait());
        // The new list replaces the unreadable one and holds just the new item; the copy kept
        // aside must survive that save unchanged.
        QCOMPARE(storedValue(folder.folder(), "downloads.items.v1").size(), size_t(1));
        QCOMPARE(fileText(aside), kept);
        // Setting a notice again must not repeat the message, so the count stays at 1.
        manager.setUnreadableListNotice([&] { ++notices; });
        QCOMPARE(notices, 1);
    }

    // A link without an id (empty or blank) is refused: an item under id ""
    // would be dropped from the stored list at the next start, its file
    // orphaned.
    void aLinkWithoutAnIdIsRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("  ");
    }
    void aLinkWithoutAnIdIsRefused()
    {
        QFETCH(QString, id);
        StoreFolder folder;
        DownloadManager manager({}, std::make_shared<DownloadsFolder>(folder.dir.filePath("dl")));
        QCoro::waitFor(manager.ensureDownloadsLoaded().wait());
        QSignalSpy changed(&manager, &DownloadManager::changed);
        // A refusal comes back as an item with an empty id, for the blank id too. A caller can
        // tell it from that, as no error is thrown.
        const DownloadItem item = manager.enqueueDownload(titleOf("t1"), linkOf(id));
        QVERIFY(item.id.isEmpty());
        QVERIFY(manager.downloadItemsSnapshot().isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    // ---- the restore ----

    void restore_data()
    {
        QTest::addColumn<QString>("stored");  // the JSON text stored; "%FILE%" is an existing file
        QTest::addColumn<QString>("limit");   // the JSON value stored under the limit key; "" for none
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("expectedLimit");
        QTest::addColumn<bool>("notifies");

        // Single quotes keep the rows readable; the test turns them into double quotes before it
        // stores the text.
        const QString t = QStringLiteral("'title':{'id':'t1','title_en':'X'}");
        // Extra fields follow the title. Without them the record has no status, and such a record
        // is restored as paused.
        auto rec = [&](const QString& id, const QString& rest = QString()) {
            return QStringLiteral("{'id':'%1',%2%3}").arg(id, t, rest.isEmpty() ? QString() : QStringLiteral(",") + rest);
        };
        // A null text means that the key is not written at all. An empty list and the limit 2 are
        // then the proper result, and listeners are still told.
        QTest::newRow("nothing stored") << QString() << QString() << QStringList{} << 2 << true;
        QTest::newRow("duplicate ids keep the first")
            << "[" + rec("a", "'status':'paused'") + "," + rec("a", "'status':'failed'") + "]" << "3"
            << QStringList{"a:paused"} << 3 << true;
        // No job survives a restart, so downloading comes back as queued. A status name that is
        // not known, like a missing one, becomes paused, which starts nothing unasked.
        QTest::newRow("every status name")
            << "[" + rec("q", "'status':'queued'") + "," + rec("d", "'status':'downloading'") + ","
                   + rec("p", "'status':'paused'") + "," + rec("f", "'status':'failed'") + ","
                   + rec("h", "'status':'handedOff'") + "," + rec("o", "'status':'done','path':'%FILE%'") + ","
                   + rec("u", "'status':'finished'") + "," + rec("m") + "]"
            << "1"
            << QStringList{"q:queued", "d:queued", "p:paused", "f:failed", "h:handedOff", "o:done", "u:paused",
                           "m:paused"}
            << 1 << true;
        // Here the whole value is unusable, and unlike the case with nothing stored no change is
        // signalled.
        QTest::newRow("not an array") << "{}" << "" << QStringList{} << 2 << false;
        QTest::newRow("not JSON") << "[{" << "" << QStringList{} << 2 << false;
        QTest::newRow("records that are not objects")
            << "[1,'x',null,[]," + rec("a") + "]" << "" << QStringList{"a:paused"} << 2 << true;
        // A path to a missing file and an empty path both turn done into failed, and the received
        // count goes back to 0.
        QTest::newRow("done without its file")
            << "[" + rec("a", "'status':'done','received':500,'path':'file:///nowhere/a.mkv'") + "," +
                   rec("b", "'status':'done','received':5,'path':''") + "]"
            << "" << QStringList{"a:failed:0:missing", "b:failed:0:missing"} << 2 << true;
        // The first four records are dropped, for an id that is a number or empty or a title that
        // is no object. In w each wrong field falls back to its default and the record stays. In g
        // the 1e3 is a floating-point number and is read as 1000.
        QTest::newRow("wrong kinds beside good records")
            << "[{'id':5," + t + "},{'id':'',"+ t + "},{'id':'n','title':'x'},{'id':'k','title':[]},"
                   + rec("w", "'season':'2','episode':true,'quality':7,'dubbed':'true','received':'9','status':3,"
                              "'added_at':12,'path':{},'error':[]")
                   + "," + rec("g", "'season':1.9,'received':1e3,'status':'failed','error':'e'") + "]"
            << "" << QStringList{"w:paused", "g:failed:1000"} << 2 << true;
        // After the quotes are replaced this is the text "3" and not a number, so the default of 2
        // applies.
        QTest::newRow("a limit of another kind") << "[" + rec("a") + "]" << "'3'" << QStringList{"a:paused"} << 2
                                                 << true;
        // A number out of range is clamped, 7 to 3, and not replaced by the default.
        QTest::newRow("a limit out of range") << "[]" << "7" << QStringList{} << 3 << true;
        // The file has 10 bytes. A total of 11 makes the first item short, so it fails and starts
        // again from 0; a total of 10 fits and the second stays done.
        QTest::newRow("done but its file shorter than its size")
            << "[" + rec("s", "'status':'done','received':11,'total':11,'path':'%FILE%'") + ","
                   + rec("w", "'status':'done','received':10,'total':10,'path':'%FILE%'") + "]"
            << "" << QStringList{"s:failed:0:short", "w:done:10"} << 2 << true;
    }
    void restore()
    {
        QFETCH(QString, stored);
        QFETCH(QString, limit);
        QFETCH(QStringList, items);
        QFETCH(int, expectedLimit);
        QFETCH(bool, notifies);

        StoreFolder folder;
        QDir().mkpath(folder.folder());
        const QString existing = folder.dir.filePath("there.mkv");
        // Exactly ten bytes, which the row about short files relies on.
        writeFile(existing, "0123456789");
        Json prefs = Json::object();
        if (!stored.isNull())
            prefs["downloads.items.v1"] = toStd(QString(stored)
                                                    .replace(QLatin1Char('\''), QLatin1Char('"'))
                                                    .replace("%FILE%", QUrl::fromLocalFile(existing).toString()));
        if (!limit.isEmpty())
            prefs["downloads.limit.v1"] = Json::parse(toStd(QString(limit).replace(QLatin1Char('\''), QLatin1Char('"'))));
        QFile file(QDir(folder.folder()).filePath("preferences.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jsonBytes(prefs));
        file.close();

        std::shared_ptr<LocalStore> local = folder.store();
        DownloadManager manager({}, std::make_shared<DownloadsFolder>(folder.dir.filePath("dl")),
                                std::make_shared<LocalDownloadStore>(local));
        // Attached before the load starts, so that no signal of the restore is missed.
        QSignalSpy changed(&manager, &DownloadManager::changed);
        QCoro::waitFor(manager.ensureDownloadsLoaded().wait());
        QStringList got;
        for (const DownloadItem& item : manager.downloadItemsSnapshot()) {
            QString line = item.id + QLatin1Char(':') + downloadStatusName(item.status);
            // The count is shown only when it is not 0 or when one of the two file errors is set,
            // so a line such as "a:paused" also says that nothing was received.
            if (item.received != 0 || item.error == kFileMissing || item.error == kFileShort)
                line += QLatin1Char(':') + QString::number(item.received);
            if (item.error == kFileMissing)
                line += QStringLiteral(":missing");
            if (item.error == kFileShort)
                line += QStringLiteral(":short");
            got << line;
        }
        QCOMPARE(got, items);
        QCOMPARE(manager.limit(), expectedLimit);
        QCOMPARE(changed.count() > 0, notifies);
        // The restore itself never writes.
        QVERIFY(preferencesFileJson(folder.folder()) == prefs);
    }

    // ---- the stored form and the save chain ----

    void savedFormRoundTrips()
    {
        StoreFolder folder;
        // Both managers below use this one store, so the second reads what the first has written.
        auto store = std::make_shared<LocalDownloadStore>(std::shared_ptr<LocalStore>(folder.store()));
        DownloadItem written;
        {
            DownloadManager manager({}, std::make_shared<DownloadsFolder>(folder.dir.filePath("dl")), store);
            // The load is not awaited: the link is added right behind it, and the save at the end
            // has to cope with that order.
            manager.ensureDownloadsLoaded();
            manager.enqueueDownload(titleOf("t1"), linkOf("x", 4));
            manager.updateDownload("x", [](DownloadItem& i) {
                // Five billion does not fit in 32 bits, so a narrower type anywhere on the way
                // would change it.
                i.received = 5000000000;
                i.linkId = QStringLiteral("x2");
            });
            // Copied before the save, to compare with what the second manager reads.
            written = *manager.downloadById("x");
            // The save is awaited inside the block, while the manager that runs it still exists.
            QCoro::waitFor(manager.saveDownloads().wait());
        }
        const Json saved = storedValue(folder.folder(), "downloads.items.v1");
        QCOMPARE(saved.size(), size_t(1));
        QStringList keys;
        for (const auto& [key, value] : saved[0].items())
            keys << fromStd(key);
        // The order counts as well as the names. A field that is added, dropped or moved in the
        // stored form has to be changed here too.
        QCOMPARE(keys, (QStringList{"id", "title", "added_at", "season", "episode", "quality", "dubbed", "subbed",
                                    "size", "status", "received", "total", "path", "link_id", "error", "file_name",
                                    "validator"}));
        // A count of this size must be stored as a whole number, not in floating-point form.
        QVERIFY(saved[0]["received"].is_number_integer());
        QVERIFY(saved[0]["season"].is_number_integer());
        // The time is written with three decimals and without a zone, so it is read back as local
        // time.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(fromStd(saved[0]["added_at"].get<std::string>()))
                    .hasMatch());

        DownloadManager again({}, std::make_shared<DownloadsFolder>(folder.dir.filePath("dl")), store);
        QCoro::waitFor(again.ensureDownloadsLoaded().wait());
        const DownloadItem read = *again.downloadById("x");
        QVERIFY(downloadItemToJson(read) == downloadItemToJson(written));
        QCOMPARE(read.addedAt, written.addedAt);
        QCOMPARE(read.received, qint64(5000000000));
        QCOMPARE(read.episode, 4);
        QVERIFY(read.dubbed);
        QCOMPARE(read.status, DownloadStatus::queued);
    }

    // The list text is put together from kept title texts, and it must still equal, byte for byte,
    // what the JSON writer gives for the whole list. Quotes, backslashes, control characters, a
    // zero-width non-joiner and line ends are where the two could part.
    void listTextIsTheWritersText()
    {
        DownloadItem odd = newDownloadItem(titleOf("t\"1"), linkOf("a\\b"));
        odd.error = QStringLiteral("خطا \"x\"\n\t\x01 تمام");
        odd.title["overview"] = "دو\u200cخطی\r\n";
        const QList<DownloadItem> items{odd, newDownloadItem(titleOf("t2"), linkOf("c"))};
        Json list = Json::array();
        for (const DownloadItem& item : items)
            list.push_back(downloadItemToJson(item));
        // Empty for the first call, which fills it; the second call must give the same text from
        // it.
        QHash<QString, std::string> titles;
        QCOMPARE(downloadItemsText(items, &titles), QString::fromUtf8(jsonBytes(list)));
        QCOMPARE(downloadItemsText(items, &titles), QString::fromUtf8(jsonBytes(list))); // from the kept titles
    }

    void addedAtReadsLeniently_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc");
        QTest::newRow("local, milliseconds") << "2024-05-01T10:20:30.123" << "2024-05-01T10:20:30.123Z";
        // Digits beyond the milliseconds are cut off: .123456 becomes .123.
        QTest::newRow("microseconds") << "2024-05-01T10:20:30.123456" << "2024-05-01T10:20:30.123Z";
        QTest::newRow("Z") << "2024-05-01T10:20:30.5Z" << "2024-05-01T10:20:30.500Z";
        // The offset is taken off: 13:50:30 less 3:30 is 10:20:30 in UTC.
        QTest::newRow("an offset") << "2024-05-01T13:50:30+03:30" << "2024-05-01T10:20:30.000Z";
        // A text that is no date gives this fixed time, and the record is kept.
        QTest::newRow("unreadable") << "yesterday" << "2020-01-01T00:00:00.000Z";
    }
    void addedAtReadsLeniently()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        // An id and a title object are the least a record needs to be accepted, so just the time
        // is under test.
        const auto item = readDownloadItem(Json{{"id", "a"}, {"title", Json::object()}, {"added_at", toStd(text)}});
        QCOMPARE(isoUtcText(item->addedAt), utc); // the tests run with TZ=UTC
    }

    void savesNeverOverlapAndTheLastWritesTheLatest()
    {
        Rig rig;
        // Set before the first enqueue, so that the save it causes is already held.
        rig.store->holdWrites = true;
        rig.enqueue({"a"}); // the first save starts and is held
        for (const QString& id : {"b", "c", "d"})
            rig.enqueue({id}); // further requests queue behind it
        rig.jobs.progress("a", 10, 100);
        const DownloadCompletion last = rig.manager->saveDownloads();
        // Each released write may let the next one begin, which adds a new gate. The loop ends
        // once no write has followed.
        while (!rig.store->writeGates.isEmpty()) {
            rig.store->writeGates.takeFirst().complete(DownloadEnded{});
            settle();
        }
        QVERIFY(last.isFinished());
        QCOMPARE(rig.store->mostAtOnce, 1);
        const Json final = Json::parse(toStd(rig.store->written.last()));
        QCOMPARE(final.size(), size_t(4));
        // a is the oldest and so stands last, at index 3. Its 10 bytes came after the first save
        // had begun, so only a later save can hold them.
        QCOMPARE(final[3]["received"].get<int>(), 10);
    }

    void aSaveWaitsForTheRestoreToReadTheList()
    {
        auto store = std::make_shared<TestStore>();
        store->items = QStringLiteral(R"([{"id":"old","title":{"id":"t1"},"status":"paused"}])");
        store->readGate = DownloadCompletion::pending();
        QTemporaryDir dir;
        DownloadManager manager({}, std::make_shared<DownloadsFolder>(dir.filePath("dl")), store);
        // The load starts and stops at the read gate, so the link below is added while the stored
        // list is still unknown.
        manager.ensureDownloadsLoaded();
        manager.enqueueDownload(titleOf("t1"), linkOf("new"));
        // A write at this point would replace the stored list with the new item alone and lose
        // "old".
        QVERIFY(store->written.isEmpty());
        store->readGate->complete(DownloadEnded{});
        QCoro::waitFor(manager.saveDownloads().wait());
        QVERIFY(!store->written.isEmpty());
        // Already the first write holds both items, with the new one in front.
        QCOMPARE(itemsOf(store->written.first()), (QStringList{"new", "old"}));
    }
};

// The test runs with a core application and needs no display. The include below it brings in the
// meta-object code for the class, which is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_download_manager.moc"
