#pragma once
// The view of one moderation row: an admin list tile built from a
// ModerationRow, its actions calling `act` with what they do.
#include "admin/moderation/moderation_model.h"

#include <QWidget>
#include <functional>

// The tone an action's button is drawn in (its colour's tone; neutral without one).
Tone moderationActionTone(const ModerationAction& action);

// `onTap` runs only for rows that open something.
QWidget* buildModerationRow(const ModerationRow& row, std::function<void(ModerationDo)> act,
                            std::function<void()> onTap);
