#pragma once
// The user's and the followed playlists; still being built.
#include "core/chrome/placeholder_page.h"

class PlaylistsPage : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit PlaylistsPage(QWidget* parent = nullptr);
};
