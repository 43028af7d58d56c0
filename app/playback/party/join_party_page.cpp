/*
 * Sets up a placeholder page and adds only an object name.
 */
#include "playback/party/join_party_page.h"

JoinPartyPage::JoinPartyPage(QWidget* parent)
    : PlaceholderPage(QStringLiteral("پیوستن به دورهمی"), 560, parent)
{
    setObjectName(QStringLiteral("JoinPartyPage"));
}
