#pragma once
// Everything qv-service holds: the settings and the data read from the data
// file, the accounts with their sessions and tokens, the per-user library,
// the support tickets, and the control state (request log, queued scripts).
// One mutex guards all of it; handlers hold it only while they read or change
// the state, never while they sleep or stream.
#include "common.h"

#include <set>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Values the data file (or POST /__service/set) may change.
struct Settings
{
    std::int64_t accessTtlSeconds = 900;
    std::int64_t refreshTtlSeconds = 30LL * 24 * 3600;
    std::string captchaAnswer = "12345";
    std::int64_t captchaTtlSeconds = 300;
    bool captchaRequired = false; // login/register/code requests without a captcha pair are refused
    std::string otpCode = "123456";
    std::int64_t otpTtlSeconds = 600;
    std::int64_t otpResendSeconds = 60; // a second code for the same address within this answers 429
    int loginMaxFailures = 5;           // failed sign-ins per identifier within loginWindowSeconds before 429
    std::int64_t loginWindowSeconds = 300;
    int ticketCount = -1; // >= 0: every non-staff user has exactly this many generated tickets
    int extraTitles = 0;  // generated titles appended to the catalogue
    std::set<std::string> emptyFeeds; // feed keys that answer with no titles
    bool rotateRefreshTokens = true;    // a refresh consumes its refresh token and hands out a new one
    bool logoutRequiresBearer = false;  // POST /auth/logout answers 401 without a valid access token

    Json toJson() const;
    // Applies the known keys of the object; a known key with a wrong type answers 400.
    void apply(const Json& object);
};

struct User
{
    std::string id;
    std::string username;
    std::string email;
    std::string phone;
    std::string displayName;
    std::string avatarUrl;
    std::string role = "user";
    std::string salt;
    std::string passwordHash; // empty: the account has no password (code sign-in only)
    bool verified = true;
    bool active = true; // an inactive account cannot sign in
    std::string createdAt;

    bool isStaff() const { return role == "admin" || role == "moderator"; }
    bool checkPassword(const std::string& password) const;
    void setPassword(const std::string& password);
    Json toJson() const;
};

struct Session
{
    std::string id;
    std::string userId;
    std::string userAgent;
    std::string ip;
    std::string createdAt;
    bool revoked = false;
};

struct TokenInfo
{
    std::string sessionId;
    std::int64_t expiresMs = 0;
};

struct UserData
{
    std::vector<std::pair<std::string, std::string>> favorites; // (title id, added at), newest first
    std::vector<std::string> progressOrder;                      // title ids, most recently updated first
    std::map<std::string, Json> progress;                        // title id → stored entry
    Json preferences = Json::object();
    std::map<std::string, std::vector<std::string>> reactions; // kind → title ids, newest first
};

struct Ticket
{
    std::string id;
    std::string userId;
    std::string subject;
    std::string status = "open";
    std::string createdAt;
    std::string updatedAt;
    Json messages = Json::array();
};

struct Script
{
    std::string method; // upper case; empty matches every method
    std::string path;
    int remaining = 1; // < 0: until reset
    Json spec;
};

struct OtpEntry
{
    std::int64_t issuedMs = 0;
    int attempts = 0;
};

class ServiceState
{
public:
    std::mutex mutex;

    Settings settings;

    // Catalogue
    Json genres = Json::array(); // {id, slug, name}
    std::vector<Json> titles;    // stored form (see catalogue.h), catalogue order
    std::map<std::string, size_t> titleIndex;
    Json home = Json::object();
    Json feeds = Json::object();

    // Accounts
    std::vector<User> users;
    std::map<std::string, UserData> userData;
    std::vector<Session> sessions;
    std::map<std::string, TokenInfo> accessTokens;
    std::map<std::string, TokenInfo> refreshTokens;
    std::map<std::string, std::pair<std::string, std::int64_t>> captchas; // id → (answer, expires)
    std::map<std::string, OtpEntry> otps;                                  // purpose "\n" identifier → entry
    std::map<std::string, std::vector<std::int64_t>> loginFailures;
    int userSeq = 100;
    int sessionSeq = 0;

    // Tickets
    std::vector<Ticket> tickets;
    int ticketSeq = 0;

    // Comments, release alerts, reports and playlists (routes_community.cpp).
    std::map<std::string, std::vector<Json>> comments;          // title id → stored comments, newest first
    std::set<std::string> commentsWithoutTotal;                  // titles whose pages leave "total" out
    std::map<std::string, std::map<std::string, std::string>> commentReactions; // comment id → user id → kind
    std::map<std::string, std::set<std::string>> alerts;         // user id → subscribed series ids
    Json reports = Json::array();
    std::map<std::string, std::vector<Json>> playlists;          // user id → playlists, newest first
    std::map<std::string, std::vector<Json>> notifications;      // user id → notifications, newest first
    std::map<std::string, std::vector<std::string>> playlistFollows; // user id → followed playlist ids, newest first
    std::map<std::string, std::string> titleAliases;             // another id a title answers to → its id
    int commentSeq = 0;
    int reportSeq = 0;
    int playlistSeq = 0;

    // Administration: the figures of /admin/stats, as the data file gives them.
    Json adminStats = Json::object();

    // Administration of the crawler (routes_sources.cpp): the data file's
    // "crawler" object (sources, sync_runs, domains, redirects, health, jobs,
    // duplicates, audit_logs) as the staff's writes change it.
    Json crawler = Json::object();

    // The blog's posts, newest first (routes_admin_home.cpp).
    Json blog = Json::array();

    // Control
    Json log = Json::array();
    std::deque<Script> scripts;
    std::atomic<int> streamGeneration{0}; // open streams end when it changes

    // Reads the data file; false with a reason when it cannot be used.
    bool load(const std::string& file, std::string& error);
    // Back to the state right after load: data, settings, no tokens, no log, no scripts.
    void reset();
    // Applies settings that change derived data (generated titles and tickets).
    void applySettings(const Json& object);

    // Catalogue access
    const Json* findTitle(const std::string& id) const;
    Json* findTitle(const std::string& id);
    void rebuildCatalogue();

    // Accounts
    User* findUserByIdentifier(const std::string& identifier);
    User* findUserById(const std::string& id);
    // The user of a valid bearer token, or none when the request carries no token.
    // An unknown or expired token throws 401 token_expired.
    User* optionalUser(const httplib::Request& req);
    User& requireUser(const httplib::Request& req);
    User& requireStaff(const httplib::Request& req);
    // A new session with its token pair: {"access_token", "refresh_token", "user"}.
    Json signIn(User& user, const httplib::Request& req);
    // New pair for a refresh token (with rotation, a new refresh token and
    // the old one consumed; without, the same one again); throws 401 invalid_refresh.
    Json refresh(const std::string& refreshToken);
    void revokeSession(const std::string& sessionId);
    void revokeAllSessions(const std::string& userId);
    UserData& dataOf(const std::string& userId) { return userData[userId]; }
    std::string newUserId() { return "u" + std::to_string(++userSeq); }

    // Tickets
    std::string newTicketId() { return "tk" + std::to_string(++ticketSeq); }

private:
    Json m_initial;
    void buildFromInitial();
    void generateTickets();
    std::vector<Json> m_baseTitles; // titles of the data file, built
};

ServiceState& serviceState();

// Fills the comments, alerts, reports and playlists from the data file (routes_community.cpp).
void seedCommunity(ServiceState& st, const Json& data);
// Adds the data file's reports, with their statuses, for the moderation queues (routes_admin_moderation.cpp).
void seedModeration(ServiceState& st, const Json& data);
// Fills the notifications from the data file (routes_notifications.cpp).
void seedNotifications(ServiceState& st, const Json& data);
// The number of the user's unread notifications (routes_notifications.cpp).
int unreadNotificationCount(const ServiceState& st, const std::string& userId);
