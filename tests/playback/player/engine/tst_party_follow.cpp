// The rules of following a watch party: the drift thresholds, the party's
// audio descriptor, and the links that play the party's episode and version.
#include "playback/player/engine/party_follow.h"

#include "core/models/party_snapshot.h"

#include <QTest>

namespace {
using Tracks = QList<QPair<QString, QString>>;

// Builds a link whose kind-dependent fields agree with each other: softsub sets subtitled and
// leaves the dub label empty, dubbed does the reverse. Fields not set here keep their defaults.
Link link(const QString& id, int season, int episode, const QString& quality, const QString& kind)
{
    Link l;
    l.id = id;
    l.qualityLabel = quality;
    l.kind = kind;
    l.subtitled = kind == QLatin1String("softsub");
    l.dubLabel = kind == QLatin1String("dubbed") ? QStringLiteral("Dubbed") : QString();
    l.season = season;
    l.episode = episode;
    return l;
}

// Episode 1 of season 1 in three versions, episode 2 in three more.
QList<Link> episodeLinks()
{
    // The order is part of the tests, because the tables below expect positions in this list: a is
    // 0, b 1, c 2, d 3, e 4 and f 5. Episode 1 has a single dubbed link, and episode 2 has no 720p
    // at all, which gives the fallback rows something to fall back from.
    return {link("a", 1, 1, "720p", "softsub"), link("b", 1, 1, "1080p", "softsub"), link("c", 1, 1, "720p", "dubbed"),
            link("d", 1, 2, "1080p", "softsub"), link("e", 1, 2, "480p", "dubbed"), link("f", 1, 2, "1080p", "dubbed")};
}

// Sets just the season, episode and source, the fields these tables vary.
PartyState stateOf(int season, int episode, const QString& source)
{
    PartyState s;
    s.season = season;
    s.episode = episode;
    s.sourceId = source;
    return s;
}
} // namespace

// QTest carries table cells as metatype values, so types used in addColumn and QFETCH are declared
// first. The alias Tracks is needed because a comma inside the template arguments would split the
// macro's argument.
Q_DECLARE_METATYPE(Tracks)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestPartyFollow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Times are in milliseconds. Each row gives the player's own duration, playing flag and
    // position, then the party's playing flag and target, then the expected seek and play change.
    // An empty optional means that part is left alone.
    void followStepTable_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("partyPlaying");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<std::optional<qint64>>("seek");
        QTest::addColumn<std::optional<bool>>("play");
        const std::optional<qint64> none;
        const std::optional<bool> same;
        // 101900 - 100000 = 1900, within the 2000 allowed while both play, so there is no seek.
        QTest::newRow("playing: 1.9 s ahead stays") << 600000LL << true << 101900LL << true << 100000LL << none << same;
        QTest::newRow("playing: 2.1 s ahead seeks") << 600000LL << true << 102100LL << true << 100000LL
                                                    << std::optional<qint64>(100000) << same;
        // Here the player is behind, not ahead: 98000 against 100000. The difference counts in
        // both directions, and a seek needs more than 2000, not exactly 2000.
        QTest::newRow("playing: exactly 2 s stays") << 600000LL << true << 98000LL << true << 100000LL << none << same;
        // While paused the limit is tighter: 700 ms is tolerated and the 800 ms of the next row is
        // not.
        QTest::newRow("paused: 0.7 s stays") << 600000LL << false << 100700LL << false << 100000LL << none << same;
        QTest::newRow("paused: 0.8 s seeks") << 600000LL << false << 99200LL << false << 100000LL
                                             << std::optional<qint64>(100000) << same;
        QTest::newRow("the party pauses, nearby") << 600000LL << true << 100500LL << false << 100000LL << none
                                                  << std::optional<bool>(false);
        // One step can carry both changes: 90 s of drift gives the seek, and the differing playing
        // flags give the play.
        QTest::newRow("the party plays, far") << 600000LL << false << 10000LL << true << 100000LL
                                              << std::optional<qint64>(100000) << std::optional<bool>(true);
        // A playing party past the end is paused at the end: the duration, and a pause.
        QTest::newRow("beyond the duration: the duration") << 600000LL << true << 100000LL << true << 700000LL
                                                           << std::optional<qint64>(600000) << std::optional<bool>(false);
        // The target is clamped before the drift is measured: -3000 becomes 0, the player at 5000
        // is 5 s away from it, and the seek goes to 0.
        QTest::newRow("negative: 0") << 600000LL << true << 5000LL << true << -3000LL << std::optional<qint64>(0) << same;
        // A duration of 0 puts no ceiling on the target, so 700000 is sought as it is instead of
        // being pulled down to 0.
        QTest::newRow("no duration: no upper clamp") << 0LL << true << 0LL << true << 700000LL
                                                     << std::optional<qint64>(700000) << same;
        // 650000 is clamped to 600000, only 500 ms from the player, so no seek. The paused player
        // is not told to play either, since the clamped target is the end.
        QTest::newRow("clamped target within the threshold") << 600000LL << false << 599500LL << true << 650000LL
                                                             << none << same;
        // The party is at 279000 in a medium that lasts 75000 here. The target clamps to the end,
        // where the player already stands, and a play would start the finished medium again.
        QTest::newRow("ended here, the party plays on: no play") << 75000LL << false << 75000LL << true << 279000LL
                                                                 << none << same;
        QTest::newRow("the party's end reached while playing: a pause") << 75000LL << true << 74800LL << true << 75000LL
                                                                        << none << std::optional<bool>(false);
        // The target is 1100 ms before the end, so it does not yet count as the end, and the
        // paused player is told to play.
        QTest::newRow("just over a second before the end: still playing") << 75000LL << false << 73900LL << true << 73900LL
                                                                << none << std::optional<bool>(true);
        // What counts as ended depends on the party's target, not on where the player stands: it
        // is at its end, yet a target of 300 brings both a seek and a play.
        QTest::newRow("the party starts again from 0") << 75000LL << false << 75000LL << true << 300LL
                                                       << std::optional<qint64>(300) << std::optional<bool>(true);
    }
    void followStepTable()
    {
        QFETCH(qint64, duration);
        QFETCH(bool, playing);
        QFETCH(qint64, position);
        QFETCH(bool, partyPlaying);
        QFETCH(qint64, target);
        QFETCH(std::optional<qint64>, seek);
        QFETCH(std::optional<bool>, play);
        // The optionals are compared whole, so an empty one differs from a held 0 or false: a seek
        // to 0 is a real seek, and play holding false is a pause.
        const FollowStep step = followStep(duration, playing, position, partyPlaying, target);
        QCOMPARE(step.seekMs, seek);
        QCOMPARE(step.play, play);
    }

    // A descriptor reads index|language|title. The rows fix the precedence: language, then title,
    // then the index when both are empty, with -1 for no match.
    void matchAudioDescriptorTable_data()
    {
        QTest::addColumn<Tracks>("tracks");
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<int>("index");
        const Tracks tracks{{"eng", "English"}, {"per", ""}, {"per", "Dub|Studio"}, {"", "Commentary"}};
        // Index 0 is the English track, but "per" decides. Tracks 1 and 2 both have it, and the
        // first one is taken.
        QTest::newRow("the language wins over the index") << tracks << "0|per|" << 1;
        QTest::newRow("the language wins over the title") << tracks << "3|eng|Commentary" << 0;
        QTest::newRow("an unknown language falls to the title") << tracks << "0|ger|Commentary" << 3;
        // Only the first two bars separate. The rest, "Dub|Studio", is the title; cutting at each
        // bar would leave "Dub", which matches no track.
        QTest::newRow("a title holding |") << tracks << "9||Dub|Studio" << 2;
        QTest::newRow("both empty: the index") << tracks << "2||" << 2;
        // Four tracks make 0 to 3 the valid indexes, so 4 is the first one outside.
        QTest::newRow("both empty, index outside") << tracks << "4||" << -1;
        QTest::newRow("both empty, index not a number") << tracks << "x||" << -1;
        QTest::newRow("nothing matches") << tracks << "7|ger|Nope" << -1;
        QTest::newRow("fewer than three parts") << tracks << "1|per" << -1;
        QTest::newRow("empty") << tracks << "" << -1;
        QTest::newRow("no tracks") << Tracks{} << "0|eng|English" << -1;
    }
    void matchAudioDescriptorTable()
    {
        QFETCH(Tracks, tracks);
        QFETCH(QString, descriptor);
        QFETCH(int, index);
        QCOMPARE(matchAudioDescriptor(tracks, descriptor), index);
    }

    void descriptorRoundTrip()
    {
        // The track's own id is "2", while the descriptor starts with the 1 passed beside it: a
        // position in the audio list, not the media player's id.
        const MediaTrack track{QStringLiteral("2"), QStringLiteral("audio"), QStringLiteral("per"),
                               QStringLiteral("Dub|Studio")};
        const QString descriptor = audioTrackDescriptor(1, track);
        QCOMPARE(descriptor, QStringLiteral("1|per|Dub|Studio"));
        QCOMPARE(matchAudioDescriptor({{"eng", ""}, {"per", "Dub|Studio"}}, descriptor), 1);
    }

    void partyEpisodeLinkTable_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("index");
        QTest::newRow("the party's own link") << 0 << 1 << 2 << "e" << 4;
        // Link a is softsub 720p. Episode 2 has no 720p, so the kind alone decides and gives d at
        // 3.
        QTest::newRow("softsub 720p: same kind, no quality match") << 0 << 1 << 2 << "gone" << 3;
        QTest::newRow("dubbed 720p: the first dubbed") << 2 << 1 << 2 << "gone" << 4;
        // Link b is softsub 1080p. Both d and f are 1080p in episode 2, but only d is softsub as
        // well.
        QTest::newRow("softsub 1080p: kind and quality") << 1 << 1 << 2 << "" << 3;
        QTest::newRow("no current link: the earliest") << -1 << 1 << 2 << "" << 3;
        QTest::newRow("an episode without links") << 0 << 1 << 3 << "gone" << -1;
    }
    void partyEpisodeLinkTable()
    {
        QFETCH(int, current);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, source);
        QFETCH(int, index);
        QCOMPARE(partyEpisodeLink(episodeLinks(), current, stateOf(season, episode, source)), index);
    }

    void partyKindLinkTable_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("linkIndex");
        QTest::addColumn<int>("index");
        QTest::newRow("dubbed wanted, current quality 720p") << 0 << 2 << 2;
        // The party plays b, softsub 1080p. The player is on 720p, so it gets a, the softsub link
        // of the same episode in its own quality.
        QTest::newRow("softsub wanted, current quality 720p") << 2 << 1 << 0;
        // The current link f belongs to episode 2 and lends only its quality. The answer stays in
        // the party's episode 1: b, softsub 1080p.
        QTest::newRow("softsub wanted, current quality 1080p") << 5 << 0 << 1;
        QTest::newRow("no link of that kind in the current quality: the party's") << 4 << 3 << 3;
        QTest::newRow("the current quality before the party's own") << 3 << 4 << 5;
        QTest::newRow("no current link: the party's own") << -1 << 1 << 1;
        QTest::newRow("an index outside the list") << 0 << 9 << -1;
    }
    void partyKindLinkTable()
    {
        QFETCH(int, current);
        QFETCH(int, linkIndex);
        QFETCH(int, index);
        QCOMPARE(partyKindLink(episodeLinks(), current, linkIndex), index);
    }

    void sameLinkKindTable()
    {
        const QList<Link> l = episodeLinks();
        QVERIFY(sameLinkKind(l[0], l[1]));  // both softsub
        QVERIFY(!sameLinkKind(l[0], l[2])); // softsub against dubbed
        // Links c and f also belong to different episodes, so neither quality nor episode counts
        // towards the kind.
        QVERIFY(sameLinkKind(l[2], l[5]));  // dubbed in two qualities
    }
};

QTEST_GUILESS_MAIN(TestPartyFollow)
#include "tst_party_follow.moc"
