/*
 * Derives the header and the episode rows from one EpisodesSectionData. setData narrows the groups
 * to the selected season, works out the header's values and hands the list one item per group. The
 * data itself is not kept, so a change of season, audio choice or progress shows only after
 * another setData. User actions travel the other way, through callbacks forwarded to the owner.
 */
#include "catalogue/title/episodes/episodes_section.h"
#include "catalogue/title/episodes/episode_texts.h"

#include <QVBoxLayout>

QList<EpisodeLinks> shownGroups(const QList<EpisodeLinks>& groups, int season)
{
    QList<EpisodeLinks> shown;
    for (const EpisodeLinks& group : groups)
        if (group.season == season)
            shown.append(group);
    return shown;
}

EpisodesSection::EpisodesSection(QWidget* parent)
    : QWidget(parent)
    , m_list(new EpisodeList(this))
{
    // Only the gap and the list are laid out here; the header joins above them on the first
    // setData, and header() is null until then.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(kHeaderGap);
    column->addWidget(m_list);
    // Each forwarder checks the section's own callback when it runs, so the owner may set or
    // replace it after construction.
    m_list->onPlay = [this](const EpisodeLinks& group) {
        if (onPlay)
            onPlay(group);
    };
    m_list->onSetWatched = [this](const EpisodeLinks& group, bool watched) {
        if (onSetWatched)
            onSetWatched(group, watched);
    };
    m_list->onOpenVersions = [this](const EpisodeLinks& group) {
        if (onOpenVersions)
            onOpenVersions(group);
    };
}

bool EpisodesSection::seasonWatched(const EpisodesSectionData& data)
{
    const QList<EpisodeLinks> shown = shownGroups(data.groups, data.selectedSeason);
    // std::all_of is true for an empty range, so an empty season has to be ruled out first; the
    // progress must also exist before it is dereferenced below.
    if (shown.isEmpty() || !data.progress)
        return false;
    return std::all_of(shown.cbegin(), shown.cend(), [&](const EpisodeLinks& g) {
        return episodeFraction(*data.progress, g.season, g.episode) >= kWatchedFraction;
    });
}

void EpisodesSection::setData(const EpisodesSectionData& data)
{
    const QList<EpisodeLinks> shown = shownGroups(data.groups, data.selectedSeason);
    EpisodesHeaderData header;
    // Seasons come from every group, not just the shown ones, so the other seasons keep their
    // chips. Groups of seasons 2, 1, 2 give 2, 1 here and 1, 2 after sorting.
    for (const EpisodeLinks& group : data.groups)
        if (!header.seasons.contains(group.season))
            header.seasons << group.season;
    std::sort(header.seasons.begin(), header.seasons.end());
    header.selectedSeason = data.selectedSeason;
    header.shownCount = int(shown.size());
    header.audioChips = showsAudioChips(shown);
    header.audio = data.audio;
    header.seasonWatched = seasonWatched(data);
    if (!m_header) {
        // Built with its first data, so the count does not fade in from nothing.
        m_header = new EpisodesHeader(header, this);
        m_header->onSeason = [this](int season) {
            if (onSeason)
                onSeason(season);
        };
        m_header->onAudio = [this](AudioPref audio) {
            if (onAudio)
                onAudio(audio);
        };
        m_header->onMarkSeason = [this](bool watched) {
            if (onMarkSeason)
                onMarkSeason(watched);
        };
        // Index 0 puts the header above the spacing and the list that the constructor added.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_header);
    } else {
        m_header->setData(header);
    }

    QList<EpisodeList::Item> items;
    // The key is built from season and episode numbers, so an episode keeps its key when the audio
    // choice or the progress changes.
    for (const EpisodeLinks& group : shown)
        items.append(EpisodeList::Item{episodeRowKey(group.season, group.episode), group,
                                       episodeRowData(data.title, group, data.audio, data.compact, data.progress)});
    m_list->setItems(std::move(items));
}
