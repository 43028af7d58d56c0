/*
 * Pure rules that turn download items into what the controls show and do; no widget or manager is
 * touched here. downloadButtonLook maps one item's status to an icon, colours, tooltip and tap
 * action, while titleDownloadLook sums up all items of a title. The buttons keep the returned look
 * and act on it when tapped, so icon and action must be changed together.
 */
#include "core/chrome/download_button_look.h"
#include "core/base/digits.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/link_rules.h"

#include <cmath>

DownloadButtonLook downloadButtonLook(const std::optional<DownloadItem>& item, bool hasLink)
{
    using Tap = DownloadButtonLook::Tap;
    DownloadButtonLook look;
    if (!item) {
        look = {QStringLiteral("download_rounded"), Palette::textSecondary, QStringLiteral("دانلود"),
                hasLink ? Tap::enqueue : Tap::openChooser};
        return look;
    }
    switch (item->status) {
    case DownloadStatus::queued:
        look = {QStringLiteral("schedule_rounded"), Palette::textSecondary, QStringLiteral("در صف؛ توقف"), Tap::pause};
        break;
    case DownloadStatus::downloading:
        look = {QStringLiteral("pause_rounded"), Palette::textPrimary, QStringLiteral("توقف دانلود"), Tap::pause};
        look.ring = true;
        look.ringColour = Palette::brandRed;
        break;
    case DownloadStatus::paused:
        look = {QStringLiteral("play_arrow_rounded"), Palette::warning, QStringLiteral("ادامه‌ی دانلود"), Tap::requeue};
        look.ring = true;
        look.ringColour = Palette::warning;
        break;
    case DownloadStatus::failed:
        look = {QStringLiteral("refresh_rounded"), Palette::danger, QStringLiteral("تلاش دوباره"), Tap::requeue};
        break;
    case DownloadStatus::done:
        look = {QStringLiteral("download_done_rounded"), Palette::success, QStringLiteral("دانلود شده"),
                Tap::openDownloads};
        break;
    case DownloadStatus::handedOff:
        look = {QStringLiteral("download_done_rounded"), Palette::info, QStringLiteral("به مرورگر سپرده شد"),
                Tap::openDownloads};
        break;
    }
    // Looks without a ring leave the value unset. With a ring, an unset fraction is passed on as
    // it is and asks for an indeterminate ring.
    if (look.ring)
        look.ringValue = downloadProgressFraction(*item);
    return look;
}

std::optional<DownloadItem> downloadButtonItem(const QList<DownloadItem>& items, const Title& title, int season,
                                               int episode, const std::optional<Link>& link)
{
    // A link matches by id alone. If no item has it, another version of the same episode is not
    // used in its place.
    if (link) {
        for (const DownloadItem& item : items)
            if (item.id == link->id)
                return item;
        return std::nullopt;
    }
    // As the manager's downloadFor: the first done one, else the first one.
    std::optional<DownloadItem> first;
    for (const DownloadItem& item : items) {
        if (downloadTitleId(item) != title.id || item.season != season || item.episode != episode)
            continue;
        // A finished item wins even after an earlier match: for a failed item followed by a done
        // one, the done one is returned.
        if (item.status == DownloadStatus::done)
            return item;
        if (!first)
            first = item;
    }
    return first;
}

TitleDownloadLook titleDownloadLook(const Title& title, const QList<DownloadItem>& items)
{
    int done = 0;
    std::optional<DownloadItem> active;
    for (const DownloadItem& item : items) {
        if (downloadTitleId(item) != title.id)
            continue;
        if (item.status == DownloadStatus::done)
            ++done;
        // The first active item in list order supplies the percentage; further active ones do not
        // change it.
        if (!active && isActiveDownload(item.status))
            active = item;
    }
    TitleDownloadLook look;
    const bool series = title.isSeries();
    if (active) {
        const std::optional<double> fraction = downloadProgressFraction(*active);
        // Rounding down keeps 100 from showing early: a fraction of 0.996 reads as 99.
        look.label = fraction ? QStringLiteral("در حال دانلود · ")
                + formatPersianDigits(int(std::floor(*fraction * 100))) + QStringLiteral("٪")
                              : QStringLiteral("در حال دانلود…");
    } else if (done >= 1) {
        look.label = series ? QStringLiteral("دانلود · ") + formatPersianDigits(done) + QStringLiteral(" قسمت ذخیره شده")
                            : QStringLiteral("دانلود شده");
    } else {
        look.label = series ? QStringLiteral("دانلود قسمت‌ها") : QStringLiteral("دانلود");
    }
    // An active download outranks finished ones, as it does in the label: with two episodes done
    // and a third running, the plain download icon is used.
    look.icon = done >= 1 && !active ? QStringLiteral("download_done_rounded") : QStringLiteral("download_rounded");
    look.highlighted = done >= 1 || active.has_value();
    look.tint = active ? Palette::brandRed : Palette::success;
    // A series opens the chooser whatever its state, so more episodes can be picked. A film does
    // so only with nothing done or active; after that the tap leads to the downloads screen.
    look.opensChooser = series || (done == 0 && !active);
    return look;
}
