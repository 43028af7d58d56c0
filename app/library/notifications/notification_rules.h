#pragma once
// The rules of the notifications centre apart from any view: the look of a
// kind, the read state, the subtitle and where a notification's link leads.
#include "core/base/json.h"

#include <QColor>
#include <QString>
#include <variant>

// The icon, colour and label of a notification's kind (exact comparison;
// anything else, or no text, is the generic kind).
struct NotificationKind
{
    QString icon;
    QColor color;
    QString label;
};
NotificationKind notificationKind(const Json& notification);

// Read only when "is_read" is exactly true.
bool isNotificationRead(const Json& notification);

// The id as the paths carry it: a text as it is, a number as its digits.
QString notificationId(const Json& notification);

// "همه‌ی اعلان‌ها را خوانده‌اید" below 1, else "<n> اعلان خوانده‌نشده".
QString unreadSubtitle(int unread);

// Where a tap leads: a title page (its 36-character id), a copy of the link,
// or nowhere (no link).
struct OpenTitleTarget { QString id; };
struct CopyLinkTarget { QString link; };
using NotificationTarget = std::variant<std::monostate, OpenTitleTarget, CopyLinkTarget>;
NotificationTarget notificationTarget(const QString& link);

extern const QString kNotificationLinkCopiedText;
