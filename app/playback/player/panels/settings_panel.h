#pragma once
// The playback settings: the speed, the sleep timer (with the minutes left
// under the selected one) and the double-tap seek step.
#include "playback/player/panels/player_panel_view.h"

class PanelFrame;
class SpeedSelector;
class PanelOption;

class SettingsPanel : public PlayerPanelView
{
    Q_OBJECT
public:
    static constexpr int kSeekSteps[] = {5, 10, 15, 30};

    explicit SettingsPanel(PlayerController* controller, QWidget* parent = nullptr);

    void refresh() override;
    PanelFrame* frame() const { return m_frame; }
    SpeedSelector* speedSelector() const { return m_speed; }
    const QList<PanelOption*>& sleepOptions() const { return m_sleep; }
    const QList<PanelOption*>& stepOptions() const { return m_steps; }

private:
    PanelFrame* m_frame;
    SpeedSelector* m_speed;
    QList<PanelOption*> m_sleep;
    QList<PanelOption*> m_steps;
};
