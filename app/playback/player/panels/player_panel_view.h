#pragma once
// A side panel's content: made when its value becomes the open panel, read
// again from the controller on every change, discarded when another value
// replaces it.
#include <QPointer>
#include <QWidget>

class PanelFrame;
class PlayerController;

class PlayerPanelView : public QWidget
{
    Q_OBJECT
public:
    explicit PlayerPanelView(PlayerController* controller, QWidget* parent = nullptr)
        : QWidget(parent), m_controller(controller)
    {
    }
    // Reads the controller again.
    virtual void refresh() {}

protected:
    // The panel's frame under `title`, filling the view; its close button
    // closes the controller's open panel.
    PanelFrame* fillWithFrame(const QString& title);

    QPointer<PlayerController> m_controller;
};
