// The engine's rules without a player: candidate order, benign errors, the
// end sign, the effective duration, the next episode and its link, another
// link of the episode, whether a switch keeps the position, intro learning,
// the addresses libmpv may get and the debug lines' URLs.
#include "playback/player/engine/playback_rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Both id and url are built from the four arguments, so two calls with equal arguments give equal
// links. A film's link is written as season 0, episode 0. The default kind, softsub, makes a
// subtitled link without a dub label.
Link link(int season, int episode, const QString& quality, const QString& kind = QStringLiteral("softsub"))
{
    Link l;
    // The last arg() fills %3 and %4 in one pass, so a percent sign inside quality or kind is not
    // replaced again. link(1, 2, "720p", "dubbed") gets the id s1e2-720p-dubbed.
    l.id = QStringLiteral("s%1e%2-%3-%4").arg(season).arg(episode).arg(quality, kind);
    l.qualityLabel = quality;
    l.kind = kind;
    l.dubLabel = kind == QLatin1String("dubbed") ? QStringLiteral("Dubbed") : QString();
    l.subtitled = kind == QLatin1String("softsub") || kind == QLatin1String("subbed");
    l.season = season;
    l.episode = episode;
    l.url = QStringLiteral("https://media.example/") + l.id;
    return l;
}

QList<int> ints(std::initializer_list<int> values) { return QList<int>(values); }

// Seasons and links are passed separately and need not agree: the next-episode rows rely on listed
// episodes that have no link and on links without any listed season.
Title series(QList<Season> seasons, QList<Link> links)
{
    Title t;
    t.id = QStringLiteral("s");
    t.kind = MediaType::series;
    t.seasons = std::move(seasons);
    t.links = std::move(links);
    return t;
}

Season season(int number, std::initializer_list<int> episodes)
{
    Season s{number, {}};
    for (int e : episodes)
        s.episodes.append(Episode{e, QString(), QString()});
    return s;
}
} // namespace

// Qt Test runs each private slot as a test; a slot named like a test plus _data runs before it and
// supplies its rows.
class TestPlaybackRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected column holds indices into links, in the order they are to be tried; an index
    // that appears three times is tried three times.
    void candidates_data()
    {
        QTest::addColumn<QList<Link>>("links");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("expected");
        // Start 1 is the S1E1 720p link, tried three times. Index 0 is the same episode and comes
        // after it; index 2 belongs to S1E2 and is left out.
        QTest::newRow("same episode first, three times")
            << QList<Link>{link(1, 1, "480p"), link(1, 1, "720p"), link(1, 2, "720p")} << 1 << ints({1, 1, 1, 0});
        QList<Link> ten;
        for (int i = 0; i < 10; ++i)
            ten << link(1, 1, QString::number(i));
        // The limit of eight counts the repeats too: three tries of link 0 and one each of 1 to 5,
        // so 6 to 9 are dropped.
        QTest::newRow("ten links: eight at most") << ten << 0 << ints({0, 0, 0, 1, 2, 3, 4, 5});
        QTest::newRow("wraps round after the start")
            << QList<Link>{link(0, 0, "1080p"), link(0, 0, "720p"), link(0, 0, "480p")} << 2 << ints({2, 2, 2, 0, 1});
        // Index 1 in a list of one link gives no candidates; the start is not moved back into
        // range.
        QTest::newRow("start outside the list") << QList<Link>{link(1, 1, "720p")} << 1 << QList<int>();
        QTest::newRow("no links") << QList<Link>() << 0 << QList<int>();
    }
    void candidates()
    {
        QFETCH(QList<Link>, links);
        QFETCH(int, start);
        QFETCH(QList<int>, expected);
        QCOMPARE(candidateLinks(links, start), expected);
    }

    // Benign texts are those that must not count as a failed link. An empty text is among them,
    // and the match ignores case, as the PLAY() row shows.
    void benignErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("benign");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("play() in any case") << "The PLAY() request was interrupted" << true;
        QTest::newRow("interrupted by") << "interrupted by a new load request" << true;
        QTest::newRow("user agent") << "play() not allowed by the user agent" << true;
        QTest::newRow("no interaction") << "user didn't interact with the document" << true;
        QTest::newRow("empty src") << "Empty src attribute" << true;
        // These two are real failures. If a wider pattern took them for benign, a broken link
        // would go unreported.
        QTest::newRow("libmpv's load failure") << "loading failed" << false;
        QTest::newRow("format") << "unrecognized file format" << false;
    }
    void benignErrors()
    {
        QFETCH(QString, text);
        QFETCH(bool, benign);
        QCOMPARE(isBenignPlaybackError(text), benign);
    }

    // Values are milliseconds. The rows pin both edges from either side: 1000 ms left is already
    // over and 1001 ms is near, 10000 ms left is still near and 10001 ms is no sign.
    void endSign_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration"); // -1: none
        QTest::addColumn<EndSign>("sign");
        QTest::newRow("no duration") << qint64(5000) << qint64(-1) << EndSign::no;
        // Short clips give no end sign even with nothing left; the next row shows that exactly 60
        // s is long enough.
        QTest::newRow("a 50 s clip at its end") << qint64(50000) << qint64(50000) << EndSign::no;
        QTest::newRow("60 s, at the end") << qint64(60000) << qint64(60000) << EndSign::over;
        QTest::newRow("1 s left") << qint64(99000) << qint64(100000) << EndSign::over;
        // The time left is negative here, -1000 ms, and still has to count as over.
        QTest::newRow("past the end") << qint64(101000) << qint64(100000) << EndSign::over;
        QTest::newRow("just over 1 s left") << qint64(98999) << qint64(100000) << EndSign::near;
        QTest::newRow("10 s left") << qint64(90000) << qint64(100000) << EndSign::near;
        QTest::newRow("just over 10 s left") << qint64(89999) << qint64(100000) << EndSign::no;
    }
    void endSign()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(EndSign, sign);
        // The column's -1 becomes an empty optional here, so the rule itself never sees a negative
        // duration.
        QCOMPARE(endSignOf(position, duration < 0 ? std::nullopt : std::optional<qint64>(duration)), sign);
    }

    // Three sources in order of weight: a measured duration wins over the title's minutes (75000
    // ms against 42 minutes), and a title without minutes falls back to 90 minutes, 5400000 ms.
    void effectiveDuration()
    {
        Title t;
        QCOMPARE(effectiveDurationMs(t, std::nullopt), 90LL * 60000);
        t.durationMinutes = 42;
        QCOMPARE(effectiveDurationMs(t, std::nullopt), 42LL * 60000);
        QCOMPARE(effectiveDurationMs(t, 75000), 75000LL);
    }

    void nextEpisode_data()
    {
        QTest::addColumn<Title>("title");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<int>("nextSeason"); // 0: none
        QTest::addColumn<int>("nextEpisode");
        // S1E2 and S2E2 are listed in the seasons below but have no link here. That is why S1E1
        // leads to S1E3, and why nothing follows S2E1.
        const QList<Link> links{link(1, 1, "720p"), link(1, 3, "720p"), link(2, 1, "720p")};
        const Title listed = series({season(1, {1, 2, 3}), season(2, {1, 2})}, links);
        QTest::newRow("skips an episode without links") << listed << 1 << 1 << 1 << 3;
        QTest::newRow("into the next season") << listed << 1 << 3 << 2 << 1;
        QTest::newRow("last linked episode") << listed << 2 << 1 << 0 << 0;
        QTest::newRow("seasons built from the links") << series({}, links) << 1 << 1 << 1 << 3;
        // With no links at all the link filter must not apply, or no episode could ever follow;
        // S1E2 is found from the season list alone.
        QTest::newRow("no links: every episode counts")
            << series({season(1, {1, 2})}, {}) << 1 << 1 << 1 << 2;
        // Seasons and links stay as in the listed series, so the kind alone makes the answer
        // empty.
        Title film = listed;
        film.kind = MediaType::movie;
        QTest::newRow("a film has none") << film << 1 << 1 << 0 << 0;
    }
    void nextEpisode()
    {
        QFETCH(Title, title);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(int, nextSeason);
        QFETCH(int, nextEpisode);
        const std::optional<NextEpisode> next = nextEpisodeOf(title, season, episode);
        // Presence is compared first; nextEpisode is read just for rows that expect an episode, so
        // its 0 in the other rows is a filler.
        QCOMPARE(next.has_value(), nextSeason > 0);
        if (next) {
            QCOMPARE(next->season, nextSeason);
            QCOMPARE(next->episode.number, nextEpisode);
        }
    }

    void nextEpisodeLinkScores()
    {
        // Index 0 is the current link and 1 to 3 are the choices for S1E2. Only index 3 shares
        // both quality and kind with it, and it stands last so that taking the first match would
        // fail.
        const QList<Link> links{link(1, 1, "720p"),          link(1, 2, "720p", "dubbed"),
                                link(1, 2, "1080p", "softsub"), link(1, 2, "720p", "softsub")};
        // From a subtitled 720p link: 7 beats 6 and 1.
        QCOMPARE(nextEpisodeLinkIndex(links, 0, 1, 2), std::optional<int>(3));
        // Without a current link every score is 0: the first one.
        QCOMPARE(nextEpisodeLinkIndex(links, -1, 1, 2), std::optional<int>(1));
        // S1E3 has no link, so the result is empty rather than a link of another episode.
        QCOMPARE(nextEpisodeLinkIndex(links, 0, 1, 3), std::nullopt);
    }

    // The search goes round the list and stays within the episode: from 0 it passes over S1E2 to
    // reach 2, and from 2 it wraps to 0.
    void nextSource()
    {
        const QList<Link> links{link(1, 1, "720p"), link(1, 2, "720p"), link(1, 1, "1080p")};
        QCOMPARE(nextSourceIndex(links, 0), std::optional<int>(2));
        QCOMPARE(nextSourceIndex(links, 2), std::optional<int>(0));
        // S1E2 has a single link, and the current link is not offered as its own alternative.
        QCOMPARE(nextSourceIndex(links, 1), std::nullopt);
        QCOMPARE(nextSourceIndex(links, -1), std::optional<int>(0));
        // Without a current link the first is taken, but an empty list must give nothing, not
        // index 0.
        QCOMPARE(nextSourceIndex({}, -1), std::nullopt);
    }

    // What counts is that season and episode are equal, not the quality. Film links share 0 and 0,
    // so versions of a film match each other but not S1E1.
    void switchKeepsThePosition_data()
    {
        QTest::addColumn<Link>("from");
        QTest::addColumn<Link>("to");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("another version of the episode") << link(2, 3, "720p") << link(2, 3, "1080p") << true;
        QTest::newRow("another episode") << link(2, 3, "720p") << link(2, 4, "720p") << false;
        QTest::newRow("another version of a film") << link(0, 0, "720p") << link(0, 0, "1080p") << true;
        QTest::newRow("a film's link to an episode") << link(0, 0, "720p") << link(1, 1, "720p") << false;
    }
    void switchKeepsThePosition()
    {
        QFETCH(Link, from);
        QFETCH(Link, to);
        QFETCH(bool, keeps);
        QCOMPARE(switchKeepsPosition({from, to}, 0, 1), keeps);
        QVERIFY(!switchKeepsPosition({from, to}, -1, 1)); // no current link
    }

    // Positions and times in the rows are seconds; the test turns them into milliseconds. A
    // sinceSkip of 1000 puts the last skip far outside the 20 s window.
    void introLearning_data()
    {
        QTest::addColumn<bool>("isSeries");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("sinceSkip");
        QTest::addColumn<bool>("learns");
        QTest::newRow("forward from 0:10 to 1:25") << true << 10 << 85 << 1000 << true;
        QTest::newRow("from 6:00 back to 1:00") << true << 360 << 60 << 1000 << false;
        // One second after a skip a backward seek would count, so it is the position, 300 s, that
        // refuses this one: the limit itself is already too late.
        QTest::newRow("from 5:00 on") << true << 300 << 60 << 1 << false;
        // A backward seek soon after a skip corrects the learned point: going from 85 s to 80 s
        // counts at 19 s after the skip and no longer at 20 s.
        QTest::newRow("back within 20 s of a skip") << true << 85 << 80 << 19 << true;
        QTest::newRow("back 20 s after a skip") << true << 85 << 80 << 20 << false;
        QTest::newRow("to the same point") << true << 85 << 85 << 30 << false;
        // The target is out of range in this row and the next: 14 s is too early and 301 s too
        // late, though both seeks go forward.
        QTest::newRow("before 15 s") << true << 5 << 14 << 1000 << false;
        QTest::newRow("beyond 5:00") << true << 5 << 301 << 1000 << false;
        QTest::newRow("a film") << false << 10 << 85 << 1000 << false;
    }
    void introLearning()
    {
        QFETCH(bool, isSeries);
        QFETCH(int, position);
        QFETCH(int, target);
        QFETCH(int, sinceSkip);
        QFETCH(bool, learns);
        QCOMPARE(learnsIntroEnd(isSeries ? MediaType::series : MediaType::movie, position * 1000LL, target * 1000LL,
                                sinceSkip * 1000LL, 20000),
                 learns);
    }

    void addressesLibmpvMayOpen()
    {
        QTemporaryDir root;
        // The folder sits one level below the temporary root, which leaves room for a file beside
        // it that a path can reach by ".." or by a link.
        const QString downloads = root.filePath(QStringLiteral("downloads"));
        QVERIFY(QDir().mkpath(downloads));
        auto touch = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
        };
        QVERIFY(touch(downloads + QStringLiteral("/film.mkv")));
        QVERIFY(touch(root.filePath(QStringLiteral("outside.mkv"))));
        // The link's own path is inside the folder and its target outside, so a check of the path
        // text alone would let it through.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.mkv")), downloads + QStringLiteral("/escape.mkv")));
        // The expected value is the resolved path, since the temporary folder may itself lie
        // behind a link. The file has to exist by now, because canonicalFilePath() returns an
        // empty string for a missing one.
        const QString inside = QFileInfo(downloads + QStringLiteral("/film.mkv")).canonicalFilePath();

        // Each pair is an address and what may be opened for it, nullopt meaning refused. Web
        // addresses come back unchanged, even with an upper-case scheme, while a file URL comes
        // back as a local path.
        const std::pair<QString, std::optional<QString>> cases[] = {
            {QStringLiteral("https://cdn.example/a.mp4?token=1"), QStringLiteral("https://cdn.example/a.mp4?token=1")},
            {QStringLiteral("HTTP://cdn.example/a.mp4"), QStringLiteral("HTTP://cdn.example/a.mp4")},
            {QUrl::fromLocalFile(downloads + QStringLiteral("/film.mkv")).toString(), inside},
            {QUrl::fromLocalFile(downloads + QStringLiteral("/../outside.mkv")).toString(), std::nullopt},
            {QUrl::fromLocalFile(downloads + QStringLiteral("/escape.mkv")).toString(), std::nullopt},
            {QUrl::fromLocalFile(downloads + QStringLiteral("/missing.mkv")).toString(), std::nullopt},
            {QUrl::fromLocalFile(downloads).toString(), std::nullopt},
            {QStringLiteral("file:///etc/passwd"), std::nullopt},
            {QStringLiteral("ftp://cdn.example/a.mp4"), std::nullopt},
            {QStringLiteral("av://v4l2:/dev/video0"), std::nullopt},
            {QStringLiteral("/media/t01/720p.mp4"), std::nullopt},
            {QStringLiteral("http:///nohost.mp4"), std::nullopt},
            {QString(), std::nullopt},
        };
        for (const auto& [url, expected] : cases)
            QVERIFY2(playableAddress(url, downloads) == expected, qPrintable(url));
    }

    // The cut has to stop at the right character: the query goes, but the punctuation of the
    // sentence around the address stays.
    void debugLinesDropQueries()
    {
        QCOMPARE(withoutUrlQueries(QStringLiteral("cannot open https://cdn.example/a.mp4?token=s3cret&e=1: 403")),
                 QStringLiteral("cannot open https://cdn.example/a.mp4: 403"));
        // In the second address the question mark comes after the #, so it belongs to the fragment
        // and is kept.
        QCOMPARE(withoutUrlQueries(QStringLiteral("http://a/x?1 and http://b/y#z?")),
                 QStringLiteral("http://a/x and http://b/y#z?"));
        // The colon inside sig=a:b is part of the query and is removed with it, whereas the colon
        // before 403 above ends the address.
        QCOMPARE(withoutUrlQueries(QStringLiteral("(see https://cdn.example/a.mp4?sig=a:b).")),
                 QStringLiteral("(see https://cdn.example/a.mp4)."));
        QCOMPARE(withoutUrlQueries(QStringLiteral("loading failed")), QStringLiteral("loading failed"));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackRules)
#include "tst_playback_rules.moc"
