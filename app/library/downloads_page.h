#pragma once
// The downloads screen; still being built.
#include "core/chrome/placeholder_page.h"

class DownloadsPage : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit DownloadsPage(QWidget* parent = nullptr);
};
