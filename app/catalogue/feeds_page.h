#pragma once
// The page of the main tab "new and hot".
#include "core/chrome/placeholder_page.h"

class FeedsPage : public TitleListPage
{
    Q_OBJECT
public:
    explicit FeedsPage(ScrollController* controller, QWidget* parent = nullptr);
};
