/*
 * Builds the table of choices from the label lists, where a label's position is the value it
 * stands for. Each choice holds a change of one field, so it can be applied to whatever avatar is
 * shown at that moment.
 */
#include "core/account/avatar_maker_options.h"

namespace {

QList<AvatarOption> intOptions(const QStringList& labels, std::optional<int> AvatarSpecChange::*field)
{
    QList<AvatarOption> out;
    for (int i = 0; i < labels.size(); ++i) {
        // The change starts empty and gets this one field, so applying it leaves the other
        // features alone.
        AvatarOption o{labels[i], {}};
        o.change.*field = i;
        out << o;
    }
    return out;
}

QList<AvatarOptionGroup> buildGroups()
{
    QList<AvatarOption> gender;
    for (int i = 0; i < kAvatarGenderLabels.size(); ++i) {
        AvatarOption o{kAvatarGenderLabels[i], {}};
        // Here the index becomes a flag: 0 sets woman to false, 1 to true.
        o.change.woman = (i == 1);
        gender << o;
    }
    return {
        {QStringLiteral("رنگ"), intOptions(kAvatarColorLabels, &AvatarSpecChange::color)},
        {QStringLiteral("آقا یا خانم"), gender},
        {QStringLiteral("عینک"), intOptions(kAvatarGlassesLabels, &AvatarSpecChange::glasses)},
        {QStringLiteral("چهره"), intOptions(kAvatarFaceLabels, &AvatarSpecChange::face)},
        {QStringLiteral("سبیل"), intOptions(kAvatarMustacheLabels, &AvatarSpecChange::mustache)},
        {QStringLiteral("کلاه"), intOptions(kAvatarHatLabels, &AvatarSpecChange::hat)},
    };
}

} // namespace

const QList<AvatarOptionGroup>& avatarOptionGroups()
{
    // Built at the first call and kept, so returned references stay valid.
    static const QList<AvatarOptionGroup> groups = buildGroups();
    return groups;
}

AvatarSpec randomAvatarSpec(QRandomGenerator& random)
{
    AvatarSpec spec;
    spec.woman = random.bounded(2) == 0;
    spec.color = random.bounded(5);
    spec.glasses = random.bounded(3);
    spec.face = random.bounded(3);
    // A woman skips this draw, so with a fixed seed the hat comes from the fifth draw instead of
    // the sixth.
    spec.mustache = spec.woman ? 0 : random.bounded(3);
    spec.hat = random.bounded(6);
    return spec;
}

AvatarSpec randomAvatarSpec()
{
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    return randomAvatarSpec(random);
}

bool avatarSaveEnabled(bool saving, const AvatarSpec& displayed, const AvatarSpec& current)
{
    return !saving && !avatarSpecEquals(displayed, current);
}
