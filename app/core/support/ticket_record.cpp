/*
 * Turns the service's JSON into ticket records and answers the questions the ticket screens share.
 * readTicket passes each entry of "messages" to readTicketMessage. ticketStatusLook is the one
 * place where a status gets its label, tone and icon, and the label functions read from it, so
 * chip and button texts agree.
 */
#include "core/support/ticket_record.h"

#include "core/models/models_json.h"

TicketMessage readTicketMessage(const Json& object)
{
    TicketMessage m;
    m.by = stringOrEmpty(memberOf(object, "by"));
    m.body = stringOrEmpty(memberOf(object, "body"));
    m.createdAt = memberOf(object, "created_at");
    return m;
}

TicketRecord readTicket(const Json& object)
{
    TicketRecord t;
    t.id = idOf(object);
    t.subject = stringOrEmpty(memberOf(object, "subject"));
    t.status = stringOrEmpty(memberOf(object, "status"));
    t.user = stringOrEmpty(memberOf(object, "user"));
    t.createdAt = memberOf(object, "created_at");
    t.updatedAt = memberOf(object, "updated_at");
    for (const Json& m : readObjectList(memberOf(object, "messages")))
        t.messages << readTicketMessage(m);
    return t;
}

TicketStatusLook ticketStatusLook(const QString& status)
{
    TicketStatusLook look;
    if (status == QLatin1String("open")) {
        look = {QStringLiteral("باز"), Tone::info, {}, QStringLiteral("mark_chat_unread_rounded")};
    } else if (status == QLatin1String("answered")) {
        look = {QStringLiteral("پاسخ داده‌شده"), Tone::success, {}, QStringLiteral("mark_chat_read_rounded")};
    } else if (status == QLatin1String("closed")) {
        look = {QStringLiteral("بسته"), Tone::neutral, {}, QStringLiteral("lock_rounded")};
    } else {
        // An unknown status, say "pending", is shown as its own raw text in the warning tone.
        look = {status, Tone::warning, {}, QStringLiteral("hourglass_top_rounded")};
    }
    // Filled in after the branches, which leave it unset, so the colour cannot differ from the
    // tone.
    look.color = toneColor(look.tone);
    return look;
}

QString ticketStatusLabel(const QString& status)
{
    return ticketStatusLook(status).label;
}

QStringList staffStatusTargets(const QString& current)
{
    QStringList out;
    // "open" gives answered and closed; an unknown status gives all three.
    for (const char* s : {"open", "answered", "closed"})
        if (current != QLatin1String(s))
            out << QString::fromLatin1(s);
    return out;
}

QString staffStatusButtonLabel(const QString& status)
{
    return QStringLiteral("تغییر وضعیت به «") + ticketStatusLabel(status) + QStringLiteral("»");
}

bool isOwnSideMessage(bool viewerIsStaff, const TicketMessage& message)
{
    // Equal flags mean own side: staff with "admin", or a user with any other sender.
    return viewerIsStaff == message.isFromStaff();
}

QString userSideDisplayName(bool viewerIsStaff, const std::optional<CurrentUser>& viewer)
{
    if (viewerIsStaff)
        return QStringLiteral("کاربر");
    if (viewer)
        return viewer->userDisplayName();
    return QStringLiteral("شما");
}

int bubbleEntranceIndex(int count, int position)
{
    // Of four messages, position 3 gets 0 and position 0 gets 3.
    return count - 1 - position;
}
