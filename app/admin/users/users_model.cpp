/*
 * Turns an account's JSON record into the texts, chips and menu entries of its row, and builds the
 * field lists and requests of the role, new-account and broadcast forms. Nothing here sends a
 * request or touches a widget: the callers show the fields, then hand the form's values to the
 * matching request function. The functions keep no state between calls apart from one constant
 * list of notification kinds, so a row has to be derived again when its record changes.
 */
#include "admin/users/users_model.h"

#include "admin/kit/admin_label.h"
#include "core/base/digits.h"
#include "core/chrome/account_menu_entries.h"
#include "core/models/models_json.h"
#include "core/service/admin_users_api.h"

namespace {
// Sets only what the forms here have in common; the callers add choices, a hint or the required
// mark afterwards, and whatever they leave alone keeps the default of Field.
Field makeField(const char* key, const QString& label, FieldType type, Json initial = Json())
{
    Field f;
    f.key = QString::fromLatin1(key);
    f.label = label;
    f.type = type;
    f.initial = std::move(initial);
    return f;
}

QString roleText(const Json& role) { return role.is_null() ? QString() : valueText(role); }
} // namespace

const std::vector<std::pair<QString, QString>>& notificationKindLabels()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. broadcastFields() starts its choice on "info", which therefore has to remain one of
    // these keys.
    static const std::vector<std::pair<QString, QString>> kinds{
        {QStringLiteral("info"), QStringLiteral("اطلاع‌رسانی")},
        {QStringLiteral("system"), QStringLiteral("سیستمی")},
        {QStringLiteral("movie"), QStringLiteral("فیلم")},
        {QStringLiteral("ticket"), QStringLiteral("تیکت")},
    };
    return kinds;
}

// The chips, the avatar's opacity, the menu's wording and setUserActiveRequest() all go by this
// one test, so they agree about a given record.
bool adminUserIsActive(const Json& user) { return memberOf(user, "is_active") == Json(true); }

QString adminUserName(const Json& user)
{
    // The order is the preference. Trimming serves only the test: a display_name of two spaces is
    // passed over for the username "sara", while " Sara " is returned with its spaces.
    for (const char* key : {"display_name", "username", "email", "phone", "id"}) {
        const Json& v = memberOf(user, key);
        if (v.is_null())
            continue;
        const QString text = valueText(v);
        if (!text.trimmed().isEmpty())
            return text;
    }
    return QString();
}

std::optional<QString> adminUserAvatarUrl(const Json& user) { return textValue(memberOf(user, "avatar_url")); }

qreal adminUserAvatarOpacity(const Json& user) { return adminUserIsActive(user) ? 1.0 : 0.5; }

QString adminRoleLabel(const Json& role)
{
    // A null role becomes an empty text here and then takes the same path as an unknown role: no
    // match in the list, so roleLabel() decides.
    const QString text = roleText(role);
    for (const auto& [value, label] : roleLabels())
        if (value == text)
            return label;
    // A role the choice does not offer (support staff) still has its name.
    return roleLabel(text);
}

std::vector<AdminUserChip> adminUserChips(const Json& user)
{
    const Json& role = memberOf(user, "role");
    std::vector<AdminUserChip> chips;
    chips.push_back({adminRoleLabel(role), roleTone(roleText(role)), Icon(roleIcon(roleText(role)))});
    if (!adminUserIsActive(user))
        chips.push_back({UsersText::inactive, Tone::danger, Icon()});
    // A missing is_verified counts as unverified. A record with is_active false and no is_verified
    // thus gets three chips: role, inactive, unverified.
    if (memberOf(user, "is_verified") != Json(true))
        chips.push_back({UsersText::unverified, Tone::warning, Icon()});
    return chips;
}

QString adminUserEmailLine(const Json& user)
{
    const Json& email = memberOf(user, "email");
    if (email.is_null() || valueText(email).isEmpty())
        return QString();
    return isolateLtrLines(email);
}

std::vector<RowAction> adminUserMenu(const Json& user, AdminUserHandlers h)
{
    // The handlers come by value so that each can be moved into its entry. With the default
    // argument the entries carry empty functions, which must not be called. Only the delete entry
    // has its last flag set.
    const bool active = adminUserIsActive(user);
    return {
        {UsersText::changeRole, Icon("admin_panel_settings"), std::move(h.changeRole), false},
        {active ? UsersText::deactivate : UsersText::activate, active ? Icon("person_off") : Icon("person"),
         std::move(h.setActive), false},
        {UsersText::sendNotification, Icon("campaign"), std::move(h.broadcast), false},
        {UsersText::copyId, Icon("content_copy"), std::move(h.copyId), false},
        {UsersText::remove, Icon("delete"), std::move(h.remove), true},
    };
}

std::vector<Field> changeUserRoleFields(const Json& user)
{
    // The account's present role is the initial value, even when it is one that roleLabels() does
    // not offer.
    Field role = makeField("role", QStringLiteral("نقش"), FieldType::choice, memberOf(user, "role"));
    role.choices = roleLabels();
    return {role};
}

std::vector<Field> createUserFields()
{
    Field password = makeField("password", QStringLiteral("گذرواژه"), FieldType::password);
    // The password is the only field marked as required here; the role starts without a chosen
    // value.
    password.required = true;
    password.hint = QStringLiteral("دست‌کم ۸ نویسه.");
    Field role = makeField("role", QStringLiteral("نقش"), FieldType::choice);
    role.choices = roleLabels();
    return {
        makeField("username", QStringLiteral("نام کاربری"), FieldType::text),
        makeField("email", QStringLiteral("ایمیل"), FieldType::text),
        makeField("phone", QStringLiteral("شمارهٔ موبایل"), FieldType::text),
        password,
        role,
    };
}

std::vector<Field> broadcastFields(const QString& userId)
{
    // The id is only a starting value. The request is built from the form's values, so what the
    // field holds on submit counts, not the userId passed in.
    Field user = makeField("user_id", QStringLiteral("شناسهٔ کاربر"), FieldType::text, Json(toStd(userId)));
    user.hint = QStringLiteral("برای ارسال به همهٔ کاربران خالی بگذارید.");
    Field title = makeField("title", QStringLiteral("عنوان"), FieldType::text);
    title.required = true;
    Field kind = makeField("kind", QStringLiteral("نوع"), FieldType::choice, Json("info"));
    kind.choices = notificationKindLabels();
    Field link = makeField("link", QStringLiteral("لینک"), FieldType::text);
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the link pattern from
    // being reordered inside the right-to-left hint. They have to stay a pair.
    link.hint = QStringLiteral("برای یک عنوان: ") + QChar(0x2066) + AdminUserRequests::titleLinkPattern() + QChar(0x2069);
    return {
        user,
        title,
        makeField("body", QStringLiteral("متن پیام"), FieldType::multiline),
        kind,
        link,
        makeField("send_email", QStringLiteral("ایمیل هم ارسال شود"), FieldType::toggle, Json(false)),
    };
}

QString broadcastTitle(const QString& userId) { return userId.isEmpty() ? UsersText::toEveryone : UsersText::toUser; }

QString broadcastSnackText(const Json& reply)
{
    const Json& recipients = memberOf(reply, "recipients");
    // Zero is a number too and gets its text; the empty result for anything else tells
    // broadcastNotification() to show no snack.
    if (!recipients.is_number())
        return QString();
    return QStringLiteral("برای ") + formatPersianDigits(recipients) + QStringLiteral(" کاربر ارسال شد");
}

ServiceRequest changeUserRoleRequest(const Json& user, const Json& values)
{
    return AdminUserRequests::update(idOf(user), values);
}

ServiceRequest setUserActiveRequest(const Json& user)
{
    // The new value is the opposite of what this record says, not of the account's state on the
    // server. A record without is_active counts as inactive and so sends true.
    return AdminUserRequests::update(idOf(user), Json{{"is_active", !adminUserIsActive(user)}});
}

ServiceRequest deleteUserRequest(const Json& user) { return AdminUserRequests::remove(idOf(user)); }

ServiceRequest createUserRequest(const Json& values) { return AdminUserRequests::create(values); }

ServiceRequest broadcastRequest(const Json& values) { return AdminUserRequests::broadcast(values); }
