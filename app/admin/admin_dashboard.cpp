#include "admin/admin_dashboard.h"

AdminDashboard::AdminDashboard(QWidget* parent)
    : PlaceholderPage(QStringLiteral("مدیریت"), parent)
{
    setObjectName(QStringLiteral("AdminDashboard"));
}
