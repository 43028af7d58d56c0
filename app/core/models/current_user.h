#pragma once
// The signed-in user: the service's user object as received, read through
// accessors. An accessor whose key is missing, null or holds something other
// than a text gives its default, so an odd record never breaks a screen.
#include "core/base/json.h"

#include <QString>

class CurrentUser
{
public:
    CurrentUser() : m_data(Json::object()) {}
    explicit CurrentUser(Json data) : m_data(std::move(data)) {}

    const Json& data() const { return m_data; }

    QString userId() const;            // "id", "" by default
    QString userAvatarUrl() const;     // "avatar_url", ""
    QString userEmail() const;         // "email", ""
    QString userUsername() const;      // "username", ""
    QString storedDisplayName() const; // "display_name", ""
    QString userRole() const;          // "role", "user"
    // The first non-empty of display name, user name and e-mail, else "حساب کاربری".
    QString userDisplayName() const;
    // Role "admin" or "moderator".
    bool isStaff() const;

private:
    Json m_data;
};

// The name shown for a user without any name of their own.
extern const QString kAccountFallbackName;
