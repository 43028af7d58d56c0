// The version rules: which links fit an audio preference, one link per
// version, the link to start with, and how far a download has come.
#include "library/downloads/download_manager.h"
#include "library/downloads/link_rules.h"
#include "support/store_folder.h"

#include <QTest>

// Lets AudioPref travel through the meta-type system, which addColumn and QFETCH use to store and
// read table cells. It has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(AudioPref)

namespace {
// "id:quality:kind:size" with empty parts allowed; season 1, episode 3.
Link link(const QString& spec)
{
    // split keeps empty parts and value() gives an empty string past the end. So "A:1080p:dubbed:"
    // and "d:1080p:dubbed" both come out with no size.
    const QStringList p = spec.split(QLatin1Char(':'));
    Json o = Json{{"id", toStd(p.value(0))}, {"resolution", toStd(p.value(1))}, {"kind", toStd(p.value(2))},
                  {"season", 1}, {"episode", 3}};
    // The key is left out altogether when there is no size, so sizeless cases reach readLink
    // without a "size" entry instead of with an empty one.
    if (!p.value(3).isEmpty())
        o["size"] = toStd(p.value(3));
    return readLink(o);
}

QList<Link> links(const QStringList& specs)
{
    QList<Link> out;
    for (const QString& s : specs)
        out << link(s);
    return out;
}

// Reduces a result to its ids in list order, so one comparison checks both which links were kept
// and where they stand.
QStringList ids(const QList<Link>& list)
{
    QStringList out;
    for (const Link& l : list)
        out << l.id;
    return out;
}
} // namespace

// QTest calls a slot's _data partner first and then runs the slot once per row. Rows hold link
// specs as text; links() turns them into Link values through readLink, and ids() turns the answers
// back into text to compare.
class TestLinkRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void audioFilter_data()
    {
        QTest::addColumn<AudioPref>("pref");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("kept");
        // One link of each kind. "softsub" and "subbed" both count as subtitled, which is why the
        // subtitled row keeps s and b.
        const QStringList mixed{"d:1080p:dubbed", "s:1080p:softsub", "b:720p:subbed", "r:720p:raw"};
        QTest::newRow("any") << AudioPref::any << mixed << QStringList{"d", "s", "b", "r"};
        QTest::newRow("dubbed") << AudioPref::dubbed << mixed << QStringList{"d"};
        QTest::newRow("subtitled") << AudioPref::subtitled << mixed << QStringList{"s", "b"};
        // A preference that no link meets does not empty the list: all links come back, here s and
        // r.
        QTest::newRow("none dubbed: all of them") << AudioPref::dubbed << QStringList{"s:1080p:softsub", "r:720p:raw"}
                                                  << QStringList{"s", "r"};
    }
    void audioFilter()
    {
        QFETCH(AudioPref, pref);
        QFETCH(QStringList, given);
        QFETCH(QStringList, kept);
        QCOMPARE(ids(filterByAudio(pref, links(given))), kept);
    }

    void dubLabelDecidesDubbing()
    {
        Link raw = link("r:720p:raw");
        // The label alone makes a raw link count as dubbed, but the match is case-sensitive:
        // "dubbed" in lower case, tried next, does not count.
        raw.dubLabel = QStringLiteral("Dubbed");
        QVERIFY(matchesAudioFilter(AudioPref::dubbed, raw));
        raw.dubLabel = QStringLiteral("dubbed");
        QVERIFY(!matchesAudioFilter(AudioPref::dubbed, raw));
        Link flagged = link("f:720p:raw");
        // The flag is enough by itself; the kind is still raw.
        flagged.subtitled = true;
        QVERIFY(matchesAudioFilter(AudioPref::subtitled, flagged));
    }

    void oneLinkPerVersion_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QStringList>("kept");
        const QString sizelessA = "A:1080p:dubbed:";
        const QString b = "B:1080p:dubbed:1.4 GB";
        // A and B share season, episode, quality and audio. A missing size is taken to fit any
        // size, so they merge, and the link with a size wins in either order.
        QTest::newRow("sizeless then sized") << QStringList{sizelessA, b} << "" << QStringList{"B"};
        QTest::newRow("sized then sizeless") << QStringList{b, sizelessA} << "" << QStringList{"B"};
        // Two known sizes that differ, 1.4 GB and 1.6 GB, mark separate versions even though
        // everything else is equal.
        QTest::newRow("different sizes stay apart") << QStringList{b, "C:1080p:dubbed:1.6 GB"} << ""
                                                    << QStringList{"B", "C"};
        QTest::newRow("equal sizes keep the first") << QStringList{b, "D:1080p:dubbed:1.4 GB"} << "" << QStringList{"B"};
        QTest::newRow("unless the second is preferred") << QStringList{b, "D:1080p:dubbed:1.4 GB"} << "D"
                                                        << QStringList{"D"};
        // Being preferred outranks having a size: A stays although B could fill in the missing
        // size.
        QTest::newRow("a preferred sizeless holder stays") << QStringList{sizelessA, b} << "A" << QStringList{"A"};
        QTest::newRow("quality case does not matter") << QStringList{"E:1080P:softsub:1 GB", "F:1080p:softsub:1 GB"}
                                                      << "" << QStringList{"E"};
        QTest::newRow("audio tells versions apart") << QStringList{"G:720p:dubbed:", "H:720p:softsub:", "I:720p:raw:"}
                                                    << "" << QStringList{"G", "H", "I"};
        // J and L are both 720p raw, and L has a size, so L takes over J's slot at index 0. K
        // stays second, which gives L, K and not K, L.
        QTest::newRow("a replaced holder keeps its place")
            << QStringList{"J:720p:raw:", "K:480p:raw:", "L:720p:raw:300 MB"} << "" << QStringList{"L", "K"};
    }
    void oneLinkPerVersion()
    {
        QFETCH(QStringList, given);
        QFETCH(QString, preferred);
        QFETCH(QStringList, kept);
        // An empty cell is turned into nullopt, so those rows test having no preferred link and
        // not a preferred link with an empty id.
        QCOMPARE(ids(dedupeDownloadLinks(links(given),
                                         preferred.isEmpty() ? std::nullopt : std::optional<QString>(preferred))),
                 kept);
    }

    void versionKeys()
    {
        // The parts are season, episode, lower-cased quality, dubbed and subtitled. The
        // lower-casing is what lets 1080P and 1080p merge in the rows above.
        QCOMPARE(versionKey(link("x:1080P:dubbed:")), QStringLiteral("1|3|1080p|true|false"));
        QCOMPARE(versionKey(link("x:720p:softsub:")), QStringLiteral("1|3|720p|false|true"));
    }

    void linkChoice_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<AudioPref>("audio");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("chosen");
        // Listed best quality first. The answers "the first" and "the last" below mean places in
        // this given order.
        const QStringList ladder{"u:2160p:raw", "m:720p:raw", "l:480p:raw"};
        QTest::newRow("no preference: the first") << "" << AudioPref::any << ladder << "u";
        QTest::newRow("exact") << "720p" << AudioPref::any << ladder << "m";
        // 1080p is not offered and 2160p lies above it, so the choice is 720p, the highest of the
        // two links below.
        QTest::newRow("best below") << "1080p" << AudioPref::any << ladder << "m";
        QTest::newRow("nothing below: the last") << "1080p" << AudioPref::any << QStringList{"u:2160p:raw"} << "u";
        // "4K" matches no link and has no rank to compare with, so the choice is the last link, m,
        // not the best one.
        QTest::newRow("unranked preference: the last") << "4K" << AudioPref::any
                                                       << QStringList{"h:1080p:raw", "m:720p:raw"} << "m";
        // Audio narrows the list before quality is looked at. The exact 1080p match is only
        // subtitled and drops out, leaving d at 720p.
        QTest::newRow("audio first") << "1080p" << AudioPref::dubbed
                                     << QStringList{"s:1080p:softsub", "d:720p:dubbed"} << "d";
        QTest::newRow("no audio match: all links") << "1080p" << AudioPref::dubbed
                                                   << QStringList{"s:1080p:softsub", "r:720p:raw"} << "s";
    }
    void linkChoice()
    {
        QFETCH(QString, quality);
        QFETCH(AudioPref, audio);
        QFETCH(QStringList, given);
        QFETCH(QString, chosen);
        PlayerPrefs prefs = defaultPlayerPrefs();
        prefs.quality = quality;
        prefs.audio = audio;
        QCOMPARE(chooseLink(prefs, links(given))->id, chosen);
        // The override replaces the preference's audio.
        prefs.audio = AudioPref::any;
        // The row's audio now comes only from the third argument. In the "audio first" row an
        // ignored override would pick s, the exact 1080p match, instead of d.
        QCOMPARE(chooseLink(prefs, links(given), audio)->id, chosen);
    }

    void noLinksNoChoice()
    {
        // An empty list gives an empty optional, so a caller has to test the result before
        // dereferencing it.
        QVERIFY(!chooseLink(defaultPlayerPrefs(), {}));
    }

    void progressFraction_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("fraction"); // -1 for none
        // The done status decides by itself: 0 of 0 bytes still counts as complete.
        QTest::newRow("done") << "done" << qint64(0) << qint64(0) << 1.0;
        QTest::newRow("unknown total") << "downloading" << qint64(50) << qint64(0) << -1.0;
        QTest::newRow("a quarter") << "paused" << qint64(25) << qint64(100) << 0.25;
        // 150 of 100 would be 1.5; the fraction is capped at 1.0.
        QTest::newRow("more than the total") << "downloading" << qint64(150) << qint64(100) << 1.0;
    }
    void progressFraction()
    {
        QFETCH(QString, status);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, fraction);
        DownloadItem item;
        // The optional is dereferenced unchecked, so each row's status text must be a name that
        // downloadStatusNamed knows.
        item.status = *downloadStatusNamed(Json(toStd(status)));
        item.received = received;
        item.total = total;
        QCOMPARE(downloadProgressFraction(item), fraction < 0 ? std::nullopt : std::optional<double>(fraction));
    }
};

QTEST_GUILESS_MAIN(TestLinkRules)
#include "tst_link_rules.moc"
