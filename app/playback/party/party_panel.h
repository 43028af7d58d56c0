#pragma once
// The player's party panel: without a session the panel header above the
// start panel, with one the party room. The player screen gives it its input
// again whenever the party or the sign-in changes; it rebuilds in place.
#include "playback/party/party_session.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class PartyRoom;
class PartyStartPanel;

// What the player screen gives the panel.
struct PartyPanelInput
{
    QPointer<PartySession> session;          // none: the start panel
    bool signedIn = false;
    std::function<QCoro::Task<>()> start;     // starts a party from the current playback
    std::function<QCoro::Task<>()> leave;     // leaves the attached party
    std::function<void()> close;              // closes the side panel
    bool showInviteBar = true;                // false only in a compact full-screen window
};

class PartyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PartyPanel(PartyPanelInput input, QWidget* parent = nullptr);

    void setInput(PartyPanelInput input);
    const PartyPanelInput& input() const { return m_input; }
    // The shown part (one of them is none).
    PartyRoom* room() const { return m_room; }
    PartyStartPanel* startPanel() const { return m_start; }

private:
    void rebuild();

    PartyPanelInput m_input;
    QWidget* m_startFrame = nullptr;
    PartyStartPanel* m_start = nullptr;
    PartyRoom* m_room = nullptr;
};
