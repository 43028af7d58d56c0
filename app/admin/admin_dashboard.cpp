/*
 * Sets up a placeholder page with a Persian title and object name.
 */
#include "admin/admin_dashboard.h"

AdminDashboard::AdminDashboard(QWidget* parent)
    : PlaceholderPage(QStringLiteral("مدیریت"), 1000, parent)
{
    setObjectName(QStringLiteral("AdminDashboard"));
}
