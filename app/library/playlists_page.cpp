#include "library/playlists_page.h"

PlaylistsPage::PlaylistsPage(QWidget* parent)
    : PlaceholderPage(QStringLiteral("لیستهای پخش"), parent)
{
    setObjectName(QStringLiteral("PlaylistsPage"));
}
