// The names of a download's files: the examples, the cuts, and names that
// must stay inside the downloads folder and apart from each other.
#include "library/downloads/download_file_name.h"

#include <QTest>

namespace {
DownloadItem item(const QString& titleEn, int season, int episode, const QString& quality, const QString& id)
{
    DownloadItem i;
    i.title = Json{{"id", "t1"}, {"title_en", toStd(titleEn)}};
    i.season = season;
    i.episode = episode;
    i.quality = quality;
    i.id = id;
    return i;
}
} // namespace

class TestDownloadFileName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("titleEn");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // These are 70 characters. The two spaces become one dash before the cut, so the expected
        // title part is 30 + 1 + 29 = 60 characters.
        const QString seventy = QString(30, 'a') + QStringLiteral("  ") + QString(38, 'b');
        // The colon and the space after it give a single dash. The id loses its dash and is filled
        // up with zeros to eight characters: a1-b2, a1b2, a1b20000.
        QTest::newRow("example") << "The Long Road: Part II" << 1 << 5 << "1080p" << "a1-b2"
                                 << "The-Long-Road-Part-II-S01E05-1080p-a1b20000";
        QTest::newRow("no English title") << "" << 2 << 10 << "720p" << "x7-k9" << "S02E10-720p-x7k90000";
        // Season 0 and episode 0 leave out the season and episode part, and an empty quality adds
        // no dash of its own.
        QTest::newRow("a film") << "Heat" << 0 << 0 << "" << "12345678" << "Heat-12345678";
        // The leading dashes go first, then the "!" becomes a dash, which makes 59 + 1 + 1 = 61
        // characters. The cut drops the b and leaves a dash at the end, next to the one that joins
        // the id.
        QTest::newRow("cut at 60 after trimming, may end in -")
            << "--" + QString(59, 'a') + "!b" << 0 << 0 << "" << "i" << QString(59, 'a') + "--i0000000";
        QTest::newRow("a long title") << seventy << 0 << 0 << "" << "i" << (QString(30, 'a') + "-" + QString(29, 'b')) + "-i0000000";
        // No letter of this title survives, so the name starts with the season, as if the title
        // were empty.
        QTest::newRow("Persian letters only") << "سریال" << 1 << 1 << "480p" << "e1" << "S01E01-480p-e1000000";
        // Dots and slashes at the start of the quality are dropped, so it cannot lead the path
        // upwards.
        QTest::newRow("a quality that climbs out") << "" << 0 << 0 << "../../x" << "e1" << "x-e1000000";
        QTest::newRow("a quality of separators only") << "" << 0 << 0 << "../.." << "e1" << "e1000000";
        QTest::newRow("an absolute quality") << "Film" << 0 << 0 << "/etc/passwd" << "e1" << "Film-etc-passwd-e1000000";
        QTest::newRow("ordinary qualities keep their names") << "Film" << 0 << 0 << "WEB-DL" << "e1"
                                                             << "Film-WEB-DL-e1000000";
        QTest::newRow("a quality cut at 40") << "" << 0 << 0 << QString(50, 'q') << "e1"
                                             << QString(40, 'q') + "-e1000000";
        // 36 characters less four dashes are 32, under the limit of 40 and over the eight that
        // short ids are padded to.
        QTest::newRow("a long id stays whole") << "" << 0 << 0 << "" << "018f3a2b-7c4d-7e00-9abc-def012345678"
                                               << "018f3a2b7c4d7e009abcdef012345678";
        QTest::newRow("a very long id is cut at 40") << "" << 0 << 0 << "" << QString(45, 'z') << QString(40, 'z');
    }
    void names()
    {
        QFETCH(QString, titleEn);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, quality);
        QFETCH(QString, id);
        QFETCH(QString, name);
        const QString built = downloadFileName(item(titleEn, season, episode, quality, id));
        QCOMPARE(built, name);
        // Every name, with either ending, is a plain file directly inside the folder.
        QCOMPARE(downloadFilePath("/data/downloads", built + ".part"), std::optional<QString>("/data/downloads/" + built + ".part"));
    }

    // Without dashes both ids begin with ep108020 and differ only in their last digit, so an id
    // shortened to eight characters would give both episodes one file.
    void idsThatShareAPrefixGetTheirOwnFiles()
    {
        const DownloadItem a = item("Show", 1, 2, "1080p", "ep1080-2024-05-01-0001");
        const DownloadItem b = item("Show", 1, 2, "1080p", "ep1080-2024-05-01-0002");
        QVERIFY(downloadFileName(a) != downloadFileName(b));
    }

    void pathsOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside") << "/data/downloads/a.mkv" << true;
        // This text starts with the folder's own path, so comparing the beginnings is not enough.
        QTest::newRow("climbing out") << "/data/downloads/../a.mkv" << false;
        QTest::newRow("a subfolder") << "/data/downloads/sub/a.mkv" << false;
        QTest::newRow("elsewhere") << "/etc/passwd" << false;
        QTest::newRow("the folder itself") << "/data/downloads" << false;
        QTest::newRow("empty") << "" << false;
    }
    void pathsOutsideTheFolderAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QCOMPARE(liesDirectlyInside("/data/downloads", path), inside);
        // A refused name gives an empty optional, not a path moved back into the folder.
        QVERIFY(!downloadFilePath("/data/downloads", "../x"));
        QVERIFY(!downloadFilePath("/data/downloads", ".."));
    }
};

QTEST_GUILESS_MAIN(TestDownloadFileName)
#include "tst_download_file_name.moc"
