/*
 * Turns download items into what the downloads screen shows, without touching widgets or the
 * manager. downloadGroups filters a list and gathers it per title, and downloadGroupTexts and
 * downloadRowTexts then word a group and a single item. The header and chip texts are counted over
 * whatever list the caller passes, so they need the full list, not a filtered one. Nothing is kept
 * between calls, which lets a view compute the texts again on each change and compare them with
 * the old ones.
 */
#include "library/downloads_screen/download_row_texts.h"
#include "core/base/digits.h"
#include "kit/text/media_texts.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/link_rules.h"

#include <algorithm>
#include <cmath>

// A const at namespace scope is private to its source file by default; the extern declarations in
// the included header are what make these visible to others.
const QString kDownloadsEmptyTitle = QStringLiteral("هنوز چیزی دانلود نکرده‌اید");
const QString kDownloadsEmptyBody =
    QStringLiteral("از صفحه‌ی هر فیلم یا سریال، دکمه‌ی دانلود را بزنید تا بدون اینترنت هم ببینید.");
const QString kDownloadsEmptyAction = QStringLiteral("مرور فیلم‌ها");
const QString kDownloadsNothingInFilter = QStringLiteral("در این دسته چیزی نیست.");
const QString kDownloadsNote = QStringLiteral(
    "دانلود تا وقتی برنامه باز است ادامه دارد و بعد از باز کردن دوباره از همان‌جا پی گرفته می‌شود.");
const QString kDownloadLinkGone = QStringLiteral("لینک این فایل دیگر در دسترس نیست.");

QString DownloadsShow::label(Value value)
{
    switch (value) {
    case all: return QStringLiteral("همه");
    case active: return QStringLiteral("در جریان");
    case finished: return QStringLiteral("تمام‌شده");
    }
    // Reached just by a value outside the enum, which a cast from int can produce.
    return {};
}

// Active is the exact opposite of finished, so an item falls in one of the two and their counts
// add up to that of all. This is not the test the header uses: downloadsHeaderTexts counts with
// isActiveDownload.
bool DownloadsShow::matches(Value value, const DownloadItem& item)
{
    switch (value) {
    case all: return true;
    case active: return !isFinishedDownload(item.status);
    case finished: return isFinishedDownload(item.status);
    }
    return false;
}

// Names are matched exactly, including case.
std::optional<DownloadsShow::Value> DownloadsShow::named(const QString& name)
{
    if (name == QLatin1String("all"))
        return all;
    if (name == QLatin1String("active"))
        return active;
    if (name == QLatin1String("finished"))
        return finished;
    return std::nullopt;
}

std::optional<qint64> downloadEta(const DownloadItem& item)
{
    return downloadEta(item, item.speed);
}

std::optional<qint64> downloadEta(const DownloadItem& item, double speed)
{
    // Written as a negation so that a NaN speed is refused along with 0 and negative ones. An
    // unknown total of 0 is caught too, as received is then not below it.
    if (!(speed > 0) || item.received >= item.total)
        return std::nullopt;
    // With 600 bytes left at 250 bytes a second, 2.4 rounds to 2 seconds.
    return qint64(std::llround(double(item.total - item.received) / speed));
}

// Shows one unit below an hour and two from there on, with the rest cut off: 59 stays in seconds,
// 119 reads 1 minute, and 3725 reads 1 hour and 2 minutes. A negative time counts as 0.
QString downloadEtaText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    if (seconds < 60)
        return formatPersianDigits(seconds) + QStringLiteral(" ثانیه مانده");
    if (seconds < 3600)
        return formatPersianDigits(seconds / 60) + QStringLiteral(" دقیقه مانده");
    return formatPersianDigits(seconds / 3600) + QStringLiteral(" ساعت و ") + formatPersianDigits((seconds % 3600) / 60)
        + QStringLiteral(" دقیقه مانده");
}

QList<DownloadGroup> downloadGroups(const QList<DownloadItem>& items, DownloadsShow::Value show)
{
    QList<DownloadGroup> groups;
    // Maps a title id to its position in groups. A position stays right when append moves the
    // list's storage, which a pointer to the group would not.
    QHash<QString, qsizetype> index;
    for (const DownloadItem& item : items) {
        if (!DownloadsShow::matches(show, item))
            continue;
        const QString id = downloadTitleId(item);
        auto it = index.constFind(id);
        if (it == index.constEnd()) {
            it = index.insert(id, groups.size());
            groups.append(DownloadGroup{id, {}});
        }
        groups[*it].items.append(item);
    }
    // Sorts inside each group and leaves the groups in the order they were met. The sort is
    // stable, so items with equal season and episode, such as two entries of one film, keep the
    // order they came in.
    for (DownloadGroup& group : groups)
        std::stable_sort(group.items.begin(), group.items.end(), [](const DownloadItem& a, const DownloadItem& b) {
            return a.season != b.season ? a.season < b.season : a.episode < b.episode;
        });
    return groups;
}

// The first item speaks for the whole group: its title gives the name, and its season and episode
// decide whether this is a series. An empty group yields empty texts, and a film gets no summary.
DownloadGroupTexts downloadGroupTexts(const DownloadGroup& group)
{
    DownloadGroupTexts texts;
    if (group.items.isEmpty())
        return texts;
    const Title title = readTitle(group.items.first().title);
    // The Persian name is preferred, with the English one when it is empty.
    texts.name = title.titleFa.isEmpty() ? title.titleEn : title.titleFa;
    const DownloadItem& first = group.items.first();
    texts.series = first.season >= 1 && first.episode >= 1;
    if (!texts.series)
        return texts;
    const int n = int(group.items.size());
    int done = 0;
    qint64 received = 0;
    for (const DownloadItem& item : group.items) {
        if (item.status == DownloadStatus::done)
            ++done;
        received += item.received;
    }
    texts.summary = formatPersianDigits(n) + QStringLiteral(" قسمت");
    // The ready count appears just while it tells something: 3 of 8 is shown, 0 of 8 and 8 of 8
    // are not.
    if (done > 0 && done < n)
        texts.summary += QStringLiteral(" · ") + formatPersianDigits(done) + QStringLiteral(" آماده");
    if (received > 0)
        texts.summary += QStringLiteral(" · ") + sizeText(received);
    return texts;
}

DownloadRowTexts downloadRowTexts(const DownloadItem& item)
{
    DownloadRowTexts t;
    // Built for films as well, where the numbers mean nothing; DownloadRow shows its own heading
    // text in place of this when it was given one.
    t.heading = QStringLiteral("فصل ") + formatPersianDigits(item.season) + QStringLiteral(" · قسمت ")
        + formatPersianDigits(item.episode);
    QStringList meta;
    if (!item.quality.isEmpty())
        meta << formatPersianDigits(item.quality);
    meta << audioLabelOf(item.dubbed, item.subbed);
    // The listed size is dropped once the file is done, because the status line then gives the
    // received bytes.
    if (item.status != DownloadStatus::done && !item.size.isEmpty())
        meta << sizeOrRawText(item.size);
    t.meta = meta.join(QStringLiteral(" · "));

    const std::optional<double> fraction = downloadProgressFraction(item);
    // Other statuses keep the default, no bar.
    if (item.status == DownloadStatus::downloading || item.status == DownloadStatus::paused) {
        const bool downloading = item.status == DownloadStatus::downloading;
        t.barColour = downloading ? Palette::brandRed : Palette::warning;
        if (fraction) {
            t.bar = DownloadRowTexts::Bar::value;
            t.barValue = *fraction;
        } else {
            // With no known fraction a running download gets the moving bar, while a paused one
            // gets an empty still bar, as nothing is moving.
            t.bar = downloading ? DownloadRowTexts::Bar::indeterminate : DownloadRowTexts::Bar::value;
            t.barValue = 0;
        }
    }

    // Each case fills the status line and the button together. What the button does is decided
    // separately in DownloadRow::runAction, so a new or changed status has to be handled in both.
    switch (item.status) {
    case DownloadStatus::queued:
        t.status = QStringLiteral("در صف");
        t.statusColour = Palette::textMuted;
        t.actionIcon = QStringLiteral("pause_rounded");
        t.actionLabel = QStringLiteral("توقف");
        break;
    case DownloadStatus::downloading: {
        QStringList parts;
        // Rounded down so that an unfinished file does not read as complete: 0.999 gives 99, not
        // 100.
        if (fraction)
            parts << formatPersianDigits(int(std::floor(*fraction * 100))) + QStringLiteral("٪");
        // Below 1 the total counts as unknown and the received size stands alone.
        parts << (item.total < 1 ? sizeText(item.received)
                                 : sizeText(item.received) + QStringLiteral(" از ") + sizeText(item.total));
        if (item.speed > 0)
            parts << sizeText(qint64(std::llround(item.speed))) + QStringLiteral(" بر ثانیه");
        // Left out when the speed is 0 or the total is unknown or already reached.
        if (const auto eta = downloadEta(item))
            parts << downloadEtaText(*eta);
        t.status = parts.join(QStringLiteral(" · "));
        t.statusColour = Palette::textSecondary;
        t.actionIcon = QStringLiteral("pause_rounded");
        t.actionLabel = QStringLiteral("توقف");
        break;
    }
    case DownloadStatus::paused:
        t.status = item.received <= 0 ? QStringLiteral("متوقف")
                                      : QStringLiteral("متوقف · ") + sizeText(item.received) + QStringLiteral(" دریافت شده");
        t.statusColour = Palette::warning;
        t.actionIcon = QStringLiteral("download_rounded");
        t.actionLabel = QStringLiteral("ادامه");
        break;
    case DownloadStatus::done:
        t.status = QStringLiteral("آماده‌ی تماشا · ") + sizeText(item.received);
        t.statusColour = Palette::success;
        t.actionIcon = QStringLiteral("play_arrow_rounded");
        t.actionLabel = QStringLiteral("پخش");
        break;
    case DownloadStatus::failed:
        // The item's error is shown as it is, so an empty error leaves an empty line.
        t.status = item.error;
        t.statusColour = Palette::danger;
        t.actionIcon = QStringLiteral("refresh_rounded");
        t.actionLabel = QStringLiteral("تلاش دوباره");
        break;
    case DownloadStatus::handedOff:
        t.status = QStringLiteral("به مرورگر سپرده شد · ") + jalaliDateText(item.addedAt);
        t.statusColour = Palette::info;
        t.actionIcon = QStringLiteral("download_rounded");
        t.actionLabel = QStringLiteral("دانلود دوباره");
        break;
    }
    return t;
}

DownloadsHeaderTexts downloadsHeaderTexts(const QList<DownloadItem>& items, int limit)
{
    DownloadsHeaderTexts t;
    qint64 received = 0;
    double speed = 0;
    int active = 0;
    for (const DownloadItem& item : items) {
        // The sums run over all items whatever their status, so the size includes finished files.
        received += item.received;
        speed += item.speed;
        if (isActiveDownload(item.status))
            ++active;
        // One paused or failed item is enough to offer resuming all, even while others are
        // running; both offers can stand at once.
        if (item.status == DownloadStatus::paused || item.status == DownloadStatus::failed)
            t.resumeAll = true;
    }
    t.totals = formatPersianDigits(int(items.size())) + QStringLiteral(" فایل · ") + sizeText(received);
    if (active > 0) {
        t.activity = formatPersianDigits(active) + QStringLiteral(" دانلود در جریان");
        // Active downloads without any speed yet show their count alone.
        if (speed > 0)
            t.activity += QStringLiteral(" · ") + sizeText(qint64(std::llround(speed))) + QStringLiteral(" بر ثانیه");
    } else {
        t.activity = QStringLiteral("دانلودی در جریان نیست.");
    }
    t.pauseAll = active > 0;
    t.limitLabel = QStringLiteral("همزمان: ") + formatPersianDigits(limit);
    return t;
}

QString downloadLimitChoiceText(int value)
{
    return formatPersianDigits(value) + QStringLiteral(" فایل همزمان");
}

QString downloadsFilterChipText(DownloadsShow::Value value, const QList<DownloadItem>& items)
{
    const auto n = std::count_if(items.begin(), items.end(),
                                 [value](const DownloadItem& item) { return DownloadsShow::matches(value, item); });
    return DownloadsShow::label(value) + QLatin1Char(' ') + formatPersianDigits(int(n));
}
