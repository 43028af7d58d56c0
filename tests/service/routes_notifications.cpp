// The viewer's notifications: paged with the unread count, marking one or all
// read, deleting one, clearing all. Staff broadcasts land in the same lists.
#include "router.h"
#include "service_state.h"

#include <algorithm>

namespace {

// Keeps one list of JSON records per user in st.notifications; each handler locks the state,
// resolves the caller and works on that user's list in place. Ids from the path are compared as
// text through idText, and isRead decides what counts as read. unreadNotificationCount and
// seedNotifications take no lock themselves; listNotifications calls the count with the mutex
// already held.
const std::string kApi = "/api/v1";
const char* const kNotificationNotFound = "اعلان پیدا نشد.";

std::vector<Json>& notificationsOf(ServiceState& st, const std::string& userId)
{
    return st.notifications[userId];
}

// Only a JSON true counts as read; a missing flag, null, 1 or "true" is unread.
bool isRead(const Json& n)
{
    return n.value("is_read", Json()) == Json(true);
}

// A stored 7 and a stored "7" both match 7 in the path; a record without an id reads as null.
std::string idText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    return value.dump();
}

// The pointer is into the user's vector, so it holds only until that list changes.
Json* findNotification(ServiceState& st, const std::string& userId, const std::string& id)
{
    for (Json& n : notificationsOf(st, userId))
        if (idText(n.value("id", Json())) == id)
            return &n;
    return nullptr;
}

void listNotifications(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json all = Json::array();
    for (const Json& n : notificationsOf(c.st, user.id))
        all.push_back(n);
    Json answer = svc::page(all, svc::paging(c.req, 30, 100));
    // Counted over the whole list, not the page.
    answer["unread"] = unreadNotificationCount(c.st, user.id);
    svc::sendData(c.res, answer);
}

void markRead(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    Json* n = findNotification(c.st, user.id, c.arg(1));
    if (!n)
        throw HttpError(404, "not_found", kNotificationNotFound);
    (*n)["is_read"] = true;
    svc::sendData(c.res, Json{{"id", (*n)["id"]}, {"is_read", true}});
}

void markAllRead(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    int changed = 0;
    // Only records that change are counted, so a second call answers 0.
    for (Json& n : notificationsOf(c.st, user.id))
        if (!isRead(n)) {
            n["is_read"] = true;
            ++changed;
        }
    svc::sendData(c.res, Json{{"updated", changed}, {"message", "همه‌ی اعلان‌ها خوانده شد."}});
}

// {"hard": true} deletes them all; otherwise only the read ones go.
void clearNotifications(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    // An empty body is allowed and removes the read ones only.
    const Json body = c.req.body.empty() ? Json::object() : svc::bodyObject(c.req);
    const bool hard = body.value("hard", Json()) == Json(true);
    auto& list = notificationsOf(c.st, user.id);
    // Taken before the removal: of 5 records with 2 read, deleted is 2, or 5 with hard.
    const size_t before = list.size();
    if (hard)
        list.clear();
    else
        list.erase(std::remove_if(list.begin(), list.end(), isRead), list.end());
    svc::sendData(c.res, Json{{"deleted", before - list.size()}, {"message", "اعلان‌ها حذف شد."}});
}

void deleteNotification(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    const User& user = c.st.requireUser(c.req);
    auto& list = notificationsOf(c.st, user.id);
    const std::string id = c.arg(1);
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Json& n) { return idText(n.value("id", Json())) == id; });
    if (it == list.end())
        throw HttpError(404, "not_found", kNotificationNotFound);
    list.erase(it);
    svc::sendData(c.res, Json{{"id", id}, {"message", "اعلان حذف شد."}});
}

} // namespace

int unreadNotificationCount(const ServiceState& st, const std::string& userId)
{
    // find() works on a const state and adds no list for a user without one.
    const auto it = st.notifications.find(userId);
    if (it == st.notifications.end())
        return 0;
    return int(std::count_if(it->second.begin(), it->second.end(), [](const Json& n) { return !isRead(n); }));
}

// The data file's "notifications": user id → records, newest first.
void seedNotifications(ServiceState& st, const Json& data)
{
    // Cleared before the checks, so data without a usable object leaves no notifications. Records
    // that aren't objects are dropped.
    st.notifications.clear();
    const Json all = data.value("notifications", Json::object());
    if (!all.is_object())
        return;
    for (const auto& [userId, list] : all.items())
        if (list.is_array())
            for (const Json& n : list)
                if (n.is_object())
                    st.notifications[userId].push_back(n);
}

void registerNotificationRoutes(Router& r)
{
    r.add("GET", kApi + "/notifications", listNotifications);
    // The word all also fits the id pattern of the read route below; this one is registered first.
    r.add("POST", kApi + "/notifications/all/read", markAllRead);
    r.add("POST", kApi + "/notifications/clear", clearNotifications);
    r.add("POST", kApi + "/notifications/([^/]+)/read", markRead);
    r.add("DELETE", kApi + "/notifications/([^/]+)", deleteNotification);
}
