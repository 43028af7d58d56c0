// The libmpv loader: the cheap check that start-up makes before any window
// content, the load on its worker thread that players wait for, and the core
// it creates.
#include "playback/mpv/mpv_library.h"
#include "playback/mpv/mpv_load.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

class TestMpvLibrary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        MpvLibrary::setLibraryNamesForTest({});
        MpvLibrary::resetForTest();
    }

    void installedCheck_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("installed");
        QTest::newRow("the real names") << QStringList() << true;
        QTest::newRow("a name nobody ships") << QStringList{QStringLiteral("libquorvane-no-such-player.so.9")} << false;
        QTest::newRow("a path that does not exist")
            << QStringList{QStringLiteral("/nonexistent/libmpv.so.2")} << false;
    }
    void installedCheck()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, installed);
        MpvLibrary::setLibraryNamesForTest(names);
        if (!installed)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("libmpv.*is not installed")));
        QCOMPARE(MpvLibrary::isInstalled(), installed);
        QCOMPARE(MpvLibrary::errorText().isEmpty(), installed);
        // The check loads nothing.
        QVERIFY(!MpvLibrary::isSettled());
    }

    void loadsOnItsWorkerAndPlayersWait()
    {
        std::setlocale(LC_NUMERIC, "");
        // Two players that came before the load ended get the same outcome of one load.
        QCoro::Task<bool> first = whenMpvLoaded();
        QCoro::Task<bool> second = whenMpvLoaded();
        QVERIFY(!MpvLibrary::isSettled());
        QVERIFY2(QCoro::waitFor(std::move(first)), qPrintable(MpvLibrary::errorText()));
        QVERIFY(QCoro::waitFor(std::move(second)));
        QVERIFY(MpvLibrary::isSettled());
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        QVERIFY(QCoro::waitFor(whenMpvLoaded())); // the same outcome again

        mpv_handle* core = MpvLibrary::createCore();
        QVERIFY(core);
        char* ytdl = nullptr;
        QCOMPARE(MpvLibrary::api().get_property(core, "ytdl", MPV_FORMAT_STRING, &ytdl), 0);
        QCOMPARE(QByteArray(ytdl), QByteArray("no"));
        MpvLibrary::api().free(ytdl);
        MpvLibrary::api().terminate_destroy(core);
    }

    void aFileThatIsNoLibraryFailsTheLoad()
    {
        // Found where the loader looks, so start-up goes on; the load then fails.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libmpv.so.2"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library");
        file.close();
        MpvLibrary::setLibraryNamesForTest({path});
        QVERIFY(MpvLibrary::isInstalled());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("libmpv.*could not be loaded")));
        QVERIFY(!QCoro::waitFor(whenMpvLoaded()));
        QVERIFY(MpvLibrary::isSettled());
        QVERIFY(MpvLibrary::errorText().contains(QStringLiteral("could not be loaded")));
        QVERIFY(!MpvLibrary::createCore());
    }

};

QTEST_GUILESS_MAIN(TestMpvLibrary)
#include "tst_mpv_library.moc"
