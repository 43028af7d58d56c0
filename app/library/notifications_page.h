#pragma once
// The notifications centre; still being built.
#include "core/chrome/placeholder_page.h"

class NotificationsPage : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit NotificationsPage(QWidget* parent = nullptr);
};
