#include "playback/mpv/mpv_library.h"

#include <QTest>

class TestMpvLibrary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsAndCreatesACore()
    {
        QVERIFY2(MpvLibrary::ensureLoaded(), qPrintable(MpvLibrary::errorText()));
        QVERIFY(MpvLibrary::ensureLoaded()); // the same outcome again
        mpv_handle* core = MpvLibrary::createCore();
        QVERIFY(core);
        char* ytdl = nullptr;
        QCOMPARE(MpvLibrary::api().get_property(core, "ytdl", MPV_FORMAT_STRING, &ytdl), 0);
        QCOMPARE(QByteArray(ytdl), QByteArray("no"));
        MpvLibrary::api().free(ytdl);
        MpvLibrary::api().terminate_destroy(core);
    }
};

QTEST_GUILESS_MAIN(TestMpvLibrary)
#include "tst_mpv_library.moc"
