/*
 * Hands the base class a title and names the widget; the behaviour is inherited.
 */
#include "library/notifications_page.h"

NotificationsPage::NotificationsPage(QWidget* parent)
    : PlaceholderPage(QStringLiteral("اعلان‌ها"), 800, parent)
{
    setObjectName(QStringLiteral("NotificationsPage"));
}
