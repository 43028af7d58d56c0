#include "library/downloads_page.h"

DownloadsPage::DownloadsPage(QWidget* parent)
    : PlaceholderPage(QStringLiteral("دانلودها"), parent)
{
    setObjectName(QStringLiteral("DownloadsPage"));
}
