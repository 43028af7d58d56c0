#pragma once
// The view of one moderation row: an admin list tile built from a
// ModerationRow, its actions (icon buttons named by their tooltips, or the
// entries of a three-dots menu) calling `act` with what they do.
#include "admin/moderation/moderation_model.h"

#include <QWidget>
#include <functional>

// `onTap` runs only for rows that open something.
QWidget* buildModerationRow(const ModerationRow& row, std::function<void(ModerationDo)> act,
                            std::function<void()> onTap);
