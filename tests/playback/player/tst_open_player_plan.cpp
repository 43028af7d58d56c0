// openPlayer's decisions once it has the title: the snacks, the resume band,
// the first episode for downloads without details, and the starting version.
#include "playback/player/open_player_plan.h"

#include "library/downloads/offline_links.h"

#include <QTest>

namespace {
// The id spells out every argument, e.g. link(2, 5, "720p", "dubbed") gives "s2e5-720p-dubbed", so
// the expected sources in the table can be matched to a link by reading them.
Link link(int season, int episode, const QString& quality, const QString& kind = QStringLiteral("softsub"))
{
    Link l;
    l.id = QStringLiteral("s%1e%2-%3-%4").arg(season).arg(episode).arg(quality, kind);
    l.qualityLabel = quality;
    l.kind = kind;
    l.dubLabel = kind == QLatin1String("dubbed") ? QStringLiteral("Dubbed") : QString();
    l.subtitled = kind == QLatin1String("softsub");
    l.season = season;
    l.episode = episode;
    return l;
}

// 1080p stands before 720p for both episodes, and the single dubbed link belongs to season 2,
// episode 5. Rows that expect a default version or the dubbed one rest on this order and content.
Title series()
{
    Title t;
    t.id = QStringLiteral("s1");
    t.kind = MediaType::series;
    t.links = {link(1, 1, "1080p"), link(1, 1, "720p"), link(2, 5, "1080p"), link(2, 5, "720p"),
               link(2, 5, "720p", "dubbed")};
    return t;
}

// The first two links carry season 0 and episode 0 and belong to the film itself. The 480p one is
// numbered as an episode, so a plan that picks it has mistaken an episode's link for the film's.
Title film()
{
    Title t;
    t.id = QStringLiteral("f1");
    t.kind = MediaType::movie;
    t.links = {link(0, 0, "1080p"), link(0, 0, "720p"), link(1, 1, "480p")};
    return t;
}

ProgressEntry progress(int season, int episode, double fraction)
{
    ProgressEntry e;
    e.season = season;
    e.episode = episode;
    e.fraction = fraction;
    return e;
}

// The title id "s1" equals the id of series(), which ties the download to that title. No link of
// series() has its 480p quality.
DownloadItem finished(const QString& id, int season, int episode)
{
    DownloadItem i;
    i.id = id;
    i.title = Json{{"id", "s1"}};
    i.season = season;
    i.episode = episode;
    i.quality = QStringLiteral("480p");
    i.status = DownloadStatus::done;
    i.path = QStringLiteral("file:///downloads/") + id;
    return i;
}

struct Case
{
    Title title;
    OpenPlayerRequest request;
    OpenPlayerKnowledge knowledge;
};
} // namespace

// QTest columns and QFETCH carry values through the meta-type system, so Case needs this
// declaration. It has to stand at global scope, after the complete type.
Q_DECLARE_METATYPE(Case)

class TestOpenPlayerPlan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plan_data()
    {
        QTest::addColumn<Case>("input");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("source");

        QTest::newRow("series without progress: the first episode")
            << Case{series(), {}, {}} << 1 << 1 << 0.0 << "s1e1-1080p-softsub";
        // Progress of 0.95 counts as watched and sends the plan back to the first episode. The
        // next two rows show the other bands: 0.01 keeps the episode but drops the position, 0.4
        // keeps both.
        QTest::newRow("watched to the end: the first episode, from its start")
            << Case{series(), {}, {progress(2, 5, 0.95)}} << 1 << 1 << 0.0 << "s1e1-1080p-softsub";
        QTest::newRow("barely started: that episode from its start")
            << Case{series(), {}, {progress(2, 5, 0.01)}} << 2 << 5 << 0.0 << "s2e5-1080p-softsub";
        QTest::newRow("halfway: that episode at 40 %")
            << Case{series(), {}, {progress(2, 5, 0.4)}} << 2 << 5 << 0.4 << "s2e5-1080p-softsub";
        QTest::newRow("a chosen episode ignores the progress")
            << Case{series(), {1, 1}, {progress(2, 5, 0.4)}} << 1 << 1 << 0.0 << "s1e1-1080p-softsub";
        // The request names no episode, only a start of 0.2. That is enough to set aside the
        // stored 2x5 progress, so the first episode opens at 0.2.
        QTest::newRow("a chosen start ignores the progress")
            << Case{series(), {std::nullopt, std::nullopt, 0.2}, {progress(2, 5, 0.4)}} << 1 << 1 << 0.2
            << "s1e1-1080p-softsub";
        QTest::newRow("a chosen source ignores the progress")
            << Case{series(), {std::nullopt, std::nullopt, 0, QStringLiteral("s1e1-720p-softsub")}, {progress(2, 5, 0.4)}}
            << 1 << 1 << 0.0 << "s1e1-720p-softsub";

        OpenPlayerKnowledge prefers720;
        prefers720.prefs.quality = QStringLiteral("720p");
        prefers720.prefs.audio = AudioPref::dubbed;
        QTest::newRow("the preferences pick the version") << Case{series(), {2, 5}, prefers720} << 2 << 5 << 0.0
                                                          << "s2e5-720p-dubbed";

        // The same download goes in twice: as an offline link within the title and as a finished
        // item in the knowledge. The expected source is "offline:" followed by the download's id.
        const Title withDownload = withOfflineLinks(series(), {finished("d25", 2, 5)});
        OpenPlayerKnowledge downloaded;
        downloaded.finished = {finished("d25", 2, 5)};
        QTest::newRow("a finished download of the episode first")
            << Case{withDownload, {2, 5}, downloaded} << 2 << 5 << 0.0 << "offline:d25";
        QTest::newRow("another episode: its service link")
            << Case{withDownload, {1, 1}, downloaded} << 1 << 1 << 0.0 << "s1e1-1080p-softsub";

        // Clearing the service links first leaves 2x5 as the one playable episode. A request for
        // 1x1 at 0.5 then lands on 2x5 with start 0.0, because the 0.5 was meant for another
        // episode.
        Title offlineOnly = series();
        offlineOnly.links.clear();
        offlineOnly = withOfflineLinks(offlineOnly, {finished("d25", 2, 5)});
        OpenPlayerKnowledge missing = downloaded;
        missing.detailsMissing = true;
        QTest::newRow("no details: an episode without links opens the first one")
            << Case{offlineOnly, {1, 1, 0.5}, missing} << 2 << 5 << 0.0 << "offline:d25";
        QTest::newRow("no details: a linked episode opens")
            << Case{offlineOnly, {2, 5, 0.5}, missing} << 2 << 5 << 0.5 << "offline:d25";

        QTest::newRow("a film resumes at its fraction")
            << Case{film(), {}, {progress(0, 0, 0.3)}} << 1 << 1 << 0.3 << "s0e0-1080p-softsub";
        // 480p exists only on the link numbered 1x1, and a film's plan also reports season 1,
        // episode 1. The expected 720p source shows that those numbers must not select that link.
        OpenPlayerKnowledge filmPrefs;
        filmPrefs.prefs.quality = QStringLiteral("480p");
        QTest::newRow("a film's version: never an episode's link")
            << Case{film(), {}, filmPrefs} << 1 << 1 << 0.0 << "s0e0-720p-softsub";
    }
    // The snack is checked first because a plan with a message has nothing to compare. A missing
    // sourceId is read as an empty string, so it fails as an ordinary mismatch instead of
    // dereferencing an empty optional.
    void plan()
    {
        QFETCH(Case, input);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(double, start);
        QFETCH(QString, source);
        const OpenPlayerPlan plan = planOpenPlayer(input.title, input.request, input.knowledge);
        QVERIFY(!plan.snack);
        QCOMPARE(plan.season, season);
        QCOMPARE(plan.episode, episode);
        QCOMPARE(plan.startFraction, start);
        QCOMPARE(plan.sourceId.value_or(QString()), source);
    }

    // One title without links is asked about twice, and only its kind changes in between, so the
    // difference in the message comes from the kind alone.
    void nothingToPlay()
    {
        Title t = series();
        t.links.clear();
        QCOMPARE(planOpenPlayer(t, {}, {}).snack, QStringLiteral("قسمت قابل پخشی برای این سریال پیدا نشد."));
        t.kind = MediaType::movie;
        QCOMPARE(planOpenPlayer(t, {}, {}).snack, QStringLiteral("لینک پخشی برای این فیلم پیدا نشد."));
    }
};

QTEST_GUILESS_MAIN(TestOpenPlayerPlan)
#include "tst_open_player_plan.moc"
