#pragma once
// The audio and subtitle panel: two tabs, opening on the subtitle tab. The
// subtitle tab switches subtitles off or picks a track or the loaded file,
// loads a file, embeds the online search and sets the delay, size, scale,
// style, font and colours; the audio tab picks the audio track and its
// delay. It draws the controller and calls its operations; the sliders stay
// in place while they are dragged, only what changed is rebuilt.
#include "playback/player/engine/tracks/subtitle_types.h"
#include "playback/player/panels/player_panel_view.h"

#include <optional>

class ApiClient;
class ChoiceStrip;
class OutlinedPanelButton;
class PanelNote;
class PanelOption;
class PanelSlider;
class PanelTabBar;
class SubtitleSearchPanel;
class QVBoxLayout;

class AudioSubtitlePanel : public PlayerPanelView
{
    Q_OBJECT
public:
    AudioSubtitlePanel(PlayerController* controller, ApiClient* api, QWidget* parent = nullptr);

    void refresh() override;
    void setShowAudioTab(bool audio);
    // The local-file action (the platform's file dialog).
    void loadFile();

    bool showAudioTab() const { return m_showAudioTab; }
    const std::optional<QString>& fileError() const { return m_fileError; }
    PanelFrame* frame() const { return m_frame; }
    PanelTabBar* tabBar() const { return m_tabs; }
    // Subtitle tab: "off", one per track, then the file's option (when cues are loaded).
    const QList<PanelOption*>& subtitleOptions() const { return m_subtitleOptions; }
    const QList<PanelOption*>& audioOptions() const { return m_audioOptions; }
    PanelNote* subtitleNote() const { return m_subtitleNote; }
    PanelNote* audioNote() const { return m_audioNote; }
    PanelNote* fileNote() const { return m_fileNote; }
    PanelSlider* subtitleDelaySlider() const { return m_subDelay; }
    PanelSlider* sizeSlider() const { return m_size; }
    PanelSlider* scaleSlider() const { return m_scale; }
    PanelSlider* audioDelaySlider() const { return m_audioDelay; }
    SubtitleSearchPanel* searchPanel() const { return m_search; }
    OutlinedPanelButton* fileButton() const { return m_fileButton; }

private:
    QWidget* buildSubtitleTab(ApiClient* api);
    QWidget* buildAudioTab();
    void rebuildSubtitleOptions();
    void rebuildAudioOptions();
    void rebuildAppearance();

    bool m_showAudioTab = false;
    std::optional<QString> m_fileError;
    PanelFrame* m_frame = nullptr;
    PanelTabBar* m_tabs = nullptr;
    QWidget* m_subtitleTab = nullptr;
    QWidget* m_audioTab = nullptr;
    QVBoxLayout* m_subtitleOptionsBox = nullptr;
    QList<PanelOption*> m_subtitleOptions;
    PanelNote* m_subtitleNote = nullptr;
    QString m_subtitleKey;
    QVBoxLayout* m_audioOptionsBox = nullptr;
    QList<PanelOption*> m_audioOptions;
    PanelNote* m_audioNote = nullptr;
    QString m_audioKey;
    OutlinedPanelButton* m_fileButton = nullptr;
    PanelNote* m_fileNote = nullptr;
    SubtitleSearchPanel* m_search = nullptr;
    PanelSlider* m_subDelay = nullptr;
    PanelSlider* m_size = nullptr;
    PanelSlider* m_scale = nullptr;
    PanelSlider* m_audioDelay = nullptr;
    QVBoxLayout* m_appearanceBox = nullptr;
    QList<QWidget*> m_appearance;
    QString m_appearanceKey; // the colours the rows were built with
    ChoiceStrip* m_stylePicker = nullptr;
    ChoiceStrip* m_fontPicker = nullptr;
};

// The slider texts: "N پیکسل" and "N٪".
QString subtitleSizeText(double size);
QString subtitleScaleText(double scale);
// The colour rows, four colours each (ARGB).
const QList<quint32>& subtitleTextColors();
const QList<quint32>& subtitleBackgroundColors();
const QList<quint32>& subtitleBorderColors();
QString subtitleFontLabel(SubtitleFont font);
QString subtitleStyleLabel(SubtitleStyle style);
