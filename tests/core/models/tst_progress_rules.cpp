// The library's progress rules: what a progress report records (the runtime
// and start thresholds, the jump to the next episode), watched marks and the
// resume point, and the cap of 200 titles.
#include "core/models/progress_entry.h"
#include "support/store_folder.h"

#include <QTest>

// Table-driven checks of recordedProgress(), watchedChange(), resumePoint() and
// putProgressFirst(). The metatype declarations let the _data() tables carry pairs and resume
// points to the test bodies through QFETCH. Titles come from series() and film(), stored entries
// from entryWith(), and the current time is the constant kNow, so results do not depend on the day
// of the run. Each row builds its own objects, so no test relies on another having run before it.
Q_DECLARE_METATYPE(EpisodePair)
Q_DECLARE_METATYPE(std::optional<EpisodePair>)
Q_DECLARE_METATYPE(ResumePoint)

namespace {
// Handed to the rules as the current time. entryWith() dates its entries one day earlier, so a
// result that carries kNow was stamped by the rule under test and not copied from the old entry.
const QDateTime kNow = QDateTime(QDate(2024, 6, 20), QTime(12, 0));

// The links yield the episodes 1:1, 1:2, 2:1 and 2:2. Tests that need the order of episodes get it
// from this title through episodeOrder(), so adding an episode here shifts their expected
// positions.
Title series(const char* id)
{
    // Two seasons of two episodes, each with a link.
    Json links = Json::array();
    for (int s = 1; s <= 2; ++s)
        for (int e = 1; e <= 2; ++e)
            links.push_back(Json{{"id", std::string(id) + std::to_string(s) + std::to_string(e)},
                                 {"resolution", "720p"}, {"season", s}, {"episode", e}});
    return readTitle(Json{{"id", id}, {"kind", "series"}, {"links", links}});
}

// Carries no links. An empty id is passed on purpose by the tests for titles without one.
Title film(const char* id)
{
    return readTitle(Json{{"id", id}, {"kind", "movie"}});
}

// The keys have the form "season:episode". The entry's own season, episode and fraction keep their
// defaults; only the fractions by episode, the title and the date are filled in.
ProgressEntry entryWith(const Title& title, std::initializer_list<std::pair<const char*, double>> fractions)
{
    ProgressEntry e;
    e.media = title;
    e.updatedAt = kNow.addDays(-1);
    for (const auto& [key, f] : fractions)
        e.episodes.set(QString::fromLatin1(key), f);
    return e;
}
} // namespace

class TestProgressRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every row reports on episode 1:3, with the fraction being position over runtime: 30000 /
    // 60000 gives 0.5. "at" and "fraction" are where the entry points afterwards, which differs
    // from 1:3 once the report jumps to the next episode.
    void recording_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("runtimeMs");
        QTest::addColumn<std::optional<EpisodePair>>("next");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<EpisodePair>("at");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("stored"); // under "1:3"

        const auto none = std::optional<EpisodePair>();
        const auto next = std::optional<EpisodePair>(EpisodePair{1, 4});
        QTest::newRow("45 s clip") << false << 20000LL << 45000LL << none << false << EpisodePair{} << 0.0 << 0.0;
        QTest::newRow("59.9 s is under a minute") << false << 20000LL << 59900LL << none << false << EpisodePair{} << 0.0 << 0.0;
        QTest::newRow("60 s clip") << false << 30000LL << 60000LL << none << true << EpisodePair{1, 3} << 0.5 << 0.5;
        QTest::newRow("1 % without an entry") << false << 600LL << 60000LL << none << false << EpisodePair{} << 0.0 << 0.0;
        QTest::newRow("1 % with an entry") << true << 600LL << 60000LL << none << true << EpisodePair{1, 3} << 0.01 << 0.01;
        // 57000 / 60000 is 0.95, so the entry moves on to 1:4. The 0.25 expected there is what the
        // old entry already held for 1:4, while 0.95 is still filed under 1:3.
        QTest::newRow("95 % with a next episode")
            << true << 57000LL << 60000LL << next << true << EpisodePair{1, 4} << 0.25 << 0.95;
        QTest::newRow("95 % without a next episode") << false << 57000LL << 60000LL << none << true << EpisodePair{1, 3}
                                                     << 0.95 << 0.95;
        // 54600 / 60000 is 0.91. A next episode is on offer here, yet the entry keeps pointing at
        // 1:3.
        QTest::newRow("91 % stays") << false << 54600LL << 60000LL << next << true << EpisodePair{1, 3} << 0.91 << 0.91;
        QTest::newRow("past the end is clamped") << false << 90000LL << 60000LL << none << true << EpisodePair{1, 3}
                                                 << 1.0 << 1.0;
    }
    void recording()
    {
        QFETCH(bool, existing);
        QFETCH(qint64, positionMs);
        QFETCH(qint64, runtimeMs);
        QFETCH(std::optional<EpisodePair>, next);
        QFETCH(bool, recorded);
        QFETCH(EpisodePair, at);
        QFETCH(double, fraction);
        QFETCH(double, stored);
        const Title title = series("s");
        // Built for every row but handed over only when the row says an entry exists. 1:4 supplies
        // the fraction for the jump, and 1:1 shows whether earlier fractions survive.
        const ProgressEntry old = entryWith(title, {{"1:1", 1.0}, {"1:4", 0.25}});
        const std::optional<ProgressEntry> entry =
            recordedProgress(existing ? &old : nullptr, title, 1, 3, positionMs, runtimeMs, next, kNow);
        QCOMPARE(entry.has_value(), recorded);
        if (!entry)
            return;
        // The extra parentheses keep the comma inside the braces from being read as a separator of
        // macro arguments.
        QCOMPARE((EpisodePair{entry->season, entry->episode}), at);
        QCOMPARE(entry->fraction, fraction);
        QCOMPARE(episodeFraction(*entry, 1, 3), stored);
        QCOMPARE(entry->updatedAt, kNow);
        QCOMPARE(entry->episodes.contains(QStringLiteral("1:1")), existing); // earlier fractions are kept
    }

    void noIdRecordsNothing()
    {
        // 30 % of a 100 s film is past both thresholds, which leaves the empty id as the only
        // ground for recording nothing.
        QVERIFY(!recordedProgress(nullptr, film(""), 0, 0, 30000, 100000, std::nullopt, kNow));
    }

    // "at" is where the entry points after the change. Marking 1:1 and 1:2 moves it to 2:1 at 0;
    // marking 2:2, with nothing after it, leaves it there at 1.0. Taking away the last mark
    // removes the entry altogether.
    void marking_data()
    {
        QTest::addColumn<bool>("isSeries");
        QTest::addColumn<QList<EpisodePair>>("before"); // watched episodes
        QTest::addColumn<QList<EpisodePair>>("pairs");
        QTest::addColumn<bool>("watched");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<EpisodePair>("at");
        QTest::addColumn<double>("fraction");
        using P = QList<EpisodePair>;
        QTest::newRow("whole first season") << true << P{} << P{{1, 1}, {1, 2}} << true << false << EpisodePair{2, 1} << 0.0;
        QTest::newRow("last episode of the last season")
            << true << P{} << P{{2, 2}} << true << false << EpisodePair{2, 2} << 1.0;
        QTest::newRow("unmarking the only mark") << true << P{{1, 1}} << P{{1, 1}} << false << true << EpisodePair{} << 0.0;
        QTest::newRow("unmarking one of two") << true << P{{1, 1}, {1, 2}} << P{{1, 2}} << false << false
                                             << EpisodePair{1, 2} << 0.0;
        // A film has no episodes and is marked under the pair 0:0.
        QTest::newRow("film") << false << P{} << P{{0, 0}} << true << false << EpisodePair{0, 0} << 1.0;
    }
    void marking()
    {
        QFETCH(bool, isSeries);
        QFETCH(QList<EpisodePair>, before);
        QFETCH(QList<EpisodePair>, pairs);
        QFETCH(bool, watched);
        QFETCH(bool, removed);
        QFETCH(EpisodePair, at);
        QFETCH(double, fraction);
        const Title title = isSeries ? series("s") : film("f");
        ProgressEntry old = entryWith(title, {});
        for (const EpisodePair& p : before)
            old.episodes.set(episodeFractionKey(p.season, p.episode), 1.0);
        // A row with no earlier marks passes null, so it also covers a title that has no entry
        // yet.
        const WatchedChange change =
            watchedChange(before.isEmpty() ? nullptr : &old, title, pairs, episodeOrder(title), watched, kNow);
        QCOMPARE(change.remove, removed);
        QCOMPARE(change.entry.has_value(), !removed);
        if (removed)
            return;
        QCOMPARE((EpisodePair{change.entry->season, change.entry->episode}), at);
        QCOMPARE(change.entry->fraction, fraction);
        // An unmarked episode must have no value at all; a stored 0 would fail here.
        for (const EpisodePair& p : pairs)
            QCOMPARE(change.entry->episodes.value(episodeFractionKey(p.season, p.episode)),
                     watched ? std::optional<double>(1.0) : std::nullopt);
    }

    void markingNothingChangesNothing()
    {
        // Neither a removal nor an entry means that nothing is to be done. The first call has a
        // title but no pairs, the second a pair but a title without an id.
        const WatchedChange noPairs = watchedChange(nullptr, series("s"), {}, {}, true, kNow);
        QVERIFY(!noPairs.remove && !noPairs.entry);
        const WatchedChange noId = watchedChange(nullptr, film(""), {{0, 0}}, {}, true, kNow);
        QVERIFY(!noId.remove && !noId.entry);
    }

    void resumePoint_data()
    {
        QTest::addColumn<QStringList>("fractions"); // "key=value"
        QTest::addColumn<ResumePoint>("expected");
        QTest::newRow("nothing watched, nothing started") << QStringList{} << ResumePoint{1, 1, 0};
        QTest::newRow("first started episode") << QStringList{"1:2=0.3"} << ResumePoint{1, 2, 0.3};
        // The last watched episode in order is 2:1, so the point is 2:2, and the half-seen 1:2
        // before it is passed over.
        QTest::newRow("after the last watched one") << QStringList{"1:1=1", "2:1=0.95", "1:2=0.5"}
                                                    << ResumePoint{2, 2, 0};
        QTest::newRow("0.92 counts as watched") << QStringList{"1:1=0.92"} << ResumePoint{1, 2, 0};
        QTest::newRow("0.919 does not") << QStringList{"1:1=0.919"} << ResumePoint{1, 1, 0.919};
        // Nothing follows 2:2, so the point stays on it with its full fraction.
        QTest::newRow("last one watched") << QStringList{"2:2=1"} << ResumePoint{2, 2, 1.0};
    }
    void resumePoint()
    {
        QFETCH(QStringList, fractions);
        QFETCH(ResumePoint, expected);
        EpisodeFractions f;
        // "1:2=0.3" splits at the equals sign into the key "1:2" and the value 0.3.
        for (const QString& item : fractions)
            f.set(item.section('=', 0, 0), item.section('=', 1).toDouble());
        // The leading colons are needed, since this test method has the same name as the library
        // function and hides it.
        QCOMPARE(::resumePoint(f, episodeOrder(series("s"))), expected);
    }

    void atMost200Titles()
    {
        ProgressList list;
        // Appending puts "0" at the front and "199" at the back, the end that is cut. The checks
        // below use the literal 200, so they also fail if the limit constant changes.
        for (int i = 0; i < kProgressEntryLimit; ++i)
            list.append(QString::number(i), entryWith(film(QByteArray::number(i).constData()), {}));
        putProgressFirst(list, entryWith(film("new"), {}));
        QCOMPARE(list.size(), 200);
        QCOMPARE(list.keys().first(), QStringLiteral("new"));
        QVERIFY(!list.contains(QStringLiteral("199"))); // the oldest goes
        // "5" is already in the list, so it has to move to the front without a second key and
        // without pushing another title out.
        putProgressFirst(list, entryWith(film("5"), {}));
        QCOMPARE(list.size(), 200);
        QCOMPARE(list.keys().first(), QStringLiteral("5"));
        QCOMPARE(list.keys().count(QStringLiteral("5")), 1);
    }
};

// Runs with a plain core application, without a GUI. The .moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestProgressRules)
#include "tst_progress_rules.moc"
