// The downloads screen's, the chooser's and the buttons' rules over items,
// titles and preferences.
#include "core/chrome/download_button_look.h"
#include "library/downloads_screen/download_actions.h"
#include "library/download_chooser/download_picker_rules.h"
#include "library/downloads_screen/download_row_texts.h"

#include <QTest>

// Pins the exact results of plain functions: small builders make items, titles and links in
// memory, a test passes them to a rule and compares the texts, colours, flags or lists that come
// back. Slots ending in _data fill a table, and Qt Test runs the slot of the matching name once
// per row, so column names and types must agree with the QFETCH lines. The tests share builders
// and constants but no mutable state, so their order is free. Within the picker tests one
// EpisodePickerState passes from view to view, and there the order of steps counts. The
// declaration below lets DownloadItem be a table column.
Q_DECLARE_METATYPE(DownloadItem)

namespace {
// Binary units: the expected texts count 1024 KiB to a megabyte, so 50 * kMiB must read as exactly
// ۵۰ مگابایت.
constexpr qint64 kMiB = 1024 * 1024;
// The qint64 operand keeps sums such as 2 * kGiB in 64 bits; as a plain int, 2 GiB would overflow.
constexpr qint64 kGiB = 1024 * kMiB;

// The id is what sets two films apart, so a test that needs separate titles passes another one, as
// header() does with f2. There are no links here; tests that need them add a "links" array before
// readTitle.
Json filmJson(const char* id = "f1")
{
    return Json{{"id", id}, {"title_en", "Film"}, {"title_fa", "فیلم"}, {"kind", "movie"}};
}

Json seriesJson(const char* id = "s1")
{
    return Json{{"id", id}, {"title_en", "Show"}, {"title_fa", "سریال"}, {"kind", "series"}};
}

// Season 0 and episode 0 stand for a film, and a total of 0 for a size that is not known yet.
// Fields such as speed, quality, dubbed and error keep their defaults, and a test sets them
// afterwards where its case needs them.
DownloadItem item(const QString& id, const Json& title, DownloadStatus status, qint64 received = 0, qint64 total = 0,
                  int season = 0, int episode = 0)
{
    DownloadItem i;
    i.id = id;
    i.title = title;
    // A fixed time keeps texts with a date repeatable: 1 May 2024 is the ۱۲ اردیبهشت ۱۴۰۳ that the
    // handedOff row expects. As the items share it, it cannot tell newer from older; the position
    // in the list does that.
    i.addedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
    i.status = status;
    i.received = received;
    i.total = total;
    i.season = season;
    i.episode = episode;
    return i;
}

// The size is a text as the service would write it, and an empty one means unknown. Season and
// episode left at 0 make a link that belongs to the film as a whole and not to an episode.
Json link(const std::string& id, const char* kind, const char* res, const char* size, int s = 0, int e = 0)
{
    return Json{{"id", id}, {"kind", kind}, {"resolution", res}, {"size", size}, {"season", s}, {"episode", e},
                {"url", "http://host/" + id}};
}

// Season 1: three episodes in 1080p (dubbed, 1.4 GB) and 480p (softsub,
// unknown size); season 2: two episodes in 720p softsub.
Title pickerSeries()
{
    // Yields eight links: s1e1-1080, s1e1-480 and so on to s1e3-480, then s2e1-720 and s2e2-720.
    // The two seasons share no quality, so a change of season forces the picker to choose the
    // quality again.
    Json links = Json::array();
    for (int e = 1; e <= 3; ++e) {
        const std::string pre = "s1e" + std::to_string(e);
        links.push_back(link(pre + "-1080", "dubbed", "1080p", "1.4 GB", 1, e));
        links.push_back(link(pre + "-480", "softsub", "480p", "", 1, e));
    }
    for (int e = 1; e <= 2; ++e)
        links.push_back(link("s2e" + std::to_string(e) + "-720", "softsub", "720p", "300 MB", 2, e));
    Json t = seriesJson();
    t["links"] = links;
    // The second argument is true wherever this file gives readTitle links that a test goes on to
    // use; titles read without links leave it out.
    return readTitle(t, true);
}
} // namespace

class TestDownloadRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows sit on both sides of each change of unit. Parts of a unit are dropped, not rounded:
    // 3599 s is 59 minutes and 59 seconds and reads as 59 minutes. From one hour on the minutes
    // are written even when they are 0.
    void etaText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("۵۹ ثانیه مانده");
        QTest::newRow("60 s") << qint64(60) << QStringLiteral("۱ دقیقه مانده");
        QTest::newRow("3599 s") << qint64(3599) << QStringLiteral("۵۹ دقیقه مانده");
        QTest::newRow("3600 s") << qint64(3600) << QStringLiteral("۱ ساعت و ۰ دقیقه مانده");
        QTest::newRow("3660 s") << qint64(3660) << QStringLiteral("۱ ساعت و ۱ دقیقه مانده");
    }
    void etaText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(downloadEtaText(seconds), text);
    }

    void eta()
    {
        // 40 MiB less the 10 MiB received leaves 30 MiB, which at 1 MiB per second takes 30
        // seconds.
        DownloadItem i = item("a", filmJson(), DownloadStatus::downloading, 10 * kMiB, 40 * kMiB);
        QCOMPARE(downloadEta(i, double(kMiB)), std::optional<qint64>(30));
        // At speed 0 there is no finite answer, so the result is empty and not 0, which would read
        // as nearly finished.
        QCOMPARE(downloadEta(i, 0), std::nullopt);
        i.total = 0; // unknown total
        QCOMPARE(downloadEta(i, double(kMiB)), std::nullopt);
    }

    // One row for each status, with more for downloading and paused, whose texts depend on which
    // byte counts are known. The bar column holds the enum as an int: 0 for queued, done, failed
    // and handedOff, 1 for a paused item or a running one with a known total, 2 for a running one
    // without a total.
    void row_data()
    {
        QTest::addColumn<DownloadItem>("it");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("action");

        // The meta line joins quality, audio and size with a dot in between. The stored "1.5 GB"
        // is parsed and written again with Persian digits and two decimals.
        DownloadItem queued = item("q", filmJson(), DownloadStatus::queued);
        queued.quality = QStringLiteral("1080p");
        queued.dubbed = true;
        queued.size = QStringLiteral("1.5 GB");
        QTest::newRow("queued, with size") << queued << QStringLiteral("۱۰۸۰p · دوبله · ۱٫۵۰ گیگابایت") << 0
                                           << QStringLiteral("در صف") << QColor(0x7C, 0x7C, 0x88) << QStringLiteral("توقف");

        // 50 of 100 MiB gives 50 percent, and the 50 MiB left at 1 MiB per second give 50 seconds.
        // An item that is neither dubbed nor subbed gets زبان اصلی as its audio text, and an empty
        // quality or size adds no part and no stray dot.
        DownloadItem running = item("d", filmJson(), DownloadStatus::downloading, 50 * kMiB, 100 * kMiB);
        running.speed = double(kMiB);
        QTest::newRow("downloading") << running << QStringLiteral("زبان اصلی") << 1
                                     << QStringLiteral("۵۰٪ · ۵۰ مگابایت از ۱۰۰ مگابایت · ۱٫۰ مگابایت بر ثانیه · ۵۰ ثانیه مانده")
                                     << QColor(0xB3, 0xB3, 0xBD) << QStringLiteral("توقف");

        // Without a total both the percentage and the time left drop out of the status, which
        // keeps the received bytes and the speed. Small amounts carry one decimal, as in ۵٫۰,
        // while the 50 MB of the row before has none.
        DownloadItem unknown = item("u", filmJson(), DownloadStatus::downloading, 5 * kMiB, 0);
        unknown.speed = double(kMiB);
        QTest::newRow("downloading, unknown total")
            << unknown << QStringLiteral("زبان اصلی") << 2 << QStringLiteral("۵٫۰ مگابایت · ۱٫۰ مگابایت بر ثانیه")
            << QColor(0xB3, 0xB3, 0xBD) << QStringLiteral("توقف");

        // With no bytes received the status is the bare word; the next row, with 512 * 1024 bytes,
        // adds ۵۱۲ کیلوبایت. Both have a total of 0 and still get bar 1, not the 2 of a running
        // download.
        QTest::newRow("paused, nothing") << item("p0", filmJson(), DownloadStatus::paused) << QStringLiteral("زبان اصلی")
                                         << 1 << QStringLiteral("متوقف") << QColor(0xF5, 0x9E, 0x0B)
                                         << QStringLiteral("ادامه");
        QTest::newRow("paused, some") << item("p1", filmJson(), DownloadStatus::paused, 512 * 1024, 0)
                                      << QStringLiteral("زبان اصلی") << 1
                                      << QStringLiteral("متوقف · ۵۱۲ کیلوبایت دریافت شده") << QColor(0xF5, 0x9E, 0x0B)
                                      << QStringLiteral("ادامه");

        // The finished size comes from the byte counts and moves into the status line, where 1 GiB
        // reads as ۱٫۰۰ گیگابایت. That is why the meta line leaves out the size text set below.
        DownloadItem done = item("ok", filmJson(), DownloadStatus::done, kGiB, kGiB);
        done.size = QStringLiteral("1 GB"); // no size once done
        done.subbed = true;
        QTest::newRow("done") << done << QStringLiteral("زیرنویس") << 0 << QStringLiteral("آماده\u200Cی تماشا · ۱٫۰۰ گیگابایت")
                              << QColor(0x46, 0xD3, 0x69) << QStringLiteral("پخش");

        // The item's own error text takes the place of a general status text, so whatever is
        // stored in error is what the user reads.
        DownloadItem failed = item("x", filmJson(), DownloadStatus::failed);
        failed.error = QStringLiteral("فایل پیدا نشد");
        QTest::newRow("failed") << failed << QStringLiteral("زبان اصلی") << 0 << QStringLiteral("فایل پیدا نشد")
                                << QColor(0xF4, 0x3F, 0x5E) << QStringLiteral("تلاش دوباره");
        // The date is addedAt in the Persian calendar, which makes this row depend on the fixed
        // time set in item().
        QTest::newRow("handedOff") << item("h", filmJson(), DownloadStatus::handedOff) << QStringLiteral("زبان اصلی") << 0
                                   << QStringLiteral("به مرورگر سپرده شد · ۱۲ اردیبهشت ۱۴۰۳") << QColor(0x38, 0xBD, 0xF8)
                                   << QStringLiteral("دانلود دوباره");
    }
    void row()
    {
        QFETCH(DownloadItem, it);
        QFETCH(QString, meta);
        QFETCH(int, bar);
        QFETCH(QString, status);
        QFETCH(QColor, colour);
        QFETCH(QString, action);
        const DownloadRowTexts t = downloadRowTexts(it);
        QCOMPARE(t.meta, meta);
        // Compared as int because the table stores the bar as a plain number; if the enum's order
        // changes, the numbers in row_data must change with it.
        QCOMPARE(int(t.bar), bar);
        QCOMPARE(t.status, status);
        QCOMPARE(t.statusColour, colour);
        QCOMPARE(t.actionLabel, action);
        // The bar's colour is checked just for the two statuses that show a bar in the table:
        // amber when paused, the same as the status text, and red while downloading, where the
        // status text stays grey.
        if (it.status == DownloadStatus::paused)
            QCOMPARE(t.barColour, QColor(0xF5, 0x9E, 0x0B));
        if (it.status == DownloadStatus::downloading)
            QCOMPARE(t.barColour, QColor(0xE5, 0x1D, 0x27));
    }

    void groupingAndSummary()
    {
        // Newest first: an episode of the series, a film, two more episodes.
        const QList<DownloadItem> items{
            item("e3", seriesJson(), DownloadStatus::downloading, kGiB / 2, kGiB, 1, 3),
            item("f", filmJson(), DownloadStatus::done, 10, 10),
            item("e1", seriesJson(), DownloadStatus::done, kGiB / 2, kGiB / 2, 1, 1),
            item("e2", seriesJson(), DownloadStatus::paused, kGiB / 2, kGiB, 1, 2),
        };
        const QList<DownloadGroup> groups = downloadGroups(items, DownloadsShow::all);
        // The three episodes share the title id s1 and fall into one group although the film
        // stands between two of them. The group comes first because its e3 leads the list.
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].titleId, QStringLiteral("s1"));
        // Inside a series the order is by episode, not by position: the list has e3, e1, e2 and
        // the group has e1, e2, e3.
        QCOMPARE(groups[0].items[0].id, QStringLiteral("e1"));
        QCOMPARE(groups[0].items[2].id, QStringLiteral("e3"));
        const DownloadGroupTexts series = downloadGroupTexts(groups[0]);
        QVERIFY(series.series);
        QCOMPARE(series.name, QStringLiteral("سریال"));
        // The size adds up received bytes, not totals: three times half a GiB is 1.5, while the
        // totals would give 2.5. One of the three is done, hence ۱ آماده.
        QCOMPARE(series.summary, QStringLiteral("۳ قسمت · ۱ آماده · ۱٫۵۰ گیگابایت"));
        QVERIFY(!downloadGroupTexts(groups[1]).series);

        // A copy, since groups is const. With every episode done the count of ready ones would
        // only repeat the number of episodes, so the summary leaves it out.
        QList<DownloadItem> allDone = groups[0].items;
        for (DownloadItem& i : allDone)
            i.status = DownloadStatus::done;
        QCOMPARE(downloadGroupTexts(DownloadGroup{QStringLiteral("s1"), allDone}).summary,
                 QStringLiteral("۳ قسمت · ۱٫۵۰ گیگابایت"));

        // The filters count downloads, not groups.
        QCOMPARE(downloadsFilterChipText(DownloadsShow::all, items), QStringLiteral("همه ۴"));
        // The paused e2 counts as active beside the downloading e3, so active and finished
        // together make up the four items.
        QCOMPARE(downloadsFilterChipText(DownloadsShow::active, items), QStringLiteral("در جریان ۲"));
        QCOMPARE(downloadsFilterChipText(DownloadsShow::finished, items), QStringLiteral("تمام\u200Cشده ۲"));
        // Filtering works on items before groups are counted: the film and e1 remain, and the
        // series still has its group with a single episode in it.
        QCOMPARE(downloadGroups(items, DownloadsShow::finished).size(), 2);
    }

    void header()
    {
        // The second film has its own id, f2. The failed item has received nothing, so the totals
        // line shows two files but just the 1 MiB of the first.
        QList<DownloadItem> items{item("a", filmJson(), DownloadStatus::downloading, kMiB, 2 * kMiB),
                                  item("b", filmJson("f2"), DownloadStatus::failed)};
        // The speed is left in place when the status turns to done further down, which shows that
        // the activity text goes by status and not by a leftover speed.
        items[0].speed = double(kMiB);
        DownloadsHeaderTexts t = downloadsHeaderTexts(items, 2);
        QCOMPARE(t.totals, QStringLiteral("۲ فایل · ۱٫۰ مگابایت"));
        QCOMPARE(t.activity, QStringLiteral("۱ دانلود در جریان · ۱٫۰ مگابایت بر ثانیه"));
        QVERIFY(t.pauseAll);
        QVERIFY(t.resumeAll); // a failed one is enough
        QCOMPARE(t.limitLabel, QStringLiteral("همزمان: ۲"));
        items[0].status = DownloadStatus::done;
        t = downloadsHeaderTexts(items, 3);
        QCOMPARE(t.activity, QStringLiteral("دانلودی در جریان نیست."));
        // A done and a failed item leave nothing to pause. Resume all is not checked again here.
        QVERIFY(!t.pauseAll);
        QCOMPARE(downloadLimitChoiceText(3), QStringLiteral("۳ فایل همزمان"));
    }

    // hasLink matters when there is no item: with a link at hand a tap queues it at once, without
    // one it opens the chooser. Once an item exists its status decides the tap, so the failed row
    // requeues even though hasLink is false.
    void buttonLook_data()
    {
        QTest::addColumn<int>("status"); // -1: no item
        QTest::addColumn<bool>("hasLink");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("tap");
        QTest::addColumn<bool>("ring");
        using Tap = DownloadButtonLook::Tap;
        QTest::newRow("none, link") << -1 << true << QStringLiteral("دانلود") << QColor(0xB3, 0xB3, 0xBD) << int(Tap::enqueue) << false;
        QTest::newRow("none, episode") << -1 << false << QStringLiteral("دانلود") << QColor(0xB3, 0xB3, 0xBD) << int(Tap::openChooser) << false;
        QTest::newRow("queued") << int(DownloadStatus::queued) << true << QStringLiteral("در صف؛ توقف") << QColor(0xB3, 0xB3, 0xBD) << int(Tap::pause) << false;
        QTest::newRow("downloading") << int(DownloadStatus::downloading) << true << QStringLiteral("توقف دانلود") << QColor(0xF5, 0xF5, 0xF7) << int(Tap::pause) << true;
        QTest::newRow("paused") << int(DownloadStatus::paused) << true << QStringLiteral("ادامه\u200Cی دانلود") << QColor(0xF5, 0x9E, 0x0B) << int(Tap::requeue) << true;
        QTest::newRow("failed") << int(DownloadStatus::failed) << false << QStringLiteral("تلاش دوباره") << QColor(0xF4, 0x3F, 0x5E) << int(Tap::requeue) << false;
        QTest::newRow("done") << int(DownloadStatus::done) << true << QStringLiteral("دانلود شده") << QColor(0x46, 0xD3, 0x69) << int(Tap::openDownloads) << false;
        QTest::newRow("handedOff") << int(DownloadStatus::handedOff) << true << QStringLiteral("به مرورگر سپرده شد") << QColor(0x38, 0xBD, 0xF8) << int(Tap::openDownloads) << false;
    }
    void buttonLook()
    {
        QFETCH(int, status);
        QFETCH(bool, hasLink);
        QFETCH(QString, tooltip);
        QFETCH(QColor, colour);
        QFETCH(int, tap);
        QFETCH(bool, ring);
        // Stays empty for the rows with status -1, which stand for a title or episode that was
        // never queued.
        std::optional<DownloadItem> it;
        if (status >= 0)
            it = item("x", filmJson(), DownloadStatus(status), 40, 100);
        const DownloadButtonLook look = downloadButtonLook(it, hasLink);
        QCOMPARE(look.tooltip, tooltip);
        QCOMPARE(look.colour, colour);
        QCOMPARE(int(look.tap), tap);
        QCOMPARE(look.ring, ring);
        // The item has 40 of 100 bytes, so the ring stands at 0.4 for both statuses that draw one,
        // downloading and paused.
        if (ring)
            QCOMPARE(look.ringValue, std::optional<double>(0.4));
    }

    // Whether a ring is drawn and how full it is are separate answers. Dividing 40 by a total of 0
    // must not happen, so the ring is there but its value is empty.
    void ringWithoutTotal()
    {
        const DownloadButtonLook look = downloadButtonLook(item("x", filmJson(), DownloadStatus::downloading, 40, 0), true);
        QVERIFY(look.ring);
        QVERIFY(!look.ringValue); // indeterminate
    }

    // A series button opens the chooser whether or not episodes are stored, and a stored film's
    // button does not. The cases run from no items to finished, running and queued ones.
    void titleButton()
    {
        const Title film = readTitle(filmJson());
        const Title series = readTitle(seriesJson());
        // No items yet: the label offers the episodes and nothing is highlighted, though the title
        // was read without links.
        TitleDownloadLook look = titleDownloadLook(series, {});
        QCOMPARE(look.label, QStringLiteral("دانلود قسمت\u200Cها"));
        QVERIFY(look.opensChooser && !look.highlighted);
        const QList<DownloadItem> three{item("1", seriesJson(), DownloadStatus::done, 1, 1, 1, 1),
                                        item("2", seriesJson(), DownloadStatus::done, 1, 1, 1, 2),
                                        item("3", seriesJson(), DownloadStatus::done, 1, 1, 1, 3)};
        look = titleDownloadLook(series, three);
        // The label counts the finished episodes, and the button turns to the green and the icon
        // of a finished download while it still opens the chooser for more.
        QCOMPARE(look.label, QStringLiteral("دانلود · ۳ قسمت ذخیره شده"));
        QVERIFY(look.opensChooser && look.highlighted);
        QCOMPARE(look.tint, QColor(0x46, 0xD3, 0x69));
        QCOMPARE(look.icon, QStringLiteral("download_done_rounded"));

        QCOMPARE(titleDownloadLook(film, {}).label, QStringLiteral("دانلود"));
        look = titleDownloadLook(film, {item("f", filmJson(), DownloadStatus::done, 1, 1)});
        QCOMPARE(look.label, QStringLiteral("دانلود شده"));
        QVERIFY(!look.opensChooser);
        // 4567 of 10000 is 45.67 percent and reads as ۴۵, cut off and not rounded up to 46.
        look = titleDownloadLook(film, {item("f", filmJson(), DownloadStatus::downloading, 4567, 10000)});
        QCOMPARE(look.label, QStringLiteral("در حال دانلود · ۴۵٪"));
        QCOMPARE(look.tint, QColor(0xE5, 0x1D, 0x27));
        QVERIFY(!look.opensChooser);
        // A queued film shares the wording of a running one, but with no bytes and no total an
        // ellipsis takes the place of the percentage.
        QCOMPARE(titleDownloadLook(film, {item("f", filmJson(), DownloadStatus::queued)}).label,
                 QStringLiteral("در حال دانلود…"));
    }

    // Progress near either end starts from the beginning: 0.01 and 0.95 both give 0.0, while 0.5
    // is kept. The last row has a season but episode 0, which does not count as an episode:
    // neither number is passed on, and the stored half is still used.
    void playArgs_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("passesEpisode");
        QTest::newRow("film, half") << 0 << 0 << 0.5 << 0.5 << false;
        QTest::newRow("episode, barely") << 1 << 2 << 0.01 << 0.0 << true;
        QTest::newRow("episode, watched") << 1 << 2 << 0.95 << 0.0 << true;
        QTest::newRow("episode 0 of a season") << 1 << 0 << 0.5 << 0.5 << false;
    }
    void playArgs()
    {
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(double, stored);
        QFETCH(double, start);
        QFETCH(bool, passesEpisode);
        const DownloadItem it = item("dl", filmJson(), DownloadStatus::done, 1, 1, season, episode);
        // The same value goes into the title's fraction and into the episode's own entry, so a
        // row's expected start does not depend on which of the two is read.
        ProgressEntry entry;
        entry.media = readTitle(filmJson());
        entry.season = season;
        entry.episode = episode;
        entry.fraction = stored;
        entry.episodes.set(episodeFractionKey(season, episode), stored);
        const PlayDownloadArgs args = playDownloadArgs(it, entry);
        // The prefix marks the source as a stored download and the rest is the item's id, here dl.
        QCOMPARE(args.sourceId, QStringLiteral("offline:dl"));
        QCOMPARE(args.startFraction, start);
        QCOMPARE(args.season.has_value(), passesEpisode);
        QCOMPARE(args.episode.has_value(), passesEpisode);
        // With no progress entry at all playback starts at the beginning.
        QCOMPARE(playDownloadArgs(it, std::nullopt).startFraction, 0.0);
    }

    // Season 0 and episode 0 ask for the film's own versions, other numbers for one episode. Links
    // of the same audio kind and resolution count as one version, so a and a2 collapse into one.
    void versionLists()
    {
        Json t = filmJson();
        t["links"] = Json::array({link("a", "dubbed", "1080p", "1.4 GB"), link("a2", "dubbed", "1080p", ""),
                                  link("b", "softsub", "720p", "700MB"), link("e", "softsub", "720p", "", 1, 1),
                                  link("e2", "dubbed", "720p", "", 1, 1)});
        const Title film = readTitle(t, true);
        // A film: its non-episode links, one per version, no audio filter.
        QList<Link> links = versionListLinks(film, 0, 0, AudioPref::subtitled);
        // Left are a and b: a2 repeats a's version, and e and e2 belong to an episode. The dubbed
        // a stays in spite of the subtitled preference. Of the pair, a is kept, the earlier one
        // and the one with a size.
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].id, QStringLiteral("a"));
        QCOMPARE(versionCardTexts(links[0]).size, QStringLiteral("۱٫۴۰ گیگابایت"));
        // An episode: the audio filter, then one per version.
        links = versionListLinks(film, 1, 1, AudioPref::dubbed);
        QCOMPARE(links.size(), 1);
        // Both e and e2 are 720p for the same episode; the dubbed preference drops the softsub e.
        QCOMPARE(links[0].id, QStringLiteral("e2"));
        QCOMPARE(versionCardTexts(links[0]).size, QStringLiteral("حجم نامشخص"));
        QCOMPARE(versionCardTexts(links[0]).quality, QStringLiteral("۷۲۰p"));
        // Only episode links: nothing for the film.
        Json only = filmJson();
        only["links"] = Json::array({link("e", "softsub", "720p", "", 1, 1)});
        // Episode links are not offered as a fallback for the film, and an empty list is a normal
        // result.
        QVERIFY(versionListLinks(readTitle(only, true), 0, 0, AudioPref::any).isEmpty());
    }

    // Follows one picker through a visit to another season and a change of quality. The view is
    // worked out anew from the title, the preferences, the items and the state on each call, so v
    // must be fetched again after every change to state.
    void pickerDefaults()
    {
        const Title series = pickerSeries();
        PlayerPrefs prefs = defaultPlayerPrefs();
        prefs.quality = QStringLiteral("720p");
        // Starts with no choice made, so season, quality and ticks come from defaults: the first
        // season, a quality that is on offer, and every available episode ticked.
        EpisodePickerState state;
        EpisodePickerView v = episodePickerView(series, prefs, {}, state);
        QCOMPARE(v.seasons, (QList<int>{1, 2}));
        QCOMPARE(v.season, 1);
        QCOMPARE(v.qualities, (QStringList{"1080p", "480p"}));
        QCOMPARE(v.quality, QStringLiteral("1080p")); // 720p is not offered
        // Season 1 has dubbed and softsub links, so the audio chips show, although its 1080p links
        // are all dubbed.
        QVERIFY(v.showsAudioChips());
        QCOMPARE(v.rows.size(), 3);
        QVERIFY(v.rows[0].selected && v.rows[2].selected);
        QCOMPARE(v.rows[0].link->id, QStringLiteral("s1e1-1080"));
        QCOMPARE(v.countLine, QStringLiteral("۳ از ۳ قسمت انتخاب شده"));
        // The text names what the button would do next: with all ticked it offers to clear them,
        // and with one missing it offers to tick all.
        QCOMPARE(v.selectText, QStringLiteral("هیچ\u200Cکدام"));
        // Three episodes of 1.4 GB add up to ۴٫۲۰ گیگابایت.
        QCOMPARE(v.downloadLabel, QStringLiteral("دانلود ۳ قسمت · ۴٫۲۰ گیگابایت"));

        // Untick one in season 1, visit season 2 and come back.
        toggleEpisode(state, 1, 2);
        state.season = 2;
        v = episodePickerView(series, prefs, {}, state);
        // Season 2 has the preferred 720p, so now the preference wins. With one quality and one
        // audio kind there is nothing to choose and both rows of chips go away.
        QCOMPARE(v.quality, QStringLiteral("720p"));
        QVERIFY(!v.showsQualityChips() && !v.showsAudioChips());
        state.season = 1;
        v = episodePickerView(series, prefs, {}, state);
        QVERIFY(!v.rows[1].selected);
        QCOMPARE(v.selectText, QStringLiteral("همه"));

        // 480p with unknown sizes: "دست‌کم" only when some size is known.
        state.quality = QStringLiteral("480p");
        v = episodePickerView(series, prefs, {}, state);
        // Two episodes, since the untick of episode 2 also outlives the change of quality. None of
        // the 480p links has a size, so the label gives none.
        QCOMPARE(v.downloadLabel, QStringLiteral("دانلود ۲ قسمت"));
    }

    void pickerSizesAndItems()
    {
        Json t = seriesJson();
        t["links"] = Json::array({link("e1", "softsub", "720p", "1.4 GB", 1, 1), link("e2", "softsub", "720p", "", 1, 2),
                                  link("e3", "softsub", "720p", "", 1, 3)});
        const Title series = readTitle(t, true);
        EpisodePickerState state;
        // Episode 3 has a failed download: not selectable.
        const QList<DownloadItem> items{item("e3", seriesJson(), DownloadStatus::failed, 0, 0, 1, 3)};
        EpisodePickerView v = episodePickerView(series, defaultPlayerPrefs(), items, state);
        // Episode 1 brings 1.4 GB and episode 2 an unknown size, so the sum is a lower bound and
        // is worded as one.
        QCOMPARE(v.downloadLabel, QStringLiteral("دانلود ۲ قسمت · دست\u200Cکم ۱٫۴۰ گیگابایت"));
        QVERIFY(!v.rows[2].available && !v.rows[2].selected);
        // The second number counts every episode of the season, including the one that cannot be
        // ticked.
        QCOMPARE(v.countLine, QStringLiteral("۲ از ۳ قسمت انتخاب شده"));

        // Nothing available: "همه", disabled, and the download button disabled.
        const QList<DownloadItem> all{item("e1", seriesJson(), DownloadStatus::done, 1, 1, 1, 1),
                                      item("e2", seriesJson(), DownloadStatus::queued, 0, 0, 1, 2),
                                      item("e3", seriesJson(), DownloadStatus::failed, 0, 0, 1, 3)};
        // Done, queued and failed items all make their episode unavailable, so no episode is left
        // to tick.
        v = episodePickerView(series, defaultPlayerPrefs(), all, state);
        QCOMPARE(v.selectText, QStringLiteral("همه"));
        QVERIFY(!v.selectEnabled);
        QVERIFY(!v.downloadEnabled);

        // Only dubbed versions and a dubbed preference: dubbed, without chips.
        Json d = seriesJson();
        d["links"] = Json::array({link("x", "dubbed", "720p", "", 1, 1)});
        PlayerPrefs prefs = defaultPlayerPrefs();
        prefs.audio = AudioPref::dubbed;
        // The same state is used with another title. As the title offers a single audio kind,
        // there is no choice to show.
        v = episodePickerView(readTitle(d, true), prefs, {}, state);
        QCOMPARE(v.audio, AudioPref::dubbed);
        QVERIFY(!v.showsAudioChips());
        QCOMPARE(queuedEpisodesText(2), QStringLiteral("۲ قسمت به صف دانلود رفت"));
    }

    // The numbers choose the wording: 0 and 0 give the film or the episodes heading by the title's
    // kind, and a season with an episode names both.
    void headings()
    {
        QCOMPARE(downloadSheetHeading(readTitle(filmJson()), 0, 0), QStringLiteral("دانلود فیلم"));
        QCOMPARE(downloadSheetHeading(readTitle(seriesJson()), 0, 0), QStringLiteral("دانلود قسمت\u200Cها"));
        QCOMPARE(downloadSheetHeading(readTitle(seriesJson()), 2, 5), QStringLiteral("دانلود فصل ۲، قسمت ۵"));
    }
};

// Supplies main() for this test program. The moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestDownloadRules)
#include "tst_download_rules.moc"
