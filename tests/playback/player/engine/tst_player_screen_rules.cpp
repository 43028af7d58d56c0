// The player screen's rules: window classes, the side panel's place, the
// texts of the overlay and the panels, volume and mute, the next-episode
// card's and the skip-intro button's windows, and the sources panel's entries.
#include "playback/player/engine/player_controller.h"
#include "playback/player/engine/player_screen_rules.h"

#include <QtTest>

namespace {
// Season and episode 0 make a link for the whole title, not for one episode; the quality also
// serves as the label.
Link link(const QString& id, int season, int episode, const QString& quality, const QString& dub = QString(),
          const QString& size = QString())
{
    Link l;
    l.id = id;
    l.label = quality;
    l.qualityLabel = quality;
    l.season = season;
    l.episode = episode;
    l.dubLabel = dub;
    l.size = size;
    return l;
}
} // namespace

// Table-driven tests of plain functions: a _data function gives the rows, and QTEST compares a
// result with the column of the given name. volume() differs in that it drives a PlayerController.
class TestPlayerScreenRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutClasses_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("captions");
        // A height of 480 makes the window compact, and then even a width of 900 brings no wide
        // captions.
        QTest::newRow("low") << QSize(900, 480) << true << false;
        QTest::newRow("edge") << QSize(640, 500) << false << false;
        // One pixel under the 640 of the row above, so here the width alone makes the window
        // compact.
        QTest::newRow("narrow") << QSize(639, 900) << true << false;
        QTest::newRow("660") << QSize(660, 700) << false << false;
        QTest::newRow("700") << QSize(700, 700) << false << true;
    }
    void layoutClasses()
    {
        QFETCH(QSize, size);
        const PlayerLayout l = playerLayoutOf(size.width(), size.height());
        QTEST(l.compact, "compact");
        QTEST(l.wideCaptions, "captions");
    }

    void panelGeometry_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("panel");
        QTest::addColumn<bool>("docked");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QRect>("open");
        QTest::addColumn<bool>("dim");
        const int settings = int(PlayerPanel::settings);
        const int party = int(PlayerPanel::party);
        // The bottom sheet takes 72% of the height: 900 × 0.72 = 648, which puts its top at 900 -
        // 648 = 252.
        QTest::newRow("portrait") << QSize(600, 900) << settings << false << "bottom" << QRect(0, 252, 600, 648) << true;
        // A side sheet takes 36% of the width and keeps to the right edge: 1400 × 0.36 = 504, so
        // its left is 896.
        QTest::newRow("wide") << QSize(1400, 800) << settings << false << "side" << QRect(896, 0, 504, 800) << true;
        // 36% of 800 would be 288, so the least width of 340 applies. In the next row 36% of 2000
        // would be 720, which is held to 520.
        QTest::newRow("min") << QSize(800, 600) << settings << false << "side" << QRect(460, 0, 340, 600) << true;
        QTest::newRow("max") << QSize(2000, 900) << settings << false << "side" << QRect(1480, 0, 520, 900) << true;
        // Docked below a 16:9 picture: 400 × 9 / 16 = 225 is the panel's top, and the remaining
        // 575 px are its height. Nothing is dimmed in this mode.
        QTest::newRow("docked") << QSize(400, 800) << party << true << "docked" << QRect(0, 225, 400, 575) << false;
        // Docking is asked for here too, but this low landscape window gets no docked top, so the
        // panel falls back to a side sheet at its least width.
        QTest::newRow("landscape party") << QSize(800, 400) << party << true << "side" << QRect(460, 0, 340, 400)
                                         << true;
    }
    void panelGeometry()
    {
        QFETCH(QSize, window);
        QFETCH(int, panel);
        QFETCH(bool, docked);
        const bool compact = playerLayoutOf(window.width(), window.height()).compact;
        // An empty top means not docked, either because the row does not ask for it or because
        // dockedPanelTop finds no place.
        const std::optional<int> top = docked ? dockedPanelTop(window, 0, PlayerPanel(panel), compact) : std::nullopt;
        const SidePanelGeometry g = sidePanelGeometry(window, PlayerPanel(panel), compact, top);
        QTEST(sidePanelModeName(g.mode), "mode");
        QTEST(g.open, "open");
        QTEST(g.dim, "dim");
        // Closed, a side sheet waits 20 px beyond the right edge; the others below the window.
        if (g.mode == SidePanelMode::side)
            QCOMPARE(g.closed.left(), window.width() + 20);
        else
            QCOMPARE(g.closed.top(), window.height());
    }

    void texts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // 65 s are 1 min 5 s, both padded to two digits. From an hour on the hours come first,
        // unpadded: 3725 s are 1 h 2 min 5 s.
        QTest::newRow("clock 65") << clockText(65000) << QStringLiteral("۰۱:۰۵");
        QTest::newRow("clock 3725") << clockText(3725000) << QStringLiteral("۱:۰۲:۰۵");
        QTest::newRow("clock 0") << clockText(0) << QStringLiteral("۰۰:۰۰");
        // A negative time is shown as zero, not with a sign.
        QTest::newRow("clock negative") << clockText(-5000) << QStringLiteral("۰۰:۰۰");
        // Rates use Persian digits and the Persian decimal sign; a whole rate such as 2 gets no
        // decimals.
        QTest::newRow("rate 1.5") << rateText(1.5) << QStringLiteral("۱٫۵×");
        QTest::newRow("rate 2") << rateText(2) << QStringLiteral("۲×");
        QTest::newRow("rate 0.75") << rateText(0.75) << QStringLiteral("۰٫۷۵×");
        QTest::newRow("speed 1") << speedLabel(1) << QStringLiteral("عادی");
        QTest::newRow("speed 0.5") << speedLabel(0.5) << QStringLiteral("۰٫۵×");
        // 30 minutes set 10 min 30 s ago: 19 min 30 s left, truncated to 19, plus 1.
        QTest::newRow("sleep") << sleepRemainingText((19 * 60 + 30) * 1000) << QStringLiteral("۲۰ دقیقه مانده");
        // The added minute keeps the text from saying 0 minutes: no time left gives 0 + 1 = 1.
        QTest::newRow("sleep end") << sleepRemainingText(0) << QStringLiteral("۱ دقیقه مانده");
        QTest::newRow("step 10 back") << stepIconName(10, false) << QStringLiteral("replay_10");
        QTest::newRow("step 30 on") << stepIconName(30, true) << QStringLiteral("forward_30");
        // 10 and 30 have icons that carry the number; a step of 15 gets the plain one.
        QTest::newRow("step 15 plain") << stepIconName(15, true) << QStringLiteral("forward");
        QTest::newRow("next card") << nextEpisodeCardText(25) << QStringLiteral("قسمت بعد تا ۲۵ ثانیه‌ی دیگر");
    }
    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void volume_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("op"); // "", "level:<v>" or "mute"
        QTest::addColumn<double>("volumeAfter");
        QTest::addColumn<bool>("mutedAfter");
        QTest::addColumn<QString>("icon");
        // An empty op checks the icon alone: 0.3 still gives volume_down, while 0.5 already gives
        // volume_up.
        QTest::newRow("0.3 down") << 0.3 << false << "" << 0.3 << false << "volume_down";
        QTest::newRow("0.5 up") << 0.5 << false << "" << 0.5 << false << "volume_up";
        // Level 0 also sets muted, so both fields change but one signal is expected.
        QTest::newRow("drag to 0") << 0.5 << false << "level:0" << 0.0 << true << "volume_off";
        // Unmuting at 0 would stay silent, so the level becomes 0.5. In the 0.8 rows below, the
        // level survives muting and unmuting.
        QTest::newRow("unmute at 0") << 0.0 << true << "mute" << 0.5 << false << "volume_up";
        QTest::newRow("mute 0.8") << 0.8 << false << "mute" << 0.8 << true << "volume_off";
        QTest::newRow("unmute 0.8") << 0.8 << true << "mute" << 0.8 << false << "volume_up";
        QTest::newRow("clamped") << 0.5 << false << "level:1.7" << 1.0 << false << "volume_up";
    }
    void volume()
    {
        QFETCH(double, volume);
        QFETCH(bool, muted);
        QFETCH(QString, op);
        PlayerController c(Title(), 1, 1, 0, {});
        // Written straight to the fields before the spy exists, so the starting state adds nothing
        // to the count of signals.
        c.volume = volume;
        c.muted = muted;
        QSignalSpy changed(&c, &PlayerController::changed);
        // An empty op changes nothing. For a level, mid(6) cuts off "level:" and leaves the
        // number.
        if (op == QLatin1String("mute"))
            c.toggleMute();
        else if (op.startsWith(QLatin1String("level:")))
            c.setVolumeLevel(op.mid(6).toDouble());
        QTEST(c.volume, "volumeAfter");
        QTEST(c.muted, "mutedAfter");
        QTEST(volumeIconName(c.volume, c.muted), "icon");
        QCOMPARE(changed.count(), op.isEmpty() ? 0 : 1);
    }

    void nextEpisodeWindow_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<int>("left"); // -1: hidden
        const qint64 d = 45 * 60 * 1000;
        // The card shows in the last 25 s, limit included: with 26 s left it is hidden, with 25 s
        // left it says 25.
        QTest::newRow("44:34") << d - 26000 << d << false << -1;
        QTest::newRow("44:35") << d - 25000 << d << false << 25;
        QTest::newRow("end") << d << d << false << 0;
        // A position past the end counts as 0 s left, not as a negative number.
        QTest::newRow("past") << d + 4000 << d << false << 0;
        QTest::newRow("dismissed") << d - 10000 << d << true << -1;
        // Position and duration are equal here, yet an unknown duration must not be taken for the
        // end.
        QTest::newRow("no duration") << qint64(0) << qint64(0) << false << -1;
    }
    void nextEpisodeWindow()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(bool, dismissed);
        QFETCH(int, left);
        // -1 stands for no value, because 0 is a real answer at the end of the episode.
        QCOMPARE(nextEpisodeSecondsLeft(position, duration, dismissed).value_or(-1), left);
    }

    void skipIntroWindow_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("introEnd");
        QTest::addColumn<bool>("visible");
        // The button shows from 3 s, included, until 3 s before the intro's end, excluded: 85000 -
        // 3000 = 82000 ms.
        QTest::newRow("before 3 s") << qint64(2999) << qint64(85000) << false;
        QTest::newRow("3 s") << qint64(3000) << qint64(85000) << true;
        QTest::newRow("just before 82 s") << qint64(81999) << qint64(85000) << true;
        QTest::newRow("82 s") << qint64(82000) << qint64(85000) << false;
        // The limit here is 40000 - 3000 = 37000 ms, so 37500 is already too late.
        QTest::newRow("learned 40 s") << qint64(37500) << qint64(40000) << false;
        QTest::newRow("learned 40 s early") << qint64(30000) << qint64(40000) << true;
    }
    void skipIntroWindow()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, introEnd);
        QTEST(skipIntroVisible(position, introEnd), "visible");
    }

    void sourceEntries_data()
    {
        QTest::addColumn<int>("sourceIndex");
        // Positions in the list of links that sourceEntries() builds, so the order there must
        // stay: the 1080p copies are 0 and 1, then 720p is 2, the other episode 3 and the
        // film-wide link 4.
        QTest::addColumn<QList<int>>("entries");
        // Two copies of s1e1 1080p (the current one preferred), s1e1 720p, s1e2 and a film-wide link.
        QTest::newRow("current copy") << 1 << QList<int>{1, 2, 4};
        // Without a usable current link the first copy, 0, stands for the 1080p pair. The index 9
        // in the next row is past the end and is treated the same way.
        QTest::newRow("no current link") << -1 << QList<int>{0, 2, 4};
        QTest::newRow("out of range") << 9 << QList<int>{0, 2, 4};
    }
    void sourceEntries()
    {
        QFETCH(int, sourceIndex);
        Title t;
        t.kind = MediaType::series;
        t.links = {link("a", 1, 1, "1080p"), link("b", 1, 1, "1080p"), link("c", 1, 1, "720p"), link("d", 1, 2, "720p"),
                   link("e", 0, 0, "480p")};
        QTEST(panelSourceIndices(t, sourceIndex, 1, 1), "entries");
    }

    void sourceSubtitle_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("dub");
        QTest::addColumn<QString>("subtitle");
        // These two characters isolate a piece of text, so a left-to-right part such as 1080p
        // keeps its place inside right-to-left text.
        const QChar fsi(0x2068);
        const QChar pdi(0x2069);
        QTest::newRow("all") << "1080p" << "1.4GB" << "Dubbed"
                             << fsi + QStringLiteral("1080p") + pdi + QStringLiteral(" · ") + fsi +
                                    QStringLiteral("۱٫۴ گیگابایت") + pdi + QStringLiteral(" · دوبله");
        // The unit is recognised in lower case and after a space; the missing parts leave no
        // separator behind.
        QTest::newRow("size only") << "" << "700 mb" << ""
                                   << fsi + QStringLiteral("۷۰۰ مگابایت") + pdi;
        QTest::newRow("nothing") << "" << "" << "" << QString();
    }
    void sourceSubtitle()
    {
        QFETCH(QString, quality);
        QFETCH(QString, size);
        QFETCH(QString, dub);
        SourceChoice choice{QStringLiteral("x"), quality, size, dub};
        QTEST(sourceOptionSubtitle(choice), "subtitle");
    }

    void sourceChip_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("chip");
        const QString nbsp(QChar(0x00A0));
        // The no-break space ties the separator to the label, so a line can break only after the
        // separator.
        QTest::newRow("quality added") << "WEB-DL" << "720p" << "WEB-DL" + nbsp + "· 720p";
        QTest::newRow("label names it") << "1080p WEB-DL" << "1080p" << "1080p WEB-DL";
        // The quality is looked for without regard to case, so 1080P already names 1080p and
        // nothing is added.
        QTest::newRow("other case") << "1080P WEB-DL" << "1080p" << "1080P WEB-DL";
        // A download's label: its quality and "دانلودشده"; no separator starts a line.
        QTest::newRow("downloaded") << "720p • دانلودشده" << "720p" << "720p" + nbsp + "• دانلودشده";
        QTest::newRow("no quality") << "ویدیو" << "" << "ویدیو";
    }
    void sourceChip()
    {
        QFETCH(QString, label);
        QFETCH(QString, quality);
        SourceChoice choice{label, quality, QString(), QString()};
        QTEST(sourceChipText(choice), "chip");
    }
};

// Creates a core application only, since these rules need no widgets or screen.
QTEST_GUILESS_MAIN(TestPlayerScreenRules)
#include "tst_player_screen_rules.moc"
