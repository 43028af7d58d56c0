/*
 * Turns a title's links, the viewer's preferences and the current downloads into texts and lists
 * ready for display, without touching a widget. episodePickerView folds these inputs and the
 * picker state into one view; toggleAllEpisodes and toggleEpisode then edit the state's excluded
 * set, and the caller builds the view again to see the effect. Exclusions are keyed by season and
 * episode, so they outlast a change of season, quality or audio. toggleAllEpisodes takes its
 * direction from the view it is given, so that view must come from the same state.
 */
#include "library/download_chooser/download_picker_rules.h"
#include "core/base/digits.h"
#include "core/chrome/download_button_look.h"
#include "kit/text/media_texts.h"
#include "library/downloads/link_rules.h"

#include <algorithm>

const QString kLinksNotFetchedText = QStringLiteral("لینک‌ها دریافت نشد. اتصال اینترنت را بررسی کنید.");
const QString kNoVersionText = QStringLiteral("لینکی برای دانلود پیدا نشد.");
const QString kNoEpisodeText = QStringLiteral("قسمتی برای دانلود پیدا نشد.");

namespace {
const QString kDot = QStringLiteral(" · ");
}

QString downloadSheetHeading(const Title& title, int season, int episode)
{
    if (episode < 1)
        return title.isSeries() ? QStringLiteral("دانلود قسمت‌ها") : QStringLiteral("دانلود فیلم");
    return QStringLiteral("دانلود فصل ") + formatPersianDigits(season) + QStringLiteral("، قسمت ")
        + formatPersianDigits(episode);
}

QString downloadSheetSubtitle(const Title& title)
{
    return title.titleFa.isEmpty() ? title.titleEn : title.titleFa;
}

bool showsEpisodePicker(const Title& title, int episode)
{
    return episode < 1 && title.isSeries();
}

QList<Link> versionListLinks(const Title& detailed, int season, int episode, AudioPref audio)
{
    QList<Link> links;
    if (episode < 1) {
        // A link belongs to an episode when both numbers are at least 1, so one with season 2 and
        // episode 0 is still listed here. The audio preference is not applied in this branch.
        for (const Link& link : detailed.links)
            if (link.season < 1 || link.episode < 1)
                links << link;
        return dedupeDownloadLinks(links);
    }
    for (const Link& link : detailed.links)
        if (link.season == season && link.episode == episode)
            links << link;
    return dedupeDownloadLinks(filterByAudio(audio, links));
}

VersionCardTexts versionCardTexts(const Link& link)
{
    VersionCardTexts t;
    t.quality = link.qualityLabel.isEmpty() ? QStringLiteral("—") : formatPersianDigits(link.qualityLabel);
    t.audio = audioLabelOf(isDubbedLink(link), isSubtitledLink(link));
    t.size = link.size.isEmpty() ? QStringLiteral("حجم نامشخص") : sizeOrRawText(link.size);
    if (!link.encoder.isEmpty())
        t.size += kDot + link.encoder;
    return t;
}

EpisodePickerView episodePickerView(const Title& detailed, const PlayerPrefs& prefs, const QList<DownloadItem>& items,
                                    EpisodePickerState& state)
{
    EpisodePickerView view;
    const QList<EpisodeLinks> groups = episodeLinks(detailed);
    if (groups.isEmpty())
        return view;
    view.empty = false;
    for (const EpisodeLinks& g : groups)
        if (!view.seasons.contains(g.season))
            view.seasons << g.season;
    // A remembered season that these details lack gives way to the first group's season. The
    // result is written back, so later builds stay on it.
    if (!state.season || !view.seasons.contains(*state.season))
        state.season = view.seasons.first();
    view.season = *state.season;

    QList<EpisodeLinks> seasonGroups;
    QList<Link> seasonLinks;
    for (const EpisodeLinks& g : groups)
        if (g.season == view.season) {
            seasonGroups << g;
            seasonLinks << g.links;
        }

    for (const Link& link : seasonLinks)
        if (!link.qualityLabel.isEmpty() && !view.qualities.contains(link.qualityLabel))
            view.qualities << link.qualityLabel;
    // Highest rank first, which makes first() below the best quality. The stable sort keeps labels
    // of equal rank in link order.
    std::stable_sort(view.qualities.begin(), view.qualities.end(),
                     [](const QString& a, const QString& b) { return qualityRank(a) > qualityRank(b); });
    // The viewer's pick wins if this season has it, and the stored preference counts only while
    // nothing was picked. With 720p picked and a season offering 1080p and 480p, 1080p is shown,
    // but the state keeps 720p for seasons that have it.
    if (state.quality && view.qualities.contains(*state.quality))
        view.quality = *state.quality;
    else if (!state.quality && view.qualities.contains(prefs.quality))
        view.quality = prefs.quality;
    else if (view.qualities.contains(QStringLiteral("1080p")))
        view.quality = QStringLiteral("1080p");
    else if (!view.qualities.isEmpty())
        view.quality = view.qualities.first();

    for (AudioPref pref : {AudioPref::dubbed, AudioPref::subtitled})
        if (std::any_of(seasonLinks.begin(), seasonLinks.end(),
                        [pref](const Link& l) { return matchesAudioFilter(pref, l); }))
            view.audioOptions << pref;
    // An explicit choice stands even if this season has no such audio; the stored preference must
    // be present or it falls back to any.
    if (state.audio)
        view.audio = *state.audio;
    else
        view.audio = view.audioOptions.contains(prefs.audio) ? prefs.audio : AudioPref::any;

    PlayerPrefs chosenPrefs = prefs;
    chosenPrefs.quality = view.quality;
    int available = 0;
    int selectedAvailable = 0;
    qint64 sum = 0;
    bool unknown = false;
    for (const EpisodeLinks& g : seasonGroups) {
        EpisodePickerRow row;
        row.group = g;
        row.link = chooseLink(chosenPrefs, dedupeDownloadLinks(g.links), view.audio);
        row.item = downloadButtonItem(items, detailed, g.season, g.episode, std::nullopt);
        row.available = !row.item;
        row.selected = row.available && !state.excluded.contains({g.season, g.episode});
        if (row.link) {
            QStringList parts;
            if (!row.link->qualityLabel.isEmpty())
                parts << formatPersianDigits(row.link->qualityLabel);
            parts << audioLabelOf(isDubbedLink(*row.link), isSubtitledLink(*row.link));
            if (!row.link->size.isEmpty())
                parts << sizeOrRawText(row.link->size);
            row.second = parts.join(kDot);
        }
        if (row.available)
            ++available;
        // A ticked row without a link adds nothing to the count, the size or the queue.
        if (row.selected && row.link) {
            ++selectedAvailable;
            view.selectedLinks << *row.link;
            if (const auto bytes = parseSizeText(row.link->size))
                sum += *bytes;
            else
                unknown = true;
        }
        view.rows << row;
    }
    const int n = int(view.selectedLinks.size());
    view.countLine = formatPersianDigits(n) + QStringLiteral(" از ") + formatPersianDigits(int(seasonGroups.size()))
        + QStringLiteral(" قسمت انتخاب شده");
    // With 10 free episodes and 10 counted the button clears; with 9 it selects all. The first
    // test stops 0 == 0 from counting as everything selected.
    view.selectClears = available >= 1 && selectedAvailable == available;
    view.selectText = view.selectClears ? QStringLiteral("هیچ‌کدام") : QStringLiteral("همه");
    view.selectEnabled = available >= 1;
    view.downloadLabel = QStringLiteral("دانلود ") + formatPersianDigits(n) + QStringLiteral(" قسمت");
    // Sizes of 300 MB and 200 MB plus one unreadable size give "at least" 500 MB. If no size could
    // be read, the label carries none.
    if (sum > 0)
        view.downloadLabel += kDot + (unknown ? QStringLiteral("دست‌کم ") : QString()) + sizeText(sum);
    view.downloadEnabled = n >= 1;
    return view;
}

void toggleAllEpisodes(const EpisodePickerView& view, EpisodePickerState& state)
{
    for (const EpisodePickerRow& row : view.rows) {
        if (!row.available)
            continue;
        const QPair<int, int> pair{row.group.season, row.group.episode};
        if (view.selectClears)
            state.excluded.insert(pair);
        else
            state.excluded.remove(pair);
    }
}

void toggleEpisode(EpisodePickerState& state, int season, int episode)
{
    const QPair<int, int> pair{season, episode};
    // remove() returns false when the pair was absent, so one call both tests and clears the
    // exclusion.
    if (!state.excluded.remove(pair))
        state.excluded.insert(pair);
}

QString queuedEpisodesText(int n)
{
    return formatPersianDigits(n) + QStringLiteral(" قسمت به صف دانلود رفت");
}
