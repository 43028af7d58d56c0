// The history row's texts for films and series in each state, and the
// parts of the row they show.
#include "core/base/clock.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/thin_progress_bar.h"
#include "kit/tokens/tokens.h"
#include "library/history/history_row.h"

#include <QtTest>

namespace {
// Only the English title is filled in here, so historyRowTexts() has no Persian one to prefer and
// the name comes out as "Dark".
ProgressEntry entry(MediaType kind, int season, int episode, double fraction)
{
    ProgressEntry e;
    e.media = titleStub(QStringLiteral("t1"));
    e.media.titleEn = QStringLiteral("Dark");
    e.media.kind = kind;
    e.season = season;
    e.episode = episode;
    e.fraction = fraction;
    // Two hours back gives every case the same "۲ ساعت پیش" ending, which texts() appends to the
    // expected status.
    e.updatedAt = Clock::now().addSecs(-2 * 3600);
    return e;
}
} // namespace

class TestHistoryRow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("watched");
        QTest::addColumn<bool>("bar");
        // A film counts as watched before its very end: 0.95 already gives the success colour, no
        // bar and no continue button.
        QTest::newRow("film watched") << false << 0 << 0 << 0.95 << "دیده شد" << true << false;
        QTest::newRow("film half-watched") << false << 0 << 0 << 0.3 << "نیمه\u200Cکاره" << false << true;
        QTest::newRow("series watching") << true << 1 << 3 << 0.5 << "در حال تماشا · فصل ۱، قسمت ۳" << false << true;
        QTest::newRow("series finished") << true << 2 << 8 << 1.0 << "دیده شد · تا فصل ۲، قسمت ۸" << true << false;
        // With the fraction at 0.0 the episode has not been started, so the status names it as the
        // next one. The row is neither watched nor given a bar, yet it still offers to continue.
        QTest::newRow("series moved on") << true << 1 << 4 << 0.0 << "بعدی: فصل ۱، قسمت ۴" << false << false;
    }
    void texts()
    {
        QFETCH(bool, series);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(double, fraction);
        QFETCH(QString, status);
        QFETCH(bool, watched);
        QFETCH(bool, bar);
        const HistoryRowTexts t =
            historyRowTexts(entry(series ? MediaType::series : MediaType::movie, season, episode, fraction));
        QCOMPARE(t.name, QStringLiteral("Dark"));
        QCOMPARE(t.status, status + QStringLiteral(" · ۲ ساعت پیش"));
        QCOMPARE(t.statusColor, watched ? Palette::success : Palette::textSecondary);
        QCOMPARE(t.hasBar, bar);
        QCOMPARE(t.hasContinue, !watched);

        // The row shows exactly these.
        HistoryRow row(entry(series ? MediaType::series : MediaType::movie, season, episode, fraction));
        // The row itself is never shown, so isVisible() would be false for all its children.
        // isVisibleTo(&row) asks instead whether the child would appear once the row does.
        QCOMPARE(row.progressBar()->isVisibleTo(&row), bar);
        QCOMPARE(row.continueButton()->isVisibleTo(&row), !watched);
        QVERIFY(row.removeButton()->isVisibleTo(&row));
    }

    void thePersianTitleComesFirst()
    {
        // Both titles are set in this entry, so the check proves an order of preference and not
        // just a fallback.
        ProgressEntry e = entry(MediaType::movie, 0, 0, 0.5);
        e.media.titleFa = QStringLiteral("تاریک");
        QCOMPARE(historyRowTexts(e).name, QStringLiteral("تاریک"));
    }
};

QTEST_MAIN(TestHistoryRow)
#include "tst_history_row.moc"
