#pragma once
// The party panel with a party: the header (status, members, "more" menu,
// close), the member list, the invite bar or the ended banner, the chat and
// the composer. It rebuilds in place on every notification of the session
// and on every change of the composer's text.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class AnimatedSizeBox;
class IconLabelButton;
class PartyChatList;
class PartyComposer;
class PartyEndedBanner;
class PartyInviteBar;
class PartyMemberList;
class PartyMembersSummary;
class PartySession;
class PartyStatusBadge;

struct PartyRoomActions
{
    std::function<QCoro::Task<>()> leave;
    std::function<void()> close;
};

class PartyRoom : public QWidget
{
    Q_OBJECT
public:
    PartyRoom(PartySession* session, PartyRoomActions actions, bool showInviteBar, QWidget* parent = nullptr);

    void setShowInviteBar(bool show);
    void setActions(PartyRoomActions actions) { m_actions = std::move(actions); }
    PartySession* session() const { return m_session; }
    // Reads the session again.
    void refresh();
    // Sends the composer's trimmed text; the line comes back through the
    // session's chat like everybody else's.
    QCoro::Task<> sendRoomChat();
    void toggleMembers();
    // Opens the "more" menu under its button.
    QCoro::Task<> openMoreMenu();

    bool isSending() const { return m_sending; }
    bool membersExpanded() const { return m_membersExpanded; }
    PartyStatusBadge* statusBadge() const { return m_badge; }
    PartyMembersSummary* membersSummary() const { return m_summary; }
    PartyMemberList* memberList() const { return m_members; }
    PartyInviteBar* inviteBar() const { return m_invite; }
    PartyEndedBanner* endedBanner() const { return m_banner; }
    PartyChatList* chatList() const { return m_chat; }
    PartyComposer* composer() const { return m_composer; }
    IconLabelButton* moreButton() const { return m_more; }
    // The "more" menu's labels as they would show now.
    QStringList moreMenuLabels() const;
    int refreshCount() const { return m_refreshes; }

private:
    bool isEnded() const;

    QPointer<PartySession> m_session;
    PartyRoomActions m_actions;
    bool m_showInviteBar;
    bool m_sending = false;
    bool m_membersExpanded = false;
    int m_refreshes = 0;
    PartyStatusBadge* m_badge;
    PartyMembersSummary* m_summary;
    IconLabelButton* m_more;
    AnimatedSizeBox* m_memberBox;
    PartyMemberList* m_members;
    PartyInviteBar* m_invite;
    PartyEndedBanner* m_banner;
    PartyChatList* m_chat;
    PartyComposer* m_composer;
};
