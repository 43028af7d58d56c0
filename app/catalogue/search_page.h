#pragma once
// The page of the main tab search.
#include "core/chrome/placeholder_page.h"

class SearchPage : public TitleListPage
{
    Q_OBJECT
public:
    explicit SearchPage(ScrollController* controller, QWidget* parent = nullptr);
};
