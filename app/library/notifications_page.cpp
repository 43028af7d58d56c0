#include "library/notifications_page.h"

NotificationsPage::NotificationsPage(QWidget* parent)
    : PlaceholderPage(QStringLiteral("اعلانها"), parent)
{
    setObjectName(QStringLiteral("NotificationsPage"));
}
