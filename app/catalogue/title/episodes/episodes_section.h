#pragma once
// The seasons and episodes of the title page: the episodes header over the
// rows of the chosen season. Shown whenever the title has links of an
// episode numbered 1 or more, whatever its kind.
#include "catalogue/title/episodes/episode_list.h"
#include "catalogue/title/episodes/episodes_header.h"

#include <QWidget>

struct EpisodesSectionData
{
    Title title;
    QList<EpisodeLinks> groups;  // every group of the title
    int selectedSeason = 0;      // a season that has links
    AudioPref audio = AudioPref::any;
    bool compact = false;
    std::optional<ProgressEntry> progress;
};

// The groups of the selected season, in order.
QList<EpisodeLinks> shownGroups(const QList<EpisodeLinks>& groups, int season);

class EpisodesSection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeaderGap = 12;

    explicit EpisodesSection(QWidget* parent = nullptr);

    void setData(const EpisodesSectionData& data);

    std::function<void(int season)> onSeason;
    std::function<void(AudioPref audio)> onAudio;
    std::function<void(bool watched)> onMarkSeason;
    std::function<void(const EpisodeLinks& group)> onPlay;
    std::function<void(const EpisodeLinks& group, bool watched)> onSetWatched;
    std::function<void(const EpisodeLinks& group)> onOpenVersions;

    // Whether every shown episode is watched (false for an empty season).
    static bool seasonWatched(const EpisodesSectionData& data);

    EpisodesHeader* header() const { return m_header; }
    EpisodeList* list() const { return m_list; }

private:
    EpisodesHeader* m_header = nullptr;
    EpisodeList* m_list;
};
