#pragma once
// What the account menu offers: its entries in order, for a user record or
// for none, the role labels and tones of the header card, and where the
// drop-down panel sits under the account button.
#include "core/models/current_user.h"
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

enum class AccountMenuTarget { downloads, joinParty, playlists, support, admin, signOut };

struct AccountMenuEntry
{
    AccountMenuTarget target;
    Icon icon;
    QColor color;
    QString title;
    QString subtitle;
    bool destructive = false;
};

// The entries shown for `user` (none: signed out, or the record has not
// arrived yet), in order; the sign-out entry, when shown, is the last one.
QList<AccountMenuEntry> accountMenuEntries(const std::optional<CurrentUser>& user);

// "admin" -> "مدیر", "moderator" -> "ناظر", "user" -> "کاربر", others unchanged.
QString roleLabel(const QString& role);
// "admin" -> accent, "moderator" -> info, anything else neutral.
Tone roleTone(const QString& role);
// The roles staff can give an account, in the order the panel's forms offer
// them: role -> label ("user" "کاربر", "moderator" "ناظر", "admin" "مدیریت").
const std::vector<std::pair<QString, QString>>& roleLabels();
// The icon of a role's chip in the panel: "admin" a shield, "moderator" a
// gavel, anything else a person.
QString roleIcon(const QString& role);

// The drop-down panel's place under the account button `anchor` (window
// coordinates) in a window of `windowSize`.
struct AccountMenuPopupGeometry
{
    QRectF panel;            // left, top and width; the height is the maximum
    qreal maxHeight = 0;
    bool growsFromLeft = true; // the panel grows from its top-left (else top-right) corner
};
AccountMenuPopupGeometry accountMenuPopupGeometry(const QRectF& anchor, const QSizeF& windowSize);
