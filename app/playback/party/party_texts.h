#pragma once
// The watch party's texts: reading a typed party code or invite link, the
// position and clock texts of chat lines, and how an event line reads.
#include "kit/paint/icon.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

struct PartyChatMessage;

// The code in `text`: trimmed; an address with a "party" query parameter
// gives that parameter; then trimmed again and lower-cased. A code is 6 to
// 12 letters a-z and digits; anything else is none.
std::optional<QString> parsePartyCode(const QString& text);

// "mm:ss" below an hour, else "h:mm:ss" (hours unpadded), in Persian digits.
QString partyPositionText(double seconds);

// The local "hh:mm" of a chat line in Persian digits; empty without a time.
QString chatClockText(const std::optional<QDateTime>& time);

// How an event line looks: its icon on a disc of `color`, the actor (bold,
// isolated; empty for a kind this client does not know) and the whole text.
struct PartyEventLook
{
    Icon icon;
    QColor color;
    QString actor;
    QString text;
};

// The look of the event line `message`; `me` is the signed-in user's id.
PartyEventLook partyEventText(const PartyChatMessage& message, const QString& me);
