#pragma once
// What the avatar maker offers: its option groups in order (each option one
// field of the avatar replaced), the random pick and the save rule.
#include "kit/media/avatar_spec.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

struct AvatarOption
{
    QString label;
    AvatarSpecChange change;
};

struct AvatarOptionGroup
{
    QString title;
    QList<AvatarOption> options;
};

// رنگ, آقا یا خانم, عینک, چهره, سبیل, کلاه, with their options in value order.
const QList<AvatarOptionGroup>& avatarOptionGroups();

// Uniform draws in this order: woman (0 of 0-1), color 0-4, glasses 0-2,
// face 0-2, mustache 0-2 for a man only (0 for a woman, no draw), hat 0-5.
AvatarSpec randomAvatarSpec(QRandomGenerator& random);
// The same from a fresh, unseeded source.
AvatarSpec randomAvatarSpec();

// The save button works while nothing is saving and the shown avatar differs
// from the user's current one.
bool avatarSaveEnabled(bool saving, const AvatarSpec& displayed, const AvatarSpec& current);
