/*
 * Shows a titled placeholder with 1160 passed to its base.
 */
#include "library/playlists_page.h"

PlaylistsPage::PlaylistsPage(QWidget* parent)
    : PlaceholderPage(QStringLiteral("لیست‌های پخش"), 1160, parent)
{
    setObjectName(QStringLiteral("PlaylistsPage"));
}
