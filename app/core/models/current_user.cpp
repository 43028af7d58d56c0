/*
 * Reads the user record through textOr, which looks a key up at each call and substitutes the
 * accessor's default when there is no text value.
 */
#include "core/models/current_user.h"
#include "core/models/models_json.h"

const QString kAccountFallbackName = QStringLiteral("حساب کاربری");

namespace {
QString textOr(const Json& data, const char* key, const QString& fallback)
{
    return textValue(memberOf(data, key)).value_or(fallback);
}
} // namespace

QString CurrentUser::userId() const { return textOr(m_data, "id", QString()); }
QString CurrentUser::userAvatarUrl() const { return textOr(m_data, "avatar_url", QString()); }
QString CurrentUser::userEmail() const { return textOr(m_data, "email", QString()); }
QString CurrentUser::userUsername() const { return textOr(m_data, "username", QString()); }
QString CurrentUser::storedDisplayName() const { return textOr(m_data, "display_name", QString()); }
QString CurrentUser::userRole() const { return textOr(m_data, "role", QStringLiteral("user")); }

QString CurrentUser::userDisplayName() const
{
    // An empty text counts as no name: an empty display name with user name "sam" gives "sam".
    for (const QString& name : {storedDisplayName(), userUsername(), userEmail()})
        if (!name.isEmpty())
            return name;
    return kAccountFallbackName;
}

bool CurrentUser::isStaff() const
{
    const QString role = userRole();
    // The match is exact and case-sensitive; a record without a role reads as "user" and so is not
    // staff.
    return role == QLatin1String("admin") || role == QLatin1String("moderator");
}
