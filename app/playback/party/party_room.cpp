/*
 * Builds the room's widgets once in the constructor; from then on refresh copies the session's
 * current state into them and switches between the running and the ended look. Session changes,
 * edits in the composer, the member toggle and the start and end of a send all lead to refresh.
 * The menu and the chat send are coroutines that can outlive the room, so both hold a QPointer to
 * it and check it after waiting before they touch a member.
 */
#include "playback/party/party_room.h"

#include "core/base/launch.h"
#include "kit/controls/icon_label_button.h"
#include "kit/layers/popup_menu.h"
#include "kit/layers/snack_bar.h"
#include "kit/motion/animated_size_box.h"
#include "kit/paint/icon.h"
#include "kit/text/text_view.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/type_styles.h"
#include "playback/party/party_actions.h"
#include "playback/party/party_chat_list.h"
#include "playback/party/party_composer.h"
#include "playback/party/party_invite_bar.h"
#include "playback/party/party_members_view.h"
#include "playback/party/party_session.h"
#include "playback/party/party_status_badge.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kHeaderButton = 36;
} // namespace

// The session may be null; the room then shows its ended look from the start.
PartyRoom::PartyRoom(PartySession* session, PartyRoomActions actions, bool showInviteBar, QWidget* parent)
    : QWidget(parent), m_session(session), m_actions(std::move(actions)), m_showInviteBar(showInviteBar)
{
    setObjectName(QStringLiteral("PartyRoom"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 12, 6);
    header->setSpacing(Spacing::m);
    header->addWidget(new IconView(Icon("groups"), 22, Palette::brandRed), 0, Qt::AlignVCenter);
    auto* title = new TextView(QStringLiteral("دورهمی"), textStyle(18, 800));
    title->setMaxLines(1);
    header->addWidget(title, 0, Qt::AlignVCenter);
    m_badge = new PartyStatusBadge;
    header->addWidget(m_badge, 0, Qt::AlignVCenter);
    // Splits the row: title and badge stay at the start, the controls gather at the end.
    header->addStretch(1);
    m_summary = new PartyMembersSummary;
    m_summary->setOnTap([this] { toggleMembers(); });
    header->addWidget(m_summary, 0, Qt::AlignVCenter);
    // A tap handler cannot await, so the menu's coroutine is launched detached and carries on
    // after the handler returns.
    m_more = new IconLabelButton(Icon("more_vert"), [this] { launchDetached(openMoreMenu(), "Party menu"); },
                                 kHeaderButton, QStringLiteral("بیشتر"));
    header->addWidget(m_more, 0, Qt::AlignVCenter);
    auto* close = new IconLabelButton(
        Icon("close"),
        [this] {
            if (m_actions.close)
                m_actions.close();
        },
        kHeaderButton, QStringLiteral("بستن (Esc)"));
    close->setAccessibleName(QStringLiteral("بستن"));
    header->addWidget(close, 0, Qt::AlignVCenter);
    column->addLayout(header);

    // The list asks for no height while collapsed, and this box animates the change when it opens
    // or closes.
    m_memberBox = new AnimatedSizeBox(Motion::hoverMs, Motion::standardCurve());
    m_members = new PartyMemberList;
    m_memberBox->setChild(m_members);
    column->addWidget(m_memberBox);

    m_banner = new PartyEndedBanner([this] {
        if (m_actions.leave)
            launchDetached(m_actions.leave(), "Leave the watch party");
    });
    column->addWidget(m_banner);
    m_invite = new PartyInviteBar(
        [this] { launchDetached(copyInviteLink(this, m_session), "Copy the invite link"); },
        [this] { launchDetached(inviteFriends(this, m_session), "Invite to the watch party"); });
    column->addWidget(m_invite);

    m_chat = new PartyChatList;
    // The only stretched row of the column: the chat takes the height left over by the others,
    // including what a hidden bar or composer frees.
    column->addWidget(m_chat, 1);

    m_composer = new PartyComposer;
    m_composer->setOnSend([this] { launchDetached(sendRoomChat(), "Send a party chat line"); });
    connect(m_composer, &PartyComposer::textChanged, this, &PartyRoom::refresh);
    column->addWidget(m_composer);

    // Qt drops this connection when either the session or the room is destroyed.
    if (session)
        connect(session, &PartySession::changed, this, &PartyRoom::refresh);
    // Must stay last: the widget pointers have no initial values, and refresh uses nearly all of
    // them.
    refresh();
}

// A destroyed session clears the QPointer and counts as ended, so the room can outlive its
// session.
bool PartyRoom::isEnded() const
{
    return !m_session || m_session->status() == PartyConnection::ended;
}

void PartyRoom::setShowInviteBar(bool show)
{
    // The panel passes this value on with every input, so an unchanged one must not cost a full
    // refresh.
    if (show == m_showInviteBar)
        return;
    m_showInviteBar = show;
    refresh();
}

void PartyRoom::refresh()
{
    ++m_refreshes;
    const bool ended = isEnded();
    m_badge->setStatus(m_session ? m_session->status() : PartyConnection::ended);
    // Without a session the lists are set to empty, so nothing of a vanished party stays on
    // screen.
    const QList<PartyMember> members = m_session ? m_session->members() : QList<PartyMember>();
    const QString me = m_session ? m_session->me() : QString();
    m_summary->setMembers(members, m_membersExpanded);
    m_members->setMembers(members, me);
    m_banner->setVisible(ended);
    if (ended) {
        const std::optional<QString> message = m_session ? m_session->endMessage() : std::nullopt;
        // The fallback covers a missing message as well as an empty one, so the banner always has
        // a text from here.
        m_banner->setMessage(message && !message->isEmpty() ? *message : partyEndedFallbackText());
    }
    // While the party runs, the invite bar depends on the flag; once it has ended, the bar stays
    // hidden whatever the flag says.
    m_invite->setVisible(!ended && m_showInviteBar);
    if (m_session)
        m_invite->setCode(m_session->code());
    m_chat->setMessages(m_session ? m_session->chat() : QList<PartyChatMessage>(), me);
    m_composer->setVisible(!ended);
    m_composer->setSending(m_sending);
}

void PartyRoom::toggleMembers()
{
    m_membersExpanded = !m_membersExpanded;
    // The list keeps its own expanded flag and is told here; the summary gets it through the
    // refresh that follows.
    m_members->setExpanded(m_membersExpanded);
    refresh();
}

// Repeats the texts and the order of the items built in openMoreMenu, so a change to one has to be
// made in the other.
QStringList PartyRoom::moreMenuLabels() const
{
    QStringList labels;
    if (!isEnded())
        labels << QStringLiteral("دعوت دوستان") << QStringLiteral("کپی لینک دعوت");
    labels << (isEnded() ? QStringLiteral("بستن دورهمی") : QStringLiteral("ترک دورهمی"));
    return labels;
}

QCoro::Task<> PartyRoom::openMoreMenu()
{
    QPointer<PartyRoom> self(this);
    // Read once before the wait: the choice is matched against the items that were shown, even if
    // the party ends while the menu is open.
    const bool ended = isEnded();
    QList<PopupMenuItem> items;
    if (!ended) {
        items.push_back({Icon("person_add"), QStringLiteral("دعوت دوستان")});
        items.push_back({Icon("link"), QStringLiteral("کپی لینک دعوت")});
    }
    items.push_back({logoutIcon(), ended ? QStringLiteral("بستن دورهمی") : QStringLiteral("ترک دورهمی")});
    const std::optional<int> chosen = co_await showPopupMenu(m_more, items);
    // Either the room went away while the menu was open, or the menu closed without a choice.
    if (!self || !chosen)
        co_return;
    // Leaving is the last item in both forms: index 2 of three while the party runs, index 0 of
    // one after it has ended. That is why it is tested before index 0, which otherwise means
    // inviting.
    const int leaveIndex = int(items.size()) - 1;
    if (*chosen == leaveIndex) {
        if (self->m_actions.leave)
            co_await self->m_actions.leave();
    } else if (*chosen == 0) {
        co_await inviteFriends(self, self->m_session);
    } else {
        co_await copyInviteLink(self, self->m_session);
    }
}

QCoro::Task<> PartyRoom::sendRoomChat()
{
    const QString text = m_composer->text().trimmed();
    // Whitespace alone is not sent, and a second send is dropped while the first is still waiting.
    if (text.isEmpty() || m_sending)
        co_return;
    QPointer<PartyRoom> self(this);
    // Set before the wait begins, so that another send request arriving meanwhile meets the check
    // above.
    m_sending = true;
    refresh();
    const std::optional<QString> error = co_await postChatMessage(m_session, text);
    if (!self)
        co_return;
    self->m_sending = false;
    if (self->isVisible()) {
        // A refused line stays in the field so that it can be sent again; only a successful one is
        // cleared.
        if (!error)
            self->m_composer->clear();
        else
            showAppSnackBar(self, *error, Icon("error_outline"));
        self->m_composer->focusField();
    }
    // Needed for a hidden room too, because the composer still has to be told that sending is
    // over.
    self->refresh();
}
