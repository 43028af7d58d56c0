/*
 * Turns a view-independent ModerationRow into an admin list tile. The leading view, chips, texts
 * and actions are gathered in one Fields value, which is moved into the tile at the end, so
 * additions have to come before that move. Clicks come back through `act` with the action's enum
 * value, and the caller decides what it means.
 */
#include "admin/moderation/moderation_row.h"

#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/more_menu_button.h"
#include "admin/kit/status_pill.h"
#include "kit/controls/status_chip.h"
#include "kit/media/avatar_ring.h"
#include "kit/paint/icon_badge.h"

namespace {
constexpr int kLeadingSize = 40;
} // namespace

QWidget* buildModerationRow(const ModerationRow& row, std::function<void(ModerationDo)> act,
                            std::function<void()> onTap)
{
    AdminListTile::Fields f;
    f.title = row.title;
    // Presence decides, not content: an empty name that is set still gives an avatar.
    if (row.avatarName)
        f.leading = new UserAvatar(*row.avatarName, kLeadingSize);
    else
        f.leading = new IconBadge(row.badgeIcon, row.badgeColour, kLeadingSize);
    for (const ModerationChip& chip : row.chips) {
        switch (chip.kind) {
        case ModerationChip::Kind::pill: f.chips.push_back(new StatusPill(chip.status)); break;
        case ModerationChip::Kind::status: f.chips.push_back(new StatusChip(chip.text, chip.tone, chip.icon)); break;
        case ModerationChip::Kind::fact: f.chips.push_back(new FactLine(chip.icon, chip.text)); break;
        }
    }
    if (!row.fact.isEmpty())
        f.meta << row.fact;
    f.body = row.body;
    if (row.inMenu) {
        std::vector<RowAction> entries;
        for (const ModerationAction& a : row.actions)
            entries.push_back({a.label, a.icon, [act, does = a.does] {
                                   if (act)
                                       act(does);
                               },
                               a.destructive});
        f.actions.push_back(new MoreMenuButton(std::move(entries)));
    } else {
        for (const ModerationAction& a : row.actions)
            f.actions.push_back(new ToolbarIconButton(a.icon, a.label, [act, does = a.does] {
                if (act)
                    act(does);
            }, a.colour));
    }
    // A row that opens nothing gets no tap handler, even if the caller supplied one.
    if (row.opens != ModerationOpens::nothing)
        f.onTap = std::move(onTap);
    f.highlighted = row.highlighted;
    return new AdminListTile(std::move(f));
}
