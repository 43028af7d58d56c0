#pragma once
// What the party screens do with a session: its invite link, copying and
// sharing it, and sending a chat line.
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class PartySession;
class QWidget;

// The service origin + "/?party=" + the party's code.
QString partyInviteLink(const PartySession& session);

// Copies the invite link (or shows it for copying by hand); a success is
// confirmed in a snack bar while `view` is still shown.
QCoro::Task<> copyInviteLink(QWidget* view, const PartySession* session);

// Invites through the platform where it can share; this client cannot, so
// the link is copied.
QCoro::Task<> inviteFriends(QWidget* view, const PartySession* session);

// The text the party refuses a chat line with; none when it was sent.
extern const QString kPartyOverText;

// Sends `text` to the party's chat: "دورهمی تمام شده است." on a closed or
// ended session, the service's message when it refuses; none when sent.
QCoro::Task<std::optional<QString>> postChatMessage(PartySession* session, QString text);
