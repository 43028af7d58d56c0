#pragma once
// The head of the episodes: the "قسمت‌ها" heading with the count of the
// shown season, the season chips, the audio chips (only when the season has
// both dubbed and subtitled links) and the button that marks the whole season
// watched, or takes the marks back.
#include "core/models/models_enums.h"
#include "core/models/title.h"

#include <QWidget>
#include <functional>

class AccentHeading;
class ChoiceChipRowBase;
class QVBoxLayout;
class SeasonMarkButton;
template <typename T>
class ChoiceChipRow;
class CountText;

struct EpisodesHeaderData
{
    QList<int> seasons;      // the distinct seasons with links, ascending
    int selectedSeason = 0;
    int shownCount = 0;      // episodes of the selected season
    bool audioChips = false; // the season has dubbed and subtitled links
    AudioPref audio = AudioPref::any;
    bool seasonWatched = false;
    bool operator==(const EpisodesHeaderData&) const = default;
};

// Whether the links hold a dubbed one and a subtitled one (the audio chips show then).
bool showsAudioChips(const QList<EpisodeLinks>& shownGroups);

class EpisodesHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCountGap = 10;
    static constexpr int kSeasonsGap = 12;
    static constexpr int kAudioGap = 10;
    static constexpr int kMarkGap = 6;

    explicit EpisodesHeader(const EpisodesHeaderData& data, QWidget* parent = nullptr);

    void setData(const EpisodesHeaderData& data);
    const EpisodesHeaderData& data() const { return m_data; }

    std::function<void(int season)> onSeason;
    std::function<void(AudioPref audio)> onAudio;
    std::function<void(bool watched)> onMarkSeason;

    QString countText() const;
    ChoiceChipRowBase* seasonChips() const;
    ChoiceChipRowBase* audioChips() const;
    SeasonMarkButton* markButton() const { return m_mark; }

private:
    void build();

    EpisodesHeaderData m_data;
    QVBoxLayout* m_column = nullptr;
    AccentHeading* m_heading = nullptr;
    CountText* m_count = nullptr;
    ChoiceChipRow<int>* m_seasons = nullptr;
    QWidget* m_audioSlot = nullptr;
    ChoiceChipRow<AudioPref>* m_audio = nullptr;
    SeasonMarkButton* m_mark = nullptr;
};
