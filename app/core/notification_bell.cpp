/*
 * Keeps the badge to three characters at most for counts from zero up.
 */
#include "core/notification_bell.h"

#include "kit/persian.h"

QString notificationBadgeText(int count)
{
    if (count >= 100)
        return QStringLiteral("۹۹+");
    return formatPersianDigits(count);
}
