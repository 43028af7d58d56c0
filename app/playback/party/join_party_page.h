#pragma once
// The watch-party join page; still being built.
#include "core/chrome/placeholder_page.h"

class JoinPartyPage : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit JoinPartyPage(QWidget* parent = nullptr);
};
