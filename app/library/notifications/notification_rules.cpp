/*
 * Maps a notification's JSON, an unread count or a link to the values that the views draw or act
 * on. The functions keep no state between calls. Fields are looked up only on a JSON object,
 * because value() throws on other types, so malformed input ends in the generic kind, unread, or
 * an empty id.
 */
#include "library/notifications/notification_rules.h"
#include "core/base/digits.h"
#include "core/service/notifications_api.h"
#include "kit/tokens/tokens.h"


const QString kNotificationLinkCopiedText = QStringLiteral("لینک کپی شد");

NotificationKind notificationKind(const Json& notification)
{
    const Json kind = notification.is_object() ? notification.value("kind", Json()) : Json();
    if (kind == Json("system"))
        return {QStringLiteral("settings_suggest"), Palette::violet, QStringLiteral("سیستم")};
    if (kind == Json("movie"))
        return {QStringLiteral("movie"), Palette::brandRed, QStringLiteral("فیلم و سریال")};
    if (kind == Json("ticket"))
        return {QStringLiteral("support_agent"), Palette::teal, QStringLiteral("پشتیبانی")};
    return {QStringLiteral("notifications"), Palette::info, QStringLiteral("اطلاعیه")};
}

bool isNotificationRead(const Json& notification)
{
    // The number 1 or the text "true" differs in type from a JSON true, so both count as unread.
    return notification.is_object() && notification.value("is_read", Json()) == Json(true);
}

QString notificationId(const Json& notification)
{
    const Json id = notification.is_object() ? notification.value("id", Json()) : Json();
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    if (id.is_number_integer())
        return QString::number(id.get<qint64>());
    // Fractional numbers keep their JSON spelling, so 7.5 gives "7.5".
    if (id.is_number())
        return QString::fromStdString(id.dump());
    return {};
}

QString unreadSubtitle(int unread)
{
    if (unread < 1)
        return QStringLiteral("همه‌ی اعلان‌ها را خوانده‌اید");
    return formatPersianDigits(unread) + QStringLiteral(" اعلان خوانده‌نشده");
}

NotificationTarget notificationTarget(const QString& link)
{
    // Tested first, or an empty link would end up as a copy target.
    if (link.isEmpty())
        return std::monostate();
    if (const std::optional<QString> id = titleIdOfLink(link))
        return OpenTitleTarget{*id};
    return CopyLinkTarget{link};
}
