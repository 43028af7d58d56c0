#pragma once
// A support ticket and its messages as the service sends them, and the rules
// the ticket screens share: the status presentation, which side of the
// thread a message stands on, and the staff's status choices.
#include "core/models/current_user.h"
#include "core/base/json.h"
#include "kit/tokens/tokens.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct TicketMessage
{
    QString by;        // "admin" for a staff message
    QString body;
    Json createdAt;    // epoch seconds or an ISO text

    bool isFromStaff() const { return by == QLatin1String("admin"); }
};

struct TicketRecord
{
    QString id;
    QString subject;
    QString status;
    QString user;      // the author, sent to staff only
    Json createdAt;
    Json updatedAt;    // null when the service sent none
    QList<TicketMessage> messages;

    // The time the list shows: "updated_at", or "created_at" without it.
    Json listTime() const { return updatedAt.is_null() ? createdAt : updatedAt; }
};

// Never fails: missing texts read as "", non-object messages are skipped.
TicketRecord readTicket(const Json& object);
TicketMessage readTicketMessage(const Json& object);

// The look of a status: label, tone, colour (the tone's) and icon.
struct TicketStatusLook
{
    QString label;
    Tone tone = Tone::warning;
    QColor color;
    QString icon;
};
TicketStatusLook ticketStatusLook(const QString& status);
// "باز", "پاسخ داده‌شده", "بسته", or the value itself.
QString ticketStatusLabel(const QString& status);

// The statuses staff may move a ticket to, in order: open, answered and
// closed without the current one.
QStringList staffStatusTargets(const QString& current);
// "تغییر وضعیت به «<label>»".
QString staffStatusButtonLabel(const QString& status);

// A message stands on the viewer's own side when the viewer is staff and the
// message is from staff, or the viewer is not staff and it is from the user.
bool isOwnSideMessage(bool viewerIsStaff, const TicketMessage& message);
// The name the user's avatar in a thread is drawn from: "کاربر" for staff
// viewers, else the viewer's shown name, else "شما".
QString userSideDisplayName(bool viewerIsStaff, const std::optional<CurrentUser>& viewer);

// The entrance index of the message at `position` of `count`: the newest first.
int bubbleEntranceIndex(int count, int position);
