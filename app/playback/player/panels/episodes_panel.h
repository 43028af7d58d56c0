#pragma once
// The episodes of the title in the player: season chips when the links span
// two seasons or more, audio chips when both dubbed and subtitled versions
// exist, then one row per episode with its versions. The groups, the first
// season and the audio choice are worked out when the panel opens.
#include "core/models/models_enums.h"
#include "core/models/title.h"
#include "playback/player/panels/player_panel_view.h"

#include <optional>

class PanelFrame;
class PlayerEpisodeRow;
class ChoiceStrip;

class EpisodesPanel : public PlayerPanelView
{
    Q_OBJECT
public:
    explicit EpisodesPanel(PlayerController* controller, QWidget* parent = nullptr);

    void refresh() override;
    void setSelectedSeason(int season);
    void setChosenAudio(AudioPref audio);

    std::optional<int> selectedSeason() const { return m_season; }
    AudioPref chosenAudio() const { return m_audio; }
    // The seasons offered as chips (empty without the chip row).
    QList<int> seasonChips() const { return m_seasonChips; }
    bool hasAudioChips() const { return m_audioChips; }
    ChoiceStrip* seasonRow() const { return m_seasonRow; }
    const QList<PlayerEpisodeRow*>& rows() const { return m_episodeRows; }
    PanelFrame* frame() const { return m_frame; }

private:
    void rebuild();

    PanelFrame* m_frame;
    QList<EpisodeLinks> m_groups;
    std::optional<int> m_season;
    AudioPref m_audio = AudioPref::any;
    QList<int> m_seasonChips;
    bool m_audioChips = false;
    QList<QWidget*> m_rows;
    // The chip rows stay across rebuilds, so a change of their choice animates.
    ChoiceStrip* m_seasonRow = nullptr;
    QWidget* m_audioGap = nullptr;
    ChoiceStrip* m_audioRow = nullptr;
    QList<PlayerEpisodeRow*> m_episodeRows;
    QString m_key;
};
