#pragma once
// The versions ("کیفیت") of the current episode: one option per version, the
// current one selected, and the link report action when a link is current.
#include "playback/player/panels/player_panel_view.h"

class PanelFrame;
class PanelOption;
class QVBoxLayout;

class SourcesPanel : public PlayerPanelView
{
    Q_OBJECT
public:
    explicit SourcesPanel(PlayerController* controller, QWidget* parent = nullptr);

    void refresh() override;
    PanelFrame* frame() const { return m_frame; }
    const QList<PanelOption*>& options() const { return m_options; }
    const QList<int>& entries() const { return m_entries; }
    bool hasReportButton() const { return m_report != nullptr; }

private:
    void rebuild();

    PanelFrame* m_frame;
    QList<int> m_entries;
    QList<PanelOption*> m_options;
    QWidget* m_report = nullptr;
    QList<QWidget*> m_rows;
    QString m_key;
};

// The sources panel's choice: selectSource, then the version's quality (when
// it has one) remembered as the preferred quality.
void pickSource(PlayerController& controller, int index);
