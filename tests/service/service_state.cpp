/*
 * Builds the service's whole state from one JSON object and then answers lookups, sign-ins and
 * setting changes on it. Loading keeps the parsed object, and a reset builds from that copy again
 * without reading the file. The build runs from settings to catalogue, users, tickets and the
 * seeded extras, because later steps look up what earlier ones made. A request is followed from
 * token to session to user, so revoking the session shuts out its tokens. No function here locks
 * the mutex: callers hold it, also while they use a returned pointer or reference.
 */
#include "service_state.h"

#include "catalogue.h"

#include <QFile>

#include <algorithm>

ServiceState& serviceState()
{
    // Constructed on the first call, and the same object on each later one.
    static ServiceState state;
    return state;
}

// ---- Settings -------------------------------------------------------------

Json Settings::toJson() const
{
    // A negative ticket count is written as null, and apply() reads null back as -1, so this
    // output can be fed to apply() again.
    return Json{{"access_ttl_seconds", accessTtlSeconds},
                {"refresh_ttl_seconds", refreshTtlSeconds},
                {"captcha_answer", captchaAnswer},
                {"captcha_ttl_seconds", captchaTtlSeconds},
                {"captcha_required", captchaRequired},
                {"otp_code", otpCode},
                {"otp_ttl_seconds", otpTtlSeconds},
                {"otp_resend_seconds", otpResendSeconds},
                {"login_max_failures", loginMaxFailures},
                {"login_window_seconds", loginWindowSeconds},
                {"ticket_count", ticketCount < 0 ? Json() : Json(ticketCount)},
                {"extra_titles", extraTitles},
                {"empty_feeds", emptyFeeds},
                {"rotate_refresh_tokens", rotateRefreshTokens},
                {"logout_requires_bearer", logoutRequiresBearer}};
}

void Settings::apply(const Json& o)
{
    // Anything but an object is ignored without an error; only a wrong type under a known key
    // throws.
    if (!o.is_object())
        return;
    auto wrong = [](const std::string& key) {
        return HttpError(400, "invalid_setting", "مقدار «" + key + "» نامعتبر است.");
    };
    // Takes any JSON number and cuts the fraction off, so 90.7 becomes 90. The decay_t strips the
    // reference from the target's type, which lets one lambda fill both int and 64-bit fields.
    auto integer = [&](const char* key, auto& target) {
        auto it = o.find(key);
        if (it == o.end())
            return;
        if (!it->is_number())
            throw wrong(key);
        target = static_cast<std::decay_t<decltype(target)>>(it->get<double>());
    };
    auto text = [&](const char* key, std::string& target) {
        auto it = o.find(key);
        if (it == o.end())
            return;
        if (!it->is_string())
            throw wrong(key);
        target = it->get<std::string>();
    };
    integer("access_ttl_seconds", accessTtlSeconds);
    integer("refresh_ttl_seconds", refreshTtlSeconds);
    text("captcha_answer", captchaAnswer);
    integer("captcha_ttl_seconds", captchaTtlSeconds);
    // Only true and false pass; 1 or "true" counts as a wrong type.
    auto flag = [&](const char* key, bool& target) {
        auto it = o.find(key);
        if (it == o.end())
            return;
        if (!it->is_boolean())
            throw wrong(key);
        target = it->get<bool>();
    };
    flag("captcha_required", captchaRequired);
    flag("rotate_refresh_tokens", rotateRefreshTokens);
    flag("logout_requires_bearer", logoutRequiresBearer);
    text("otp_code", otpCode);
    integer("otp_ttl_seconds", otpTtlSeconds);
    integer("otp_resend_seconds", otpResendSeconds);
    integer("login_max_failures", loginMaxFailures);
    integer("login_window_seconds", loginWindowSeconds);
    // Null turns generated tickets off (-1), while a negative number becomes 0, which means that
    // non-staff users have no tickets at all. So null and -3 have different effects.
    if (auto it = o.find("ticket_count"); it != o.end()) {
        if (it->is_null())
            ticketCount = -1;
        else if (it->is_number())
            ticketCount = std::max(0, static_cast<int>(it->get<double>()));
        else
            throw wrong("ticket_count");
    }
    integer("extra_titles", extraTitles);
    if (auto it = o.find("empty_feeds"); it != o.end()) {
        if (!it->is_array())
            throw wrong("empty_feeds");
        // Collected aside first, so a list with one bad element leaves the old set as it was. A
        // good list replaces the set and doesn't add to it.
        std::set<std::string> keys;
        for (const Json& k : *it) {
            if (!k.is_string())
                throw wrong("empty_feeds");
            keys.insert(k.get<std::string>());
        }
        emptyFeeds = std::move(keys);
    }
    // Keeps the count in the range that rebuildCatalogue() loops over: 9000 becomes 5000 and -1
    // becomes 0.
    extraTitles = std::clamp(extraTitles, 0, 5000);
}

// ---- Users ----------------------------------------------------------------

bool User::checkPassword(const std::string& password) const
{
    if (passwordHash.empty())
        return false;
    const std::string h = svc::hashPassword(salt, password);
    // Starts at 1 when the lengths differ, then gathers the differing bits of each pair of bytes.
    // One mismatch leaves it non-zero for good, and the loop doesn't stop there, so its running
    // time doesn't tell where the first difference is.
    unsigned char diff = h.size() != passwordHash.size();
    for (size_t i = 0; i < h.size() && i < passwordHash.size(); ++i)
        diff |= static_cast<unsigned char>(h[i] ^ passwordHash[i]);
    return diff == 0;
}

void User::setPassword(const std::string& password)
{
    // The salt has to be replaced before hashing, because checkPassword() hashes with the stored
    // salt and would otherwise not reach the same value.
    salt = svc::randomToken(12);
    passwordHash = svc::hashPassword(salt, password);
}

Json User::toJson() const
{
    // Salt and hash stay out of the answer; has_password only tells whether a hash is set.
    return Json{{"id", id},
                {"username", username},
                {"email", email},
                {"phone", phone},
                {"display_name", displayName},
                {"avatar_url", avatarUrl},
                {"role", role},
                {"verified", verified},
                {"has_password", !passwordHash.empty()},
                {"created_at", createdAt},
                {"unread_notifications", 0}};
}

// ---- Loading and reset ----------------------------------------------------

bool ServiceState::load(const std::string& file, std::string& error)
{
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot open " + file;
        return false;
    }
    const QByteArray bytes = f.readAll();
    // With exceptions switched off, broken JSON comes back as a discarded value, so syntax errors
    // and a non-object root are both reported by the check below.
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        error = file + " is not a JSON object";
        return false;
    }
    m_initial = std::move(parsed);
    // Valid JSON can still hold a wrong type, such as a number for a username, and value() then
    // throws. That ends here as a reason for the caller.
    try {
        buildFromInitial();
    } catch (const std::exception& e) {
        error = std::string("bad data file: ") + e.what();
        return false;
    }
    return true;
}

void ServiceState::reset()
{
    buildFromInitial();
    // The build leaves the log, the scripts and the stream generation alone, so they are dealt
    // with here. The new generation ends streams that are still open.
    log = Json::array();
    scripts.clear();
    ++streamGeneration;
}

void ServiceState::buildFromInitial()
{
    const Json& d = m_initial;
    // Starts from the defaults, so settings changed at run time don't survive a reset. The nested
    // "settings" object is applied second and wins when a key stands in both places.
    settings = Settings();
    settings.apply(d); // setting keys at the top level
    if (d.contains("settings"))
        settings.apply(d["settings"]);

    genres = d.value("genres", Json::array());
    home = d.value("home", Json::object());
    feeds = d.value("feeds", Json::object());
    adminStats = d.value("admin_stats", Json::object());
    crawler = d.value("crawler", Json::object());
    blog = d.value("blog", Json::array());
    m_baseTitles.clear();
    // Titles without a string id are left out, as the index finds titles by id.
    for (const Json& t : d.value("titles", Json::array()))
        if (t.is_object() && t.contains("id") && t["id"].is_string())
            m_baseTitles.push_back(catalogue::buildTitle(t));
    // Needs the settings and genres read above, because generated titles are made from both.
    rebuildCatalogue();

    users.clear();
    userData.clear();
    notifications.clear();
    sessions.clear();
    accessTokens.clear();
    refreshTokens.clear();
    captchas.clear();
    otps.clear();
    loginFailures.clear();
    userSeq = 100;
    sessionSeq = 0;
    for (const Json& u : d.value("users", Json::array())) {
        if (!u.is_object())
            continue;
        User user;
        // The default is evaluated even when the entry has an id, so the counter moves with each
        // user. After two users with their own ids, a third without one becomes u103, not u101.
        user.id = u.value("id", newUserId());
        user.username = u.value("username", "");
        user.email = u.value("email", "");
        user.phone = u.value("phone", "");
        user.displayName = u.value("display_name", "");
        user.avatarUrl = u.value("avatar_url", "");
        user.role = u.value("role", "user");
        user.verified = u.value("verified", true);
        user.active = u.value("is_active", true);
        user.createdAt = u.value("created_at", "2024-01-01T00:00:00Z");
        if (u.contains("password") && u["password"].is_string())
            user.setPassword(u["password"].get<std::string>());
        // Creates the entry even for a user with no library. The reference stays valid while other
        // users are added, since map elements don't move.
        UserData& data = userData[user.id];
        for (const Json& id : u.value("favorites", Json::array()))
            if (id.is_string())
                data.favorites.emplace_back(id.get<std::string>(), "2024-01-01T00:00:00Z");
        for (const Json& p : u.value("progress", Json::array())) {
            if (!p.is_object() || !p.contains("title_id"))
                continue;
            // The title id becomes the map key and is taken out of the stored entry. The order
            // list follows the file, so the file has to name the most recently updated title
            // first.
            const std::string tid = p.value("title_id", "");
            Json entry = p;
            entry.erase("title_id");
            data.progress[tid] = entry;
            data.progressOrder.push_back(tid);
        }
        if (u.contains("preferences") && u["preferences"].is_object())
            data.preferences = u["preferences"];
        // Held in a variable because items() only refers to the object it walks. Before C++23, a
        // temporary in the loop head would be gone before the first pass.
        const Json reactions = u.value("reactions", Json::object());
        for (const auto& [kind, ids] : reactions.items())
            for (const Json& id : ids)
                if (id.is_string())
                    data.reactions[kind].push_back(id.get<std::string>());
        // Devices that signed in earlier (listed, without tokens).
        for (const Json& d : u.value("sessions", Json::array())) {
            if (!d.is_object())
                continue;
            Session s;
            // Uses the same counter as signIn(), so later sign-ins continue the numbering: after
            // two listed devices the next session is s3.
            s.id = "s" + std::to_string(++sessionSeq);
            s.userId = user.id;
            s.userAgent = d.value("user_agent", "");
            s.ip = d.value("ip", "");
            s.createdAt = d.value("created_at", "2024-01-01T00:00:00Z");
            s.revoked = d.value("revoked", false);
            sessions.push_back(s);
        }
        users.push_back(std::move(user));
    }

    tickets.clear();
    ticketSeq = 0;
    for (const Json& t : d.value("tickets", Json::array())) {
        if (!t.is_object())
            continue;
        Ticket ticket;
        ticket.id = t.value("id", newTicketId());
        const std::string owner = t.value("user", t.value("user_id", ""));
        // The owner may be given as an id or as an email, username or phone, and the id is tried
        // first. What is found is stored as the id, since ticket owners are looked up by id later;
        // an unknown owner is kept as written.
        if (User* u = findUserById(owner))
            ticket.userId = u->id;
        else if (User* byName = findUserByIdentifier(owner))
            ticket.userId = byName->id;
        else
            ticket.userId = owner;
        ticket.subject = t.value("subject", "");
        ticket.status = t.value("status", "open");
        ticket.createdAt = t.value("created_at", svc::nowIso());
        ticket.updatedAt = t.value("updated_at", ticket.createdAt);
        int seq = 0;
        for (const Json& m : t.value("messages", Json::array())) {
            if (!m.is_object())
                continue;
            Json msg = m;
            // Only messages without an id advance the number. In ticket tk1, a first message with
            // its own id keeps it and the second becomes tk1-m1.
            if (!msg.contains("id"))
                msg["id"] = ticket.id + "-m" + std::to_string(++seq);
            ticket.messages.push_back(msg);
        }
        tickets.push_back(std::move(ticket));
    }
    // Has to follow the file's tickets, because with a count set it drops those of non-staff
    // owners and makes new ones.
    generateTickets();
    seedCommunity(*this, d);
    seedModeration(*this, d);
    seedNotifications(*this, d);
}

void ServiceState::applySettings(const Json& object)
{
    // Read before apply() overwrites it. The catalogue is rebuilt only on a real change, as a
    // rebuild starts from the file's titles and loses edits made to the stored ones.
    const int oldExtra = settings.extraTitles;
    settings.apply(object);
    if (settings.extraTitles != oldExtra)
        rebuildCatalogue();
    // Sending the key is enough, even with the same number: the generated tickets are then made
    // afresh, under new ids.
    if (object.contains("ticket_count"))
        generateTickets();
}

void ServiceState::rebuildCatalogue()
{
    titles = m_baseTitles;
    for (int n = 1; n <= settings.extraTitles; ++n)
        titles.push_back(catalogue::generatedTitle(n, genres));
    // The index holds positions in the vector, so it must be rebuilt whenever titles are added,
    // removed or moved. Pointers from findTitle() don't outlive this either.
    titleIndex.clear();
    for (size_t i = 0; i < titles.size(); ++i)
        titleIndex[titles[i].value("id", "")] = i;
}

void ServiceState::generateTickets()
{
    if (settings.ticketCount < 0)
        return;
    static const char* const statuses[] = {"open", "answered", "closed"};
    std::vector<Ticket> kept;
    for (Ticket& t : tickets) {
        // Only tickets of known staff survive. One whose owner matches no user is dropped as well.
        const User* owner = findUserById(t.userId);
        if (owner && owner->isStaff())
            kept.push_back(std::move(t));
    }
    tickets = std::move(kept);
    const std::int64_t base = 1704067200000LL; // 2024-01-01
    for (const User& u : users) {
        if (u.isStaff())
            continue;
        for (int i = 1; i <= settings.ticketCount; ++i) {
            Ticket t;
            t.id = newTicketId();
            t.userId = u.id;
            t.subject = "تیکت آزمایشی " + std::to_string(i);
            // Goes round by the remainder: ticket 1 is answered, 2 is closed, 3 is open, 4 is
            // answered again. The times lie an hour apart, so ticket 1 is dated 01:00 UTC and
            // ticket 24 midnight of the next day.
            t.status = statuses[i % 3];
            t.createdAt = svc::isoTime(base + static_cast<std::int64_t>(i) * 3600000LL);
            t.updatedAt = t.createdAt;
            t.messages.push_back(Json{{"id", t.id + "-m1"}, {"by", "user"}, {"body", "متن تیکت آزمایشی " + std::to_string(i)},
                                      {"created_at", t.createdAt}});
            // Answered and closed tickets also get a staff reply. With a count of 3, the first two
            // hold two messages and the third holds one.
            if (t.status != "open")
                t.messages.push_back(Json{{"id", t.id + "-m2"}, {"by", "admin"}, {"body", "پاسخ پشتیبانی"},
                                          {"created_at", t.createdAt}});
            tickets.push_back(std::move(t));
        }
    }
}

// ---- Catalogue ------------------------------------------------------------

const Json* ServiceState::findTitle(const std::string& id) const
{
    auto it = titleIndex.find(id);
    // An alias is tried only when no title has the id itself, and it is followed one step: an
    // alias that leads to another alias finds nothing.
    if (it == titleIndex.end())
        if (const auto alias = titleAliases.find(id); alias != titleAliases.end())
            it = titleIndex.find(alias->second);
    return it == titleIndex.end() ? nullptr : &titles[it->second];
}

Json* ServiceState::findTitle(const std::string& id)
{
    return const_cast<Json*>(static_cast<const ServiceState*>(this)->findTitle(id));
}

// ---- Accounts -------------------------------------------------------------

User* ServiceState::findUserByIdentifier(const std::string& identifier)
{
    const std::string wanted = svc::toLowerAscii(svc::trim(identifier));
    // Without this, a blank identifier would match the first user whose email, username or phone
    // is empty.
    if (wanted.empty())
        return nullptr;
    for (User& u : users) {
        if (svc::toLowerAscii(u.email) == wanted || svc::toLowerAscii(u.username) == wanted || u.phone == wanted)
            return &u;
    }
    return nullptr;
}

User* ServiceState::findUserById(const std::string& id)
{
    for (User& u : users)
        if (u.id == id)
            return &u;
    return nullptr;
}

User* ServiceState::optionalUser(const httplib::Request& req)
{
    const std::string header = req.get_header_value("Authorization");
    // No header means a guest and gives null. A header that is there but unusable throws instead,
    // so a client with a stale token is not taken for a guest.
    if (header.empty())
        return nullptr;
    const std::string prefix = "Bearer ";
    if (!svc::startsWith(header, prefix))
        throw HttpError(401, "token_expired", msg::tokenExpired);
    const std::string token = svc::trim(header.substr(prefix.size()));
    auto it = accessTokens.find(token);
    // A token is already out at its exact expiry time, so with a lifetime of 0 it is never
    // accepted.
    if (it == accessTokens.end() || it->second.expiresMs <= svc::nowMs())
        throw HttpError(401, "token_expired", msg::tokenExpired);
    const std::string sessionId = it->second.sessionId;
    auto session = std::find_if(sessions.begin(), sessions.end(), [&](const Session& s) { return s.id == sessionId; });
    if (session == sessions.end() || session->revoked)
        throw HttpError(401, "token_expired", msg::tokenExpired);
    User* user = findUserById(session->userId);
    if (!user)
        throw HttpError(401, "token_expired", msg::tokenExpired);
    return user;
}

User& ServiceState::requireUser(const httplib::Request& req)
{
    User* user = optionalUser(req);
    // Reached only without an Authorization header; a bad token has already thrown token_expired
    // in optionalUser().
    if (!user)
        throw HttpError(401, "auth_required", msg::authRequired);
    return *user;
}

User& ServiceState::requireStaff(const httplib::Request& req)
{
    User& user = requireUser(req);
    if (!user.isStaff())
        throw HttpError(403, "forbidden", msg::forbidden);
    return user;
}

Json ServiceState::signIn(User& user, const httplib::Request& req)
{
    // Only the active flag is checked here. The caller must have verified the password or code
    // before.
    if (!user.active)
        throw HttpError(403, "account_inactive", "حساب کاربری شما غیرفعال شده است.");
    Session s;
    s.id = "s" + std::to_string(++sessionSeq);
    s.userId = user.id;
    s.userAgent = req.get_header_value("User-Agent");
    s.ip = req.remote_addr;
    s.createdAt = svc::nowIso();
    sessions.push_back(s);
    const std::int64_t now = svc::nowMs();
    const std::string access = svc::randomToken();
    const std::string refreshToken = svc::randomToken();
    // Lifetimes are in seconds and expiry in milliseconds: 900 gives now + 900000. Both tokens
    // carry the same session id, by which revokeSession() finds them.
    accessTokens[access] = TokenInfo{s.id, now + settings.accessTtlSeconds * 1000};
    refreshTokens[refreshToken] = TokenInfo{s.id, now + settings.refreshTtlSeconds * 1000};
    return Json{{"access_token", access}, {"refresh_token", refreshToken}, {"user", user.toJson()}};
}

Json ServiceState::refresh(const std::string& refreshToken)
{
    auto it = refreshTokens.find(refreshToken);
    const std::int64_t now = svc::nowMs();
    if (refreshToken.empty() || it == refreshTokens.end() || it->second.expiresMs <= now)
        throw HttpError(401, "invalid_refresh", "نشست شما به پایان رسیده است؛ دوباره وارد شوید.");
    // Copied out because the erase below destroys the entry it points into. The token is used up
    // even when the session check after it fails.
    const std::string sessionId = it->second.sessionId;
    if (settings.rotateRefreshTokens)
        refreshTokens.erase(it);
    auto session = std::find_if(sessions.begin(), sessions.end(), [&](const Session& s) { return s.id == sessionId; });
    if (session == sessions.end() || session->revoked || !findUserById(session->userId))
        throw HttpError(401, "invalid_refresh", "نشست شما به پایان رسیده است؛ دوباره وارد شوید.");
    const std::string access = svc::randomToken();
    accessTokens[access] = TokenInfo{sessionId, now + settings.accessTtlSeconds * 1000};
    // Without rotation the refresh token keeps its first expiry, so the session's life isn't
    // extended. With rotation each refresh starts a full lifetime anew.
    if (!settings.rotateRefreshTokens)
        return Json{{"access_token", access}, {"refresh_token", refreshToken}};
    const std::string next = svc::randomToken();
    refreshTokens[next] = TokenInfo{sessionId, now + settings.refreshTtlSeconds * 1000};
    return Json{{"access_token", access}, {"refresh_token", next}};
}

void ServiceState::revokeSession(const std::string& sessionId)
{
    // The session is only marked and stays in the list, while its tokens are removed.
    for (Session& s : sessions)
        if (s.id == sessionId)
            s.revoked = true;
    std::erase_if(accessTokens, [&](const auto& kv) { return kv.second.sessionId == sessionId; });
    std::erase_if(refreshTokens, [&](const auto& kv) { return kv.second.sessionId == sessionId; });
}

void ServiceState::revokeAllSessions(const std::string& userId)
{
    // Looping while revoking works because revokeSession() changes a flag and never adds or
    // removes sessions.
    for (const Session& s : sessions)
        if (s.userId == userId && !s.revoked)
            revokeSession(s.id);
}
