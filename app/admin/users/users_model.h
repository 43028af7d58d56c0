#pragma once
// What the users page derives from one account record without any view: the
// shown name, the chips, the avatar's opacity, the e-mail line and the row
// menu; the role, new-account and broadcast forms and the requests they send.
#include "admin/kit/row_action.h"
#include "core/base/json.h"
#include "core/service/service_request.h"
#include "kit/forms/field.h"
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QString>
#include <utility>
#include <vector>

namespace UsersText {
inline const QString pageTitle = QStringLiteral("کاربران");
inline const QString pageSubtitle = QStringLiteral("حساب‌ها، نقش‌ها و دسترسی‌ها");
inline const QString searchHint = QStringLiteral("جستجوی کاربر");
inline const QString newUser = QStringLiteral("کاربر جدید");
inline const QString create = QStringLiteral("ساختن");
inline const QString empty = QStringLiteral("کاربری پیدا نشد");
inline const QString inactive = QStringLiteral("غیرفعال");
inline const QString unverified = QStringLiteral("تأییدنشده");
inline const QString changeRole = QStringLiteral("تغییر نقش");
inline const QString activate = QStringLiteral("فعال کردن");
inline const QString deactivate = QStringLiteral("غیرفعال کردن");
inline const QString sendNotification = QStringLiteral("ارسال اعلان");
inline const QString copyId = QStringLiteral("کپی شناسه");
inline const QString remove = QStringLiteral("حذف");
inline const QString thisUser = QStringLiteral("این کاربر");
inline const QString toUser = QStringLiteral("اعلان به کاربر");
inline const QString toEveryone = QStringLiteral("اعلان به همه");
inline const QString send = QStringLiteral("ارسال");
} // namespace UsersText

// The kinds a broadcast can have, in the form's order: kind → label.
const std::vector<std::pair<QString, QString>>& notificationKindLabels();

// Active only when "is_active" is exactly true.
bool adminUserIsActive(const Json& user);
// The first of display_name, username, email, phone and id that holds a
// non-empty value, as text.
QString adminUserName(const Json& user);
// The avatar_url when it is a text.
std::optional<QString> adminUserAvatarUrl(const Json& user);
// 1 for an active account, 0.5 otherwise.
qreal adminUserAvatarOpacity(const Json& user);
// The role's label (an unknown role as itself, isolated left to right).
QString adminRoleLabel(const Json& role);

struct AdminUserChip
{
    QString text;
    Tone tone = Tone::neutral;
    Icon icon; // null: the chip's dot
};
// The role chip, then "غیرفعال" when inactive, then "تأییدنشده" unless verified.
std::vector<AdminUserChip> adminUserChips(const Json& user);
// The e-mail isolated left to right; "" without one.
QString adminUserEmailLine(const Json& user);

// What the row menu's entries run.
struct AdminUserHandlers
{
    std::function<void()> changeRole;
    std::function<void()> setActive;
    std::function<void()> broadcast;
    std::function<void()> copyId;
    std::function<void()> remove;
};
// The five entries, in order.
std::vector<RowAction> adminUserMenu(const Json& user, AdminUserHandlers handlers = {});

// The forms.
std::vector<Field> changeUserRoleFields(const Json& user);
std::vector<Field> createUserFields();
std::vector<Field> broadcastFields(const QString& userId);
// "اعلان به کاربر" for a user id, "اعلان به همه" without one.
QString broadcastTitle(const QString& userId);
// "برای <n> کاربر ارسال شد" when the reply's recipients is a number, else "".
QString broadcastSnackText(const Json& reply);

// The requests.
ServiceRequest changeUserRoleRequest(const Json& user, const Json& values);
// {"is_active": false} for an active account, {"is_active": true} otherwise.
ServiceRequest setUserActiveRequest(const Json& user);
ServiceRequest deleteUserRequest(const Json& user);
ServiceRequest createUserRequest(const Json& values);
ServiceRequest broadcastRequest(const Json& values);
