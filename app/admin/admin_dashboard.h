#pragma once
// The administration panel's first page, for staff; still being built.
#include "core/chrome/placeholder_page.h"

class AdminDashboard : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit AdminDashboard(QWidget* parent = nullptr);
};
