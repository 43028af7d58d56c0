/*
 * Sets up the downloads screen as a titled placeholder page.
 */
#include "library/downloads_page.h"

DownloadsPage::DownloadsPage(QWidget* parent)
    : PlaceholderPage(QStringLiteral("دانلودها"), 860, parent)
{
    setObjectName(QStringLiteral("DownloadsPage"));
}
