// Finished downloads as the player plays them: the manager's look-ups, the
// offline link of an item and a title with its offline links.
#include "library/downloads/offline_links.h"

#include <QTest>

namespace {
DownloadItem item(const QString& id, const QString& titleId, int season, int episode, DownloadStatus status,
                  const QString& quality = QStringLiteral("720p"))
{
    DownloadItem i;
    i.id = id;
    i.title = Json{{"id", toStd(titleId)}, {"title_en", "Film"}};
    i.season = season;
    i.episode = episode;
    i.quality = quality;
    i.status = status;
    i.path = QStringLiteral("file:///downloads/") + id + QStringLiteral(".mkv");
    return i;
}

QStringList ids(const QList<DownloadItem>& items)
{
    QStringList out;
    for (const DownloadItem& i : items)
        out << i.id;
    return out;
}

QStringList linkIds(const QList<Link>& links)
{
    QStringList out;
    for (const Link& l : links)
        out << l.id;
    return out;
}
} // namespace

// Only lookUps() needs a manager, whose list it fills directly. The other tests pass plain values
// to offlineLinkOf and withOfflineLinks and check what comes back.
class TestOfflineLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookUps()
    {
        DownloadManager manager({}, std::make_shared<DownloadsFolder>(QStringLiteral("/nowhere")));
        // Items a and b are the same episode with the unfinished one first, so a look-up that went
        // by order alone would wrongly return a.
        manager.replaceItemsForTest({
            item("a", "t1", 1, 2, DownloadStatus::queued),
            item("b", "t1", 1, 2, DownloadStatus::done),
            item("c", "t1", 1, 3, DownloadStatus::failed),
            item("d", "t2", 0, 0, DownloadStatus::done),
            item("e", "t1", 1, 1, DownloadStatus::handedOff),
            item("f", "t1", 2, 1, DownloadStatus::done),
        });
        QCOMPARE(manager.downloadFor("t1", 1, 2)->id, QStringLiteral("b")); // the finished one first
        QCOMPARE(manager.downloadFor("t1", 1, 3)->id, QStringLiteral("c")); // else the first
        // No item has this season and episode, so the result is an empty optional.
        QVERIFY(!manager.downloadFor("t1", 4, 4));
        // Only the done status counts as finished: e, which was handed off, is left out. d belongs
        // to another title, and b and f keep their list order.
        QCOMPARE(ids(manager.finishedDownloadsOf("t1")), (QStringList{"b", "f"}));
        QCOMPARE(finishedDownloadSourceId(manager, "t1", 1, 2), std::optional<QString>("offline:b"));
        // Stricter than downloadFor, which does return c for this episode: a failed download has
        // no source id.
        QCOMPARE(finishedDownloadSourceId(manager, "t1", 1, 3), std::nullopt);
        // Season 0 and episode 0 are matched as ordinary values, not treated as missing.
        QCOMPARE(finishedDownloadSourceId(manager, "t2", 0, 0), std::optional<QString>("offline:d"));
    }

    void offlineLink_data()
    {
        QTest::addColumn<bool>("dubbed");
        QTest::addColumn<bool>("subbed");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("dubbed") << true << false << "1080p" << "dubbed" << "1080p · دانلود‌شده";
        QTest::newRow("subtitled") << false << true << "720p" << "subbed" << "720p · دانلود‌شده";
        // The Persian word means "downloaded". With no quality to put before it, the separating
        // dot is dropped too.
        QTest::newRow("raw, no quality") << false << false << "" << "raw" << "دانلود‌شده";
    }
    void offlineLink()
    {
        QFETCH(bool, dubbed);
        QFETCH(bool, subbed);
        QFETCH(QString, quality);
        QFETCH(QString, kind);
        QFETCH(QString, label);
        DownloadItem i = item("x1", "t1", 2, 5, DownloadStatus::done, quality);
        i.dubbed = dubbed;
        i.subbed = subbed;
        i.size = QStringLiteral("350 MB");
        const Link l = offlineLinkOf(i);
        // The same "offline:" prefix that finishedDownloadSourceId puts before the item id, so an
        // id from there can be matched to this link.
        QCOMPARE(l.id, QStringLiteral("offline:x1"));
        QCOMPARE(l.label, label);
        QCOMPARE(l.url, QStringLiteral("file:///downloads/x1.mkv"));
        QCOMPARE(l.qualityLabel, quality);
        QCOMPARE(l.size, QStringLiteral("350 MB"));
        QCOMPARE(l.kind, kind);
        // The capital D matters to matchesAudioFilter, which does not accept "dubbed" in lower
        // case as a label. An item that is not dubbed leaves the label empty.
        QCOMPARE(l.dubLabel, dubbed ? QStringLiteral("Dubbed") : QString());
        QCOMPARE(l.subtitled, subbed);
        QCOMPARE(isDubbedLink(l), dubbed);
        QCOMPARE(isSubtitledLink(l), subbed);
        QCOMPARE(l.season, 2);
        QCOMPARE(l.episode, 5);
    }

    void titleWithoutSeasons()
    {
        Title t;
        t.id = QStringLiteral("t1");
        t.kind = MediaType::series;
        Link own;
        own.id = QStringLiteral("own");
        own.season = 3;
        own.episode = 1;
        t.links = {own};
        // The items are given as 480p, 1080p, 720p and with episode 2 ahead of episode 1, so
        // neither the link order nor the episode order checked below can come from the input
        // order.
        const Title out = withOfflineLinks(t, {item("e12", "t1", 1, 2, DownloadStatus::done, "480p"),
                                               item("e11", "t1", 1, 1, DownloadStatus::done, "1080p"),
                                               item("e21", "t1", 2, 1, DownloadStatus::done, "720p")});
        // Offline links first, best quality first, then the title's own.
        QCOMPARE(linkIds(out.links), (QStringList{"offline:e11", "offline:e21", "offline:e12", "own"}));
        // The seasons are built from the offline items alone. The title's own link is for season
        // 3, yet no third season appears.
        QCOMPARE(out.seasons.size(), 2);
        QCOMPARE(out.seasons[0].number, 1);
        QCOMPARE(out.seasons[0].episodes.size(), 2);
        // Episodes are sorted by number, although e12 was given first and has the lower quality.
        QCOMPARE(out.seasons[0].episodes[0].number, 1);
        QCOMPARE(out.seasons[0].episodes[1].number, 2);
        QCOMPARE(out.seasons[1].number, 2);
        QCOMPARE(out.seasons[1].episodes.size(), 1);
    }

    void titleWithSeasonsKeepsThem()
    {
        Title t;
        t.id = QStringLiteral("t1");
        t.kind = MediaType::series;
        t.seasons = {Season{1, {Episode{1, QStringLiteral("یک"), QString()}}}};
        const Title out = withOfflineLinks(t, {item("e21", "t1", 2, 1, DownloadStatus::done)});
        // A title that already has seasons keeps exactly those. The download is for season 2,
        // which is not among them, and its link is still added.
        QCOMPARE(out.seasons, t.seasons);
        QCOMPARE(linkIds(out.links), QStringList{"offline:e21"});
    }
};

QTEST_GUILESS_MAIN(TestOfflineLinks)
#include "tst_offline_links.moc"
