#include "playback/player/panels/player_panel_view.h"

#include "playback/player/engine/player_controller.h"
#include "playback/player/panels/panel_frame.h"

#include <QVBoxLayout>

PanelFrame* PlayerPanelView::fillWithFrame(const QString& title)
{
    const QPointer<PlayerController> controller = m_controller;
    auto* frame = new PanelFrame(title, [controller] {
        if (controller)
            controller->closePanel();
    }, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame);
    return frame;
}
