/*
 * Shows a placeholder page under the party-joining title.
 */
#include "playback/join_party_page.h"

JoinPartyPage::JoinPartyPage(QWidget* parent)
    : PlaceholderPage(QStringLiteral("پیوستن به دورهمی"), parent)
{
    setObjectName(QStringLiteral("JoinPartyPage"));
}
