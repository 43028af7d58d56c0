// Support tickets: a user's own tickets (staff see every ticket), their
// messages, and the staff status change.
#include "router.h"
#include "service_state.h"

#include <QString>

#include <algorithm>

namespace {

// Lets users open, list, read and answer support tickets kept in the shared ServiceState, and lets
// staff set a ticket's status. Each handler takes the state's mutex first and holds it until the
// reply is built, because the user and ticket references it works with point into that state. It
// then identifies the caller, checks the input, changes the ticket if need be and sends it as
// JSON. Refusals are thrown as HttpError before anything is changed.
const std::string kApi = "/api/v1";

// The owner's name goes out to staff only. It falls back from display name to username to email,
// and is empty when the owner no longer resolves to a user. The message count is sent even when
// the messages are left out.
Json ticketJson(ServiceState& st, const Ticket& t, bool withMessages, bool forStaff)
{
    Json j{{"id", t.id}, {"subject", t.subject}, {"status", t.status}};
    if (forStaff) {
        const User* owner = st.findUserById(t.userId);
        std::string name = owner ? owner->displayName : std::string();
        if (owner && name.empty())
            name = owner->username.empty() ? owner->email : owner->username;
        j["user"] = name;
    }
    j["created_at"] = t.createdAt;
    j["updated_at"] = t.updatedAt;
    j["message_count"] = t.messages.size();
    if (withMessages)
        j["messages"] = t.messages;
    return j;
}

// A ticket of someone else gives the same 404 as an unknown id, so the answer does not reveal that
// it exists. Use the returned reference only while the mutex is held.
Ticket& requireTicket(ServiceState& st, const User& user, const std::string& id)
{
    auto it = std::find_if(st.tickets.begin(), st.tickets.end(), [&](const Ticket& t) { return t.id == id; });
    if (it == st.tickets.end() || (it->userId != user.id && !user.isStaff()))
        throw HttpError(404, "not_found", "تیکت پیدا نشد.");
    return *it;
}

// Counts UTF-16 units, not UTF-8 bytes: 200 Persian letters take 400 bytes but still pass a limit
// of 200. An emoji outside the basic plane counts as two.
int textLength(const std::string& s)
{
    return static_cast<int>(QString::fromStdString(s).size());
}

void listTickets(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    std::vector<const Ticket*> mine;
    for (const Ticket& t : c.st.tickets)
        if (user.isStaff() || t.userId == user.id)
            mine.push_back(&t);
    // Latest update first; tickets with equal times keep their stored order, so pages do not
    // shuffle between requests.
    std::stable_sort(mine.begin(), mine.end(), [](const Ticket* a, const Ticket* b) { return a->updatedAt > b->updatedAt; });
    const svc::Paging p = svc::paging(c.req);
    Json items = Json::array();
    // With 25 tickets, offset 20 and limit 10 this sends the last five. The total below counts all
    // visible tickets, not just this page.
    for (size_t i = p.offset; i < mine.size() && i < static_cast<size_t>(p.offset) + p.limit; ++i)
        items.push_back(ticketJson(c.st, *mine[i], false, user.isStaff()));
    svc::sendData(c.res, Json{{"items", items}, {"total", mine.size()}});
}

void createTicket(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string subject = svc::textField(body, "subject");
    const std::string text = svc::textField(body, "body");
    if (subject.empty() || text.empty())
        throw HttpError(400, "missing_fields", "موضوع و متن پیام را بنویسید.");
    if (textLength(subject) > 200 || textLength(text) > 5000)
        throw HttpError(400, "too_long", "متن بیش از حد بلند است.");
    Ticket t;
    // The id is drawn only after the checks, so a refused request uses none up.
    t.id = c.st.newTicketId();
    t.userId = user.id;
    t.subject = subject;
    t.status = "open";
    t.createdAt = svc::nowIso();
    t.updatedAt = t.createdAt;
    t.messages.push_back(Json{{"id", t.id + "-m1"}, {"by", "user"}, {"body", text}, {"created_at", t.createdAt}});
    c.st.tickets.push_back(t);
    Json answer = ticketJson(c.st, t, true, user.isStaff());
    answer["message"] = "تیکت شما ثبت شد.";
    svc::sendData(c.res, answer);
}

void getTicket(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    svc::sendData(c.res, ticketJson(c.st, requireTicket(c.st, user, c.arg(1)), true, user.isStaff()));
}

void replyTicket(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Ticket& t = requireTicket(c.st, user, c.arg(1));
    const Json body = svc::bodyObject(c.req);
    const std::string text = svc::textField(body, "body");
    if (text.empty())
        throw HttpError(400, "missing_fields", "متن پیام را بنویسید.");
    if (textLength(text) > 5000)
        throw HttpError(400, "too_long", "متن بیش از حد بلند است.");
    // Checked after the text, so an empty reply to a closed ticket gets 400 rather than 409.
    if (t.status == "closed")
        throw HttpError(409, "ticket_closed", "این تیکت بسته شده است و پاسخ تازه‌ای نمی‌پذیرد.");
    // Staff writing in their own ticket count as the user, so their reply sets the status to
    // "open", not "answered".
    const bool fromStaff = user.isStaff() && t.userId != user.id;
    const std::string now = svc::nowIso();
    // The number is taken before the message is added: a ticket with one message gets "-m2" next.
    t.messages.push_back(Json{{"id", t.id + "-m" + std::to_string(t.messages.size() + 1)},
                              {"by", fromStaff ? "admin" : "user"},
                              {"body", text},
                              {"created_at", now}});
    t.status = fromStaff ? "answered" : "open";
    t.updatedAt = now;
    svc::sendData(c.res, Json{{"message", "پیام شما ارسال شد."}, {"ticket", ticketJson(c.st, t, true, user.isStaff())}});
}

void changeStatus(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& staff = c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string status = svc::textField(body, "status");
    if (status != "open" && status != "answered" && status != "closed")
        throw HttpError(400, "invalid_status", "وضعیت نامعتبر است.");
    // Any status may follow any other, so this also reopens closed tickets. The status is checked
    // first: a bad one gives 400 even for an unknown ticket.
    Ticket& t = requireTicket(c.st, staff, c.arg(1));
    t.status = status;
    t.updatedAt = svc::nowIso();
    svc::sendData(c.res, Json{{"message", "وضعیت تیکت تغییر کرد."}, {"ticket", ticketJson(c.st, t, true, true)}});
}

} // namespace

void registerTicketRoutes(Router& r)
{
    r.add("GET", kApi + "/tickets", listTickets);
    r.add("POST", kApi + "/tickets", createTicket);
    // The group cannot span a slash, so c.arg(1) in the handlers is a single path segment.
    r.add("GET", kApi + "/tickets/([^/]+)", getTicket);
    r.add("POST", kApi + "/tickets/([^/]+)/messages", replyTicket);
    r.add("PATCH", kApi + "/admin/tickets/([^/]+)", changeStatus);
}
