// The staff's user accounts: the searchable list, new accounts, role and
// active-state changes, deletion, and notifications sent to one user or to
// everyone (kept per user, newest first). Roles, new accounts and deletion
// are for admins only; moderators get 403.
#include "router.h"
#include "service_state.h"

#include <algorithm>

namespace {
const std::string kApi = "/api/v1";
const char* const kUserNotFound = "کاربر پیدا نشد.";
const char* const kAdminsOnly = "فقط مدیران می‌توانند این کار را انجام دهند.";

// The comparison is exact, so "Admin" or an empty text is not a role.
bool knownRole(const std::string& role) { return role == "user" || role == "moderator" || role == "admin"; }

// An account as the staff's list shows it.
Json adminUserJson(const User& u)
{
    // Fields the account does not have are stored as empty texts and shown as null.
    auto textOrNull = [](const std::string& s) { return s.empty() ? Json() : Json(s); };
    return Json{{"id", u.id},
                {"display_name", textOrNull(u.displayName)},
                {"username", textOrNull(u.username)},
                {"email", textOrNull(u.email)},
                {"phone", textOrNull(u.phone)},
                {"avatar_url", textOrNull(u.avatarUrl)},
                {"role", u.role},
                {"is_active", u.active},
                {"is_verified", u.verified},
                {"created_at", u.createdAt}};
}

// Two steps: requireStaff deals with callers who are not staff, then the role check refuses
// moderators with 403. The returned account lets deleteUser compare it with the one to be deleted.
User& requireAdmin(ServiceState& st, const httplib::Request& req)
{
    User& staff = st.requireStaff(req);
    if (staff.role != "admin")
        throw HttpError(403, "forbidden", kAdminsOnly);
    return staff;
}

// The reference points into st.users, so it must not be used after an account was added or erased.
User& requireAccount(ServiceState& st, const std::string& id)
{
    User* user = st.findUserById(id);
    if (!user)
        throw HttpError(404, "not_found", kUserNotFound);
    return *user;
}

void listUsers(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const auto query = svc::queryMap(c.req);
    const auto q = query.find("q");
    // The search term is trimmed and folded like the fields it is compared with. A missing or
    // blank q leaves it empty, and the list is then unfiltered.
    const std::string wanted = q == query.end() ? std::string() : svc::searchFold(svc::trim(q->second));
    Json all = Json::array();
    // Newest accounts first.
    for (auto it = c.st.users.rbegin(); it != c.st.users.rend(); ++it) {
        const User& u = *it;
        if (!wanted.empty()) {
            bool hit = false;
            // One field containing the term anywhere is enough. The id is among the fields, so
            // staff can also paste an account's id into the search.
            for (const std::string* field : {&u.id, &u.username, &u.email, &u.phone, &u.displayName})
                hit = hit || svc::searchFold(*field).find(wanted) != std::string::npos;
            if (!hit)
                continue;
        }
        all.push_back(adminUserJson(u));
    }
    // Paging comes after the filter, so pages are cut from the matches and not from all accounts.
    svc::sendData(c.res, svc::page(all, svc::paging(c.req, 30, 100)));
}

// Creates an account from at least one of username, email and phone. All checks come before the
// first change, so a refused request uses up no user id.
void createUser(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    requireAdmin(c.st, c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string username = svc::textField(body, "username");
    const std::string email = svc::textField(body, "email");
    // Digits are brought to one form before the duplicate check and before storing, so the same
    // number typed in other digits is recognised.
    const std::string phone = svc::normalizeDigits(svc::textField(body, "phone"));
    const std::string password = svc::textField(body, "password", false);
    // Only a missing role means "user"; one sent empty fails the check below with 422.
    const std::string role = body.contains("role") ? svc::textField(body, "role") : std::string("user");
    if (username.empty() && email.empty() && phone.empty())
        throw HttpError(422, "identifier_required", "نام کاربری، ایمیل یا شمارهٔ موبایل را بنویسید.");
    if (password.size() < 8)
        throw HttpError(422, "weak_password", "گذرواژه باید دست‌کم ۸ نویسه باشد.");
    if (!knownRole(role))
        throw HttpError(422, "invalid_role", "نقش نامعتبر است.");
    // Empty identifiers are skipped, otherwise accounts without a phone, for instance, could be
    // taken for duplicates of each other.
    for (const std::string& id : {username, email, phone})
        if (!id.empty() && c.st.findUserByIdentifier(id))
            throw HttpError(409, "user_exists", "این حساب از قبل وجود دارد.");
    User user;
    user.id = c.st.newUserId();
    user.username = username;
    user.email = email;
    user.phone = phone;
    user.role = role;
    // The account starts unverified, so signing in with the right password answers 403 until a
    // code has been confirmed.
    user.verified = false;
    user.createdAt = svc::nowIso();
    user.setPassword(password);
    c.st.users.push_back(user);
    c.st.dataOf(user.id);
    Json answer = adminUserJson(user);
    answer["message"] = "کاربر ساخته شد.";
    svc::sendData(c.res, answer, 201);
}

// Open to all staff for the active state, but a body with a role needs an admin. Fields missing
// from the body stay unchanged, and a body with neither key still answers with the account.
void updateUser(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    User& staff = c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    User& user = requireAccount(c.st, c.arg(1));
    if (body.contains("role")) {
        if (staff.role != "admin")
            throw HttpError(403, "forbidden", kAdminsOnly);
        const std::string role = svc::textField(body, "role");
        if (!knownRole(role))
            throw HttpError(422, "invalid_role", "نقش نامعتبر است.");
        user.role = role;
    }
    std::string message = "تغییرات ذخیره شد.";
    if (body.contains("is_active")) {
        if (!body["is_active"].is_boolean())
            throw HttpError(400, "bad_request", msg::badRequest);
        // Compared by account id, so staff cannot shut themselves out.
        if (user.id == staff.id)
            throw HttpError(422, "self", "نمی‌توانید حساب خودتان را غیرفعال کنید.");
        user.active = body["is_active"].get<bool>();
        // Sessions opened earlier would otherwise outlive the deactivation. Activating the account
        // again does not bring them back; the user has to sign in anew.
        if (!user.active)
            c.st.revokeAllSessions(user.id);
        message = user.active ? "حساب فعال شد." : "حساب غیرفعال شد.";
    }
    Json answer = adminUserJson(user);
    answer["message"] = message;
    svc::sendData(c.res, answer);
}

void deleteUser(Ctx& c)
{
    std::lock_guard lock(c.st.mutex);
    User& staff = requireAdmin(c.st, c.req);
    // Copied because it is needed to the end, for the clean-up and the answer.
    const std::string id = c.arg(1);
    requireAccount(c.st, id);
    if (id == staff.id)
        throw HttpError(422, "self", "نمی‌توانید حساب خودتان را حذف کنید.");
    // Sessions, account, user data and notifications are kept apart and have to be removed one by
    // one. After the erase the remaining accounts may have moved, so staff must not be used from
    // there on.
    c.st.revokeAllSessions(id);
    std::erase_if(c.st.users, [&](const User& u) { return u.id == id; });
    c.st.userData.erase(id);
    c.st.notifications.erase(id);
    svc::sendData(c.res, Json{{"id", id}, {"message", "کاربر حذف شد."}});
}

// POST /admin/notifications: to user_id when given, else to every account.
void broadcast(Ctx& c)
{
    // Shared by all requests and only changed while the mutex is held, so no two notifications get
    // the same number.
    static int sequence = 0;
    std::lock_guard lock(c.st.mutex);
    c.st.requireStaff(c.req);
    const Json body = svc::bodyObject(c.req);
    const std::string title = svc::textField(body, "title");
    if (title.empty())
        throw HttpError(422, "title_required", "عنوان اعلان را بنویسید.");
    std::vector<std::string> to;
    if (body.contains("user_id") && !body["user_id"].is_null()) {
        // The id may be sent as text or as a number: " 7 " is trimmed and 7 is written out, and
        // both look for account "7". A null counts as not given and means everyone.
        const std::string id = body["user_id"].is_string() ? svc::trim(body["user_id"].get<std::string>())
                                                           : body["user_id"].dump();
        // An unknown user answers 404 here, before any notification is stored.
        to.push_back(requireAccount(c.st, id).id);
    } else {
        for (const User& u : c.st.users)
            to.push_back(u.id);
    }
    const std::string kind = body.contains("kind") ? svc::textField(body, "kind") : std::string("info");
    const std::string now = svc::nowIso();
    // Each recipient gets a separate copy, since is_read is kept per user. Three recipients of a
    // first broadcast get bn1, bn2 and bn3, all with the same time.
    for (const std::string& id : to) {
        Json n{{"id", "bn" + std::to_string(++sequence)},
               {"kind", kind.empty() ? "info" : kind},
               {"title", title},
               {"body", svc::textField(body, "body")},
               {"link", body.contains("link") ? Json(svc::textField(body, "link")) : Json()},
               {"is_read", false},
               {"created_at", now}};
        auto& list = c.st.notifications[id];
        // Put at the front to keep the list newest first.
        list.insert(list.begin(), n);
    }
    svc::sendData(c.res, Json{{"recipients", to.size()}}, 201);
}
} // namespace

void registerAdminUserRoutes(Router& r)
{
    r.add("GET", kApi + "/admin/users", listUsers);
    r.add("POST", kApi + "/admin/users", createUser);
    r.add("PATCH", kApi + "/admin/users/([^/]+)", updateUser);
    r.add("DELETE", kApi + "/admin/users/([^/]+)", deleteUser);
    r.add("POST", kApi + "/admin/notifications", broadcast);
}
