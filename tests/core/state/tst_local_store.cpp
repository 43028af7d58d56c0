/*
 * Runs LocalStore against real files in temporary folders and checks both what its reads return
 * and what preferences.json holds afterwards. Many cases save or seed through one path and read
 * through another, often a second store over the same folder, so a value has to survive the trip
 * through disk and not just sit in memory. QCoro::waitFor blocks on each coroutine, which keeps
 * the steps of a test in order. The session cases also look into the secret store, because the
 * tokens belong there and not in the file. The cases on full disks, FIFOs, links and child
 * processes call the operating system directly.
 */
#include "core/state/local_store.h"
#include "core/models/models_json.h"
#include "support/store_folder.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <cstring>

namespace {
// Truncates, so the file ends up holding exactly `bytes`, and the QFile destructor flushes and
// closes it before the caller goes on. A QVERIFY here returns from this helper only: a failed open
// marks the test as failed, but the caller still runs its next lines.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Keeps the order of the titles, so comparing the result checks order as well as membership.
QStringList ids(const QList<Title>& titles)
{
    QStringList out;
    for (const Title& t : titles)
        out << t.id;
    return out;
}

// A store over its own temporary folder and an in-memory secret store.
struct Fixture : StoreFolder
{
    // Puts the file in place without going through a store, which lets a test plant values that no
    // save would write. Call it before the store under test first reads. The folder is made first
    // because opening a file does not create its parents.
    void seed(const Json& values) const
    {
        QDir().mkpath(folder());
        writeFile(QDir(folder()).filePath(QStringLiteral("preferences.json")), jsonBytes(values));
    }
};
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name, which then runs once per row. A failed QVERIFY or QCOMPARE returns from
// the slot at once, so clean-up has to sit in a destructor or come before the checks.
class TestLocalStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. AppDataLocation is built from these two names, so the
    // default folder test depends on them.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    }

    // Nothing is seeded here. Collections come back empty, while single values come back as an
    // empty optional, so a caller can tell "never set" from a stored false or 0.
    void firstRunGivesDefaults()
    {
        Fixture f;
        auto store = f.store();
        QVERIFY(!QCoro::waitFor(store->readSession()));
        QVERIFY(QCoro::waitFor(store->readMyList()).isEmpty());
        QVERIFY(QCoro::waitFor(store->readRecent()).isEmpty());
        QVERIFY(QCoro::waitFor(store->readProgress()).isEmpty());
        QVERIFY(QCoro::waitFor(store->readSearchHistory()).isEmpty());
        QVERIFY(!QCoro::waitFor(store->readPlayerPrefs()));
        QVERIFY(QCoro::waitFor(store->readIntroPoints()).isEmpty());
        QVERIFY(!QCoro::waitFor(store->readDownloadLimit()));
        QVERIFY(!QCoro::waitFor(store->readBool(PrefKey::introSeen)));
    }

    // The ending pins the organization and application names, in that order, and the comparison
    // pins the base folder. twoProcessesWriteDifferentKeys relies on the same layout when it
    // points a child process at its folder.
    void defaultFolderIsApplicationSupport()
    {
        const QString folder = defaultPreferencesFolder();
        QVERIFY(folder.endsWith(QStringLiteral("/Quorvane/Quorvane")));
        QCOMPARE(folder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }

    // Values that cannot be read as what their key holds give that key's default.
    void unreadableValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("asText");  // the file holds `stored` as a text, else as JSON
        QTest::addColumn<QString>("stored"); // single quotes stand for double quotes
        // A text rendering, so one column serves values of every type: "[a,b]" for ids, "[12=85]"
        // for intro points, "none" for an empty optional, "defaults" for preferences equal to the
        // default ones.
        QTest::addColumn<QString>("expected");
        QTest::newRow("list as object") << PrefKey::myList << true << "{}" << "[]";
        QTest::newRow("list not json") << PrefKey::myList << true << "[{'id':" << "[]";
        QTest::newRow("list empty text") << PrefKey::myList << true << "" << "[]";
        // The element is fine, but title lists are kept as a JSON text, so a real array under this
        // key counts as unreadable.
        QTest::newRow("list wrong kind") << PrefKey::myList << false << "[{'id':'a'}]" << "[]";
        // Bad elements are dropped one by one: 3 and 'c' are not objects, so a and b remain, in
        // order.
        QTest::newRow("list with a number") << PrefKey::recent << true << "[{'id':'a'},3,{'id':'b'},'c']" << "[a,b]";
        // The fraction is cut, not rounded: 85.7 gives 85 where rounding would give 86. The text
        // 'x' is dropped, and the negative -2 is kept as it is.
        QTest::newRow("intro numbers only") << PrefKey::introPoints << true << "{'12':85.7,'13':'x','14':-2}" << "[12=85,14=-2]";
        QTest::newRow("intro array") << PrefKey::introPoints << true << "[1,2]" << "[]";
        // A text that parses but is not an object gives the default preferences, while a text that
        // does not parse, as in the next row, gives no value at all.
        QTest::newRow("prefs array") << PrefKey::playerPrefs << true << "[1]" << "defaults";
        QTest::newRow("prefs not json") << PrefKey::playerPrefs << true << "{oops" << "none";
        QTest::newRow("prefs number") << PrefKey::playerPrefs << false << "5" << "none";
        // Only the bad member falls back: seek_step comes out as 10, while the valid audio choice
        // is kept.
        QTest::newRow("prefs junk member") << PrefKey::playerPrefs << true << "{'seek_step':'x','audio':'dubbed'}"
                                           << "dubbed/10";
        // The search history works the other way round from title lists: it is stored as a real
        // JSON array, and a text is refused.
        QTest::newRow("history text") << PrefKey::searchHistory << true << "dune" << "[]";
        // One element that is not a text discards the whole history, unlike title lists, which
        // lose only the bad element.
        QTest::newRow("history mixed") << PrefKey::searchHistory << false << "['dune',3]" << "[]";
        QTest::newRow("history ok") << PrefKey::searchHistory << false << "['dune','دارک']" << "[dune,دارک]";
        // The second entry has no updated_at and the 7 is not an object, so both are dropped and
        // only a is left.
        QTest::newRow("progress bad element") << PrefKey::progress << true
                                              << "[{'media':{'id':'a'},'updated_at':'2024-01-01T00:00:00Z'},{'media':{'id':'b'}},7]"
                                              << "[a]";
        QTest::newRow("progress object") << PrefKey::progress << true << "{}" << "[]";
        QTest::newRow("limit text") << PrefKey::downloadLimit << true << "3" << "none";
        // A real number is refused here rather than cut to 2, unlike the intro points above.
        QTest::newRow("limit real") << PrefKey::downloadLimit << false << "2.5" << "none";
        QTest::newRow("limit ok") << PrefKey::downloadLimit << false << "3" << "3";
    }
    void unreadableValues()
    {
        QFETCH(QString, key);
        QFETCH(bool, asText);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        Fixture f;
        Json values = Json::object();
        // Has to run before the next line, which needs proper JSON quotes. It also means a row
        // cannot contain a literal apostrophe.
        stored.replace(QLatin1Char('\''), QLatin1Char('"'));
        // With asText, "{}" is stored as a two-character JSON string, not as an object. Without it
        // the text is parsed, so such a row must be valid JSON.
        values[toStd(key)] = asText ? Json(toStd(stored)) : Json::parse(toStd(stored));
        f.seed(values);
        auto store = f.store();
        // A key without a branch below leaves this empty and fails the comparison, so a row for a
        // new key needs a branch of its own.
        QString got;
        if (key == PrefKey::myList || key == PrefKey::recent) {
            got = QLatin1Char('[') + ids(QCoro::waitFor(store->readTitleList(key))).join(',') + QLatin1Char(']');
        } else if (key == PrefKey::introPoints) {
            QStringList parts;
            for (const auto& [id, s] : QCoro::waitFor(store->readIntroPoints()))
                parts << id + QLatin1Char('=') + QString::number(s);
            got = QLatin1Char('[') + parts.join(',') + QLatin1Char(']');
        } else if (key == PrefKey::playerPrefs) {
            const auto p = QCoro::waitFor(store->readPlayerPrefs());
            // Preferences are compared in their JSON form against the defaults. If they differ,
            // only audio and seek step are shown, so a row that alters another member needs a
            // longer rendering.
            got = !p ? QStringLiteral("none")
                : playerPrefsToJson(*p) == playerPrefsToJson(defaultPlayerPrefs())
                ? QStringLiteral("defaults")
                : audioPrefName(p->audio) + QLatin1Char('/') + QString::number(p->seekStep);
        } else if (key == PrefKey::searchHistory) {
            got = QLatin1Char('[') + QCoro::waitFor(store->readSearchHistory()).join(',') + QLatin1Char(']');
        } else if (key == PrefKey::progress) {
            QStringList parts;
            for (const ProgressEntry& e : QCoro::waitFor(store->readProgress()))
                parts << e.media.id;
            got = QLatin1Char('[') + parts.join(',') + QLatin1Char(']');
        } else if (key == PrefKey::downloadLimit) {
            const auto v = QCoro::waitFor(store->readDownloadLimit());
            got = v ? QString::number(*v) : QStringLiteral("none");
        }
        QCOMPARE(got, expected);
    }

    void junkFileStartsEmptyAndIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("junk");
        QTest::newRow("garbage") << QByteArray("\x01garbage{");
        // Copying or writing a value this deep would recurse 50 000 levels.
        QTest::newRow("nested 50000 deep") << QByteArray("{\"a\":") + QByteArray(50000, '[') + QByteArray(50000, ']') + "}";
    }
    // Reads must give defaults, the later save must leave a proper JSON object at the usual path,
    // and the junk must be found next to it under the added suffix. In the nested row the brackets
    // balance, so depth is the only thing wrong with it.
    void junkFileStartsEmptyAndIsKeptAside()
    {
        QFETCH(QByteArray, junk);
        Fixture f;
        QDir().mkpath(f.folder());
        const QString path = QDir(f.folder()).filePath(QStringLiteral("preferences.json"));
        writeFile(path, junk);
        auto store = f.store();
        QVERIFY(QCoro::waitFor(store->readMyList()).isEmpty());
        QVERIFY(!QCoro::waitFor(store->readPlayerPrefs()));
        QCoro::waitFor(store->saveSearchHistory({QStringLiteral("dune")}));
        QVERIFY(preferencesFileJson(f.folder()).is_object());
        QFile aside(path + QStringLiteral(".unreadable"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // Byte for byte, so the original content has to be set aside whole and not rewritten from
        // whatever could be parsed.
        QCOMPARE(aside.readAll(), junk);
    }

    // Reading a FIFO would wait for a writer forever, and writing through a
    // link would write wherever it points: such a path is set aside as it is.
    void notARegularFileIsSetAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("link to nothing") << "dangling";
    }
    void notARegularFileIsSetAside()
    {
        QFETCH(QString, kind);
        Fixture f;
        QDir().mkpath(f.folder());
        const QString path = QDir(f.folder()).filePath(QStringLiteral("preferences.json"));
        // QFile::link makes a symbolic link at `path`. Reading /dev/zero never reaches an end, and
        // "none" is never created, so the third row's link points at nothing.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(kind == QLatin1String("device") ? QStringLiteral("/dev/zero") : f.dir.filePath("none"), path));
        auto store = f.store();
        QVERIFY(QCoro::waitFor(store->readMyList()).isEmpty());
        QCoro::waitFor(store->saveSearchHistory({QStringLiteral("dune")}));
        // isFile() follows links and would accept a link to a regular file, hence the separate
        // isSymLink() check.
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        QCOMPARE(preferencesFileJson(f.folder())["search.history.v1"], js("['dune']"));
        const QFileInfo aside(path + QStringLiteral(".unreadable"));
        // exists() follows links too and is false for the dangling one, so links are recognised by
        // isSymLink(). The FIFO is recognised as something that exists but is not a regular file.
        QVERIFY(kind == QLatin1String("fifo") ? !aside.isFile() && aside.exists() : aside.isSymLink());
        // A save that wrote through the dangling link would have created this target.
        QVERIFY(!QFileInfo::exists(f.dir.filePath("none")));
    }

    // A save killed before its commit leaves its temporary file behind.
    void leftoverTemporaryIsRemovedAtTheNextStart()
    {
        Fixture f;
        f.seed(js("{'intro_seen':true}"));
        const QDir dir(f.folder());
        // Six letters or digits after the dot is the form of the random ending Qt gives temporary
        // files. "keep-me" has seven characters and a hyphen, so the clean-up must match the shape
        // of the name and not just the prefix.
        writeFile(dir.filePath(QStringLiteral("preferences.json.Ab3xZ9")), "{\"cut");
        writeFile(dir.filePath(QStringLiteral("preferences.json.keep-me")), "x");
        // The temporary store lives until the end of this statement, so the coroutine finishes
        // before the store is destroyed. The removal has to be done by the time this first read
        // returns, and the real file must still be read normally.
        QCOMPARE(QCoro::waitFor(f.store()->readBool(PrefKey::introSeen)), std::optional<bool>(true));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("preferences.json.Ab3xZ9"))));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("preferences.json.keep-me"))));
    }

    // A full disk: the old file stays whole, the value stays for the run, the
    // user is told once, and the next save that succeeds catches up.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("full tmpfs") << "tmpfs";
        QTest::newRow("file size limit") << "rlimit";
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, way);
        QTemporaryDir dir;
        const QString mountPoint = dir.filePath(QStringLiteral("disk"));
        QDir().mkpath(mountPoint);
        // Declared after `dir`, so it is destroyed first and the mount is gone before the
        // temporary folder is deleted. It also runs when a failed check leaves the test early. In
        // the rlimit row `at` stays empty and nothing is unmounted. MNT_DETACH works even if a
        // file on the mount is still open.
        struct Unmount
        {
            QString at;
            ~Unmount()
            {
                if (!at.isEmpty())
                    ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
            }
        } unmount;
        if (way == QLatin1String("tmpfs")) {
            // Mounting needs privileges that ordinary test runs often lack. A refusal skips this
            // row only, and the file size row still exercises a failing save.
            if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
                QSKIP(qPrintable(QStringLiteral("mounting a small tmpfs is not allowed here: ") + QString::fromLocal8Bit(std::strerror(errno))));
            unmount.at = mountPoint;
        }
        const QString folder = QDir(mountPoint).filePath(QStringLiteral("app"));
        LocalStore store(std::make_shared<MemorySecretStore>(), folder);
        int notices = 0;
        store.setSaveFailureNotice([&] { ++notices; });
        // This save has to succeed, because it creates the old file that the failing saves must
        // leave alone.
        QCoro::waitFor(store.writeBool(PrefKey::introSeen, true));
        const QByteArray before = QFile(QDir(folder).filePath(QStringLiteral("preferences.json"))).exists()
            ? jsonBytes(preferencesFileJson(folder)) : QByteArray();
        QVERIFY(!before.isEmpty());

        // Well above the 1024-byte limit set below, so a file containing it cannot be written in
        // full in the rlimit row.
        const QString big(4000, QLatin1Char('x'));
        const QString filler = QDir(mountPoint).filePath(QStringLiteral("filler"));
        rlimit oldLimit{};
        ::getrlimit(RLIMIT_FSIZE, &oldLimit);
        if (way == QLatin1String("tmpfs")) {
            // Unbuffered, so each write reports a short count or an error at once. The loop below
            // stops at the first block that does not fit whole.
            QFile fill(filler);
            QVERIFY(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (fill.write(block) == block.size()) {
            }
        } else {
            // The default action of this signal ends the process. Once it is ignored, a write past
            // the limit simply fails and the store can react to it.
            std::signal(SIGXFSZ, SIG_IGN);
            // Copied from the old limits so that the hard limit stays the same. Lowering that too
            // would keep an unprivileged process from raising the soft limit again afterwards.
            rlimit small = oldLimit;
            small.rlim_cur = 1024;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        QCoro::waitFor(store.writeString(PrefKey::downloadItems, big));
        // Small enough to fit on its own, yet the file must stay unchanged after this write as
        // well.
        QCoro::waitFor(store.writeInt(PrefKey::downloadLimit, 3));
        // Read while space is short but compared only after the limit is lifted: a failing
        // QCOMPARE returns at once and would leave the 1024-byte limit on for the tests that
        // follow.
        const Json during = preferencesFileJson(folder);
        // Room again.
        if (way == QLatin1String("tmpfs"))
            QFile::remove(filler);
        else
            ::setrlimit(RLIMIT_FSIZE, &oldLimit);

        // Both sides went through the same parse and write, so this compares content rather than
        // raw bytes.
        QCOMPARE(jsonBytes(during), before);
        QCOMPARE(QCoro::waitFor(store.readString(PrefKey::downloadItems)), std::optional<QString>(big));
        // Two saves failed, one notice was given.
        QCOMPARE(notices, 1);
        // Saves only the history, yet the checks below expect the two values that failed earlier
        // to reach the file with it.
        QCoro::waitFor(store.saveSearchHistory({QStringLiteral("dune")}));
        const Json after = preferencesFileJson(folder);
        QCOMPARE(after["intro_seen"], Json(true));
        QCOMPARE(after["downloads.items.v1"], Json(toStd(big)));
        QCOMPARE(after["downloads.limit.v1"], Json(3));
        QCOMPARE(after["search.history.v1"], js("['dune']"));
        // Hidden files are listed too, so a temporary file left by a failed save would show up
        // here. The filler sat one level higher and does not count.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"preferences.json"}));
        QCOMPARE(notices, 1);
    }

    // Another process (a second window, a tool) writes other keys meanwhile:
    // each write replaces only its own key in what is on disk now.
    void twoProcessesWriteDifferentKeys()
    {
        QTemporaryDir dir;
        const QString dataHome = dir.filePath(QStringLiteral("data"));
        // Must match the folder the probe works out for itself: XDG_DATA_HOME, then the
        // organization and application names. Otherwise the two sides would write different files
        // and the test would prove nothing.
        const QString folder = QDir(dataHome).filePath(QStringLiteral("Quorvane/Quorvane"));
        LocalStore store(std::make_shared<MemorySecretStore>(), folder);
        QCoro::waitFor(store.saveSearchHistory({QStringLiteral("a")}));

        // Each entry is a key and its value as JSON text. They go to the probe as separate
        // arguments with no shell between, so the quotes arrive untouched.
        const QList<QStringList> writes{
            {PrefKey::downloadLimit, "3"},
            {PrefKey::introPoints, R"({"t1":80})"},
            {PrefKey::recent, R"([{"id":"r1"}])"},
            {PrefKey::introSeen, "true"},
            // A text where a list is expected (once a heap corruption in the probe).
            {PrefKey::downloadItems, "\"[1,2]\""},
        };
        // QProcess can be neither copied nor moved, so the list holds pointers. They must outlive
        // the loop below, since destroying a running QProcess kills it.
        std::vector<std::unique_ptr<QProcess>> probes;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        for (const QStringList& w : writes) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            // Returns without waiting for the probe to end, so the probes can overlap with each
            // other and with the saves below.
            p->start(QStringLiteral(QV_PROBE_BINARY), QStringList{QStringLiteral("store-put")} + w);
            probes.push_back(std::move(p));
        }
        // This process keeps writing its own keys while they run.
        for (int i = 0; i < 20; ++i) {
            // The last round has i = 19, which is why the file must end with ['19','a'].
            QCoro::waitFor(store.saveSearchHistory({QString::number(i), QStringLiteral("a")}));
            QTest::qWait(5);
        }
        for (auto& p : probes) {
            // waitForFinished() returns false for a process that has already ended, so the state
            // is checked first.
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(60000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        // Runs after the probes have finished. A store that wrote out its own older copy of the
        // whole file would wipe their keys here.
        QCoro::waitFor(store.saveMyList({titleStub(QStringLiteral("m1"))}));

        const Json file = preferencesFileJson(folder);
        QCOMPARE(file["search.history.v1"], js("['19','a']"));
        QCOMPARE(file["downloads.limit.v1"], Json(3));
        QCOMPARE(file["intro_seen"], Json(true));
        // A JSON string that happens to look like a list, not a list of two numbers.
        QCOMPARE(file["downloads.items.v1"], Json("[1,2]"));
        QCOMPARE(storedValue(folder, "player.intro.v1"), js("{'t1':80}"));
        QCOMPARE(storedValue(folder, "library.recent.v2")[0]["id"], Json("r1"));
        QCOMPARE(storedValue(folder, "library.myList.v2")[0]["id"], Json("m1"));
        // What the others wrote is what this process reads now.
        QCOMPARE(QCoro::waitFor(store.readDownloadLimit()), std::optional<qint64>(3));
    }

    // None of the sequences is in sorted order, so a container that sorts its keys anywhere
    // between saving and reading would be caught. The first store is destroyed at the end of the
    // inner block, so the second has to work from the file.
    void orderSurvivesRestart()
    {
        Fixture f;
        {
            auto store = f.store();
            QCoro::waitFor(store->saveIntroPoints({{QStringLiteral("z"), 30}, {QStringLiteral("a"), 85}, {QStringLiteral("m"), 12}}));
            QList<Title> titles;
            for (const char* id : {"3", "1", "2"})
                titles << readTitle(Json{{"id", id}, {"title_en", std::string("T") + id}});
            QCoro::waitFor(store->saveMyList(titles));
            // Ids 2 and 3, because `titles` holds 3, 1, 2.
            QCoro::waitFor(store->saveRecent({titles[2], titles[0]}));
            QCoro::waitFor(store->saveSearchHistory({QStringLiteral("b"), QStringLiteral("a")}));
            ProgressEntry e1;
            e1.media = titles[1];
            e1.updatedAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
            // Added before "1:9" on purpose: sorting would swap the two, and the check below
            // expects "2:1" first.
            e1.episodes.set(QStringLiteral("2:1"), 0.5);
            e1.episodes.set(QStringLiteral("1:9"), 1.0);
            // Shares the episodes and time of e1 and differs only in its title, so the order of
            // the entries can be told from the media ids 1 and 3.
            ProgressEntry e2 = e1;
            e2.media = titles[0];
            QCoro::waitFor(store->saveProgress({e1, e2}));
            PlayerPrefs prefs;
            prefs.seekStep = 30;
            prefs.updatedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC);
            QCoro::waitFor(store->savePlayerPrefs(prefs));
        }
        auto again = f.store();
        const IntroPoints points = QCoro::waitFor(again->readIntroPoints());
        // The outer parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(points, (IntroPoints{{QStringLiteral("z"), 30}, {QStringLiteral("a"), 85}, {QStringLiteral("m"), 12}}));
        QCOMPARE(ids(QCoro::waitFor(again->readMyList())), QStringList({"3", "1", "2"}));
        QCOMPARE(ids(QCoro::waitFor(again->readRecent())), QStringList({"2", "3"}));
        QCOMPARE(QCoro::waitFor(again->readSearchHistory()), QStringList({"b", "a"}));
        const QList<ProgressEntry> progress = QCoro::waitFor(again->readProgress());
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress[0].media.id, QStringLiteral("1"));
        QCOMPARE(progress[0].media.titleEn, QStringLiteral("T1"));
        QCOMPARE(progress[0].episodes.items()[0].first, QStringLiteral("2:1"));
        QCOMPARE(progress[1].media.id, QStringLiteral("3"));
        const auto prefs = QCoro::waitFor(again->readPlayerPrefs());
        QVERIFY(prefs);
        QCOMPARE(prefs->seekStep, 30);
        // Compared as milliseconds since the epoch, so the check is about the instant and not
        // about how its time zone is represented.
        QCOMPARE(prefs->updatedAt->toMSecsSinceEpoch(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC).toMSecsSinceEpoch());
        // Stored kinds: lists of titles are JSON texts, the history a text list.
        const Json file = preferencesFileJson(f.folder());
        QVERIFY(file[toStd(PrefKey::myList)].is_string());
        QVERIFY(file[toStd(PrefKey::searchHistory)].is_array());
    }

    void typedValues()
    {
        Fixture f;
        auto store = f.store();
        QCoro::waitFor(store->writeBool(PrefKey::introSeen, true));
        QCoro::waitFor(store->writeInt(PrefKey::downloadLimit, 3));
        QCoro::waitFor(store->writeString(PrefKey::downloadItems, QStringLiteral("[]")));
        QCOMPARE(QCoro::waitFor(store->readBool(PrefKey::introSeen)), std::optional<bool>(true));
        // Reads do not convert between kinds: a stored true is not turned into the text "true".
        QVERIFY(!QCoro::waitFor(store->readString(PrefKey::introSeen)));     // another kind
        QVERIFY(!QCoro::waitFor(store->readInt(PrefKey::downloadItems)));   // another kind
        QCOMPARE(QCoro::waitFor(store->readPrefString(PrefKey::downloadItems)), std::optional<QString>(QStringLiteral("[]")));
        auto again = f.store();
        QCOMPARE(QCoro::waitFor(again->readDownloadLimit()), std::optional<qint64>(3));
        // Removed through one store and checked through a fresh one, so the key has to be gone
        // from the file and not just from this store's memory.
        QCoro::waitFor(again->remove(PrefKey::downloadLimit));
        QVERIFY(!QCoro::waitFor(f.store()->readDownloadLimit()));
    }

    void ownerOnlyPermissions()
    {
        Fixture f;
        QCoro::waitFor(f.store()->writeBool(PrefKey::introSeen, true));
        const QFileInfo file(QDir(f.folder()).filePath(QStringLiteral("preferences.json")));
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Masked because QFileInfo also reports bits for the current user, which would spoil a
        // plain comparison. The file must not be executable even for its owner.
        QCOMPARE(file.permissions() & (others | QFileDevice::ExeOwner), QFileDevice::Permissions());
        QCOMPARE(file.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QFileInfo folder(f.folder());
        QCOMPARE(folder.permissions() & others, QFileDevice::Permissions());
        // For a folder the execute bit is what lets the owner enter it, so here it is required.
        QCOMPARE(folder.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A regular file stands where a parent folder would have to be, so the folder cannot be
    // created. Unlike missing permissions, this also stops a test run as root.
    void unopenableStoreDropsWritesQuietly()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        writeFile(notAFolder, "x");
        LocalStore store(std::make_shared<MemorySecretStore>(), notAFolder + QStringLiteral("/app"));
        QCOMPARE(QCoro::waitFor(store.openPreferences()), nullptr);
        QCoro::waitFor(store.saveMyList({titleStub(QStringLiteral("a"))}));
        QCoro::waitFor(store.saveSearchHistory({QStringLiteral("x")}));
        // Unlike on a full disk, values are not kept for the run when the preferences could not be
        // opened at all.
        QVERIFY(QCoro::waitFor(store.readMyList()).isEmpty());
        QVERIFY(QCoro::waitFor(store.readSearchHistory()).isEmpty());
        // The session does not depend on the file.
        QCoro::waitFor(store.persistSession(Session{QStringLiteral("a"), QStringLiteral("r")}));
        QCOMPARE(QCoro::waitFor(store.readSession()), OptionalSession(Session{QStringLiteral("a"), QStringLiteral("r")}));
    }

    void oneHandleForEveryCaller()
    {
        Fixture f;
        auto store = f.store();
        // QCoro tasks start when called, so both calls are made before either result is awaited,
        // and they must still share one handle. Tasks can only be moved, hence std::move below.
        auto a = store->openPreferences();
        auto b = store->openPreferences();
        PreferencesStore* first = QCoro::waitFor(std::move(a));
        QVERIFY(first);
        QCOMPARE(QCoro::waitFor(std::move(b)), first);
        QCOMPARE(QCoro::waitFor(store->openPreferences()), first);
    }

    void sessionLivesInTheSecretStore()
    {
        Fixture f;
        auto store = f.store();
        // The spaces around the first token show that tokens are stored and returned without
        // trimming.
        const Session s{QStringLiteral(" access "), QStringLiteral("refresh")};
        QCoro::waitFor(store->persistSession(s));
        QCOMPARE(QCoro::waitFor(f.store()->readSession()), OptionalSession(s));
        const Json file = preferencesFileJson(f.folder());
        // The preferences file may not exist at all here, which is fine too: what matters is that
        // no token is in it.
        QVERIFY(!file.is_object() || (!file.contains("session.access") && !file.contains("session.refresh")));
        const QString secret = f.secrets->peek(LocalStore::kSessionSecretKey).value_or(QString());
        QCOMPARE(parseJsonBytes(secret.toUtf8()), js("{'access':' access ','refresh':'refresh'}"));
        // An empty session means sign-out. The secret entry must be deleted, not left behind with
        // empty tokens.
        QCoro::waitFor(store->persistSession(std::nullopt));
        QVERIFY(!QCoro::waitFor(store->readSession()));
        QVERIFY(!f.secrets->peek(LocalStore::kSessionSecretKey));
    }

    void unreadableSecretGivesNoSession_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::newRow("not json") << "abc";
        QTest::newRow("one token") << "{'access':'a'}";
        QTest::newRow("empty token") << "{'access':'a','refresh':''}";
        QTest::newRow("numbers") << "{'access':1,'refresh':2}";
    }
    // The secret is planted directly, past persistSession. A session needs both tokens, each a
    // text that is not empty; anything less reads as signed out.
    void unreadableSecretGivesNoSession()
    {
        QFETCH(QString, secret);
        Fixture f;
        f.secrets->put(LocalStore::kSessionSecretKey, secret.replace(QLatin1Char('\''), QLatin1Char('"')));
        QVERIFY(!QCoro::waitFor(f.store()->readSession()));
    }

    void legacySessionMovesOutOfTheFile()
    {
        Fixture f;
        f.seed(js("{'intro_seen':true,'session.access':'old-a','session.refresh':'old-r'}"));
        // Reading the session is what triggers the move: the pair goes to the secret store, both
        // keys leave the file, and unrelated keys such as intro_seen stay.
        QCOMPARE(QCoro::waitFor(f.store()->readSession()),
                 OptionalSession(Session{QStringLiteral("old-a"), QStringLiteral("old-r")}));
        const Json file = preferencesFileJson(f.folder());
        QVERIFY(!file.contains("session.access"));
        QVERIFY(!file.contains("session.refresh"));
        QCOMPARE(file["intro_seen"], Json(true));
        QVERIFY(f.secrets->peek(LocalStore::kSessionSecretKey));
        // Next run: from the secret store.
        QCOMPARE(QCoro::waitFor(f.store()->readSession()),
                 OptionalSession(Session{QStringLiteral("old-a"), QStringLiteral("old-r")}));
    }

    // One token alone is no session. It is not returned, and the read also clears it from the
    // file.
    void legacyHalfSessionIsDropped()
    {
        Fixture f;
        f.seed(js("{'session.access':'only-a'}"));
        QVERIFY(!QCoro::waitFor(f.store()->readSession()));
        QVERIFY(!preferencesFileJson(f.folder()).contains("session.access"));
    }

    // A secret store that keeps nothing: the legacy pair stays in the file
    // rather than being lost, and a sign-out still clears it.
    void legacySessionStaysWhenTheSecretStoreFails()
    {
        // Does the work in memory but reports failure, so the test shows that LocalStore goes by
        // the returned result and not by what the secret store happens to hold.
        class FailingStore : public MemorySecretStore
        {
        public:
            QCoro::Task<bool> writeSecret(QString key, QString value) override
            {
                co_await MemorySecretStore::writeSecret(key, value); // this run only
                co_return false;
            }
            QCoro::Task<bool> deleteSecret(QString key) override
            {
                co_await MemorySecretStore::deleteSecret(key);
                co_return false;
            }
        };
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("app"));
        QDir().mkpath(folder);
        writeFile(QDir(folder).filePath(QStringLiteral("preferences.json")),
                  jsonBytes(js("{'session.access':'a','session.refresh':'r'}")));
        LocalStore store(std::make_shared<FailingStore>(), folder);
        QCOMPARE(QCoro::waitFor(store.readSession()), OptionalSession(Session{QStringLiteral("a"), QStringLiteral("r")}));
        // After a failed secret write the file holds the only copy that would outlast this run, so
        // the pair must still be there.
        QVERIFY(preferencesFileJson(folder).contains("session.access"));
        // deleteSecret reports failure here, yet both keys must leave the file. Otherwise the next
        // start would read the pair again and undo the sign-out.
        QCoro::waitFor(store.persistSession(std::nullopt));
        QVERIFY(!QCoro::waitFor(store.readSession()));
        QVERIFY(!preferencesFileJson(folder).contains("session.access"));
        QVERIFY(!preferencesFileJson(folder).contains("session.refresh"));
    }
};

// Sets up a QCoreApplication, enough for the coroutines and QProcess, without needing a display.
// The include after it is required because a class with Q_OBJECT defined in a .cpp file needs its
// moc output compiled into the same file.
QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_local_store.moc"
