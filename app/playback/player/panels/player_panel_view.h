#pragma once
// A side panel's content: made when its value becomes the open panel, read
// again from the controller on every change, discarded when another value
// replaces it.
#include <QPointer>
#include <QWidget>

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
    QPointer<PlayerController> m_controller;
};
