#pragma once
// A user's mascot avatar as six small numbers, its text form "zol:" + six
// digits (what the service keeps as the user's avatar_url), the parser, and
// the generator that gives everyone without a chosen avatar a stable one.
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <optional>

class CurrentUser;

struct AvatarSpec
{
    int color = 0;      // 0 red, 1 orange, 2 yellow, 3 green, 4 wine
    bool woman = false;
    int glasses = 0;    // 0 none, 1 round, 2 sunglasses
    int face = 0;       // 0 smile, 1 laugh, 2 wink
    int mustache = 0;   // 0 none, 1 mustache, 2 curled
    int hat = 0;        // 0 none, 1 peaked cap, 2 beanie, 3 headphones, 4 crown, 5 bow

    // Equal exactly when the key texts are equal.
    bool operator==(const AvatarSpec& other) const;
};

// "zol:" and the six fields in order, the woman flag as 1 or 0.
QString avatarSpecKey(const AvatarSpec& spec);
bool avatarSpecEquals(const AvatarSpec& a, const AvatarSpec& b);
size_t avatarSpecHash(const AvatarSpec& spec, size_t seed = 0);
inline size_t qHash(const AvatarSpec& spec, size_t seed = 0) { return avatarSpecHash(spec, seed); }

// Exactly "zol:" and six ASCII digits, each clamped to its field's range; else none.
std::optional<AvatarSpec> parseAvatarSpec(const QString& text);
// The seed after "gen:" (as it stands), else the trimmed lower-case name, else "?".
QString avatarSeedText(const QString& name, const std::optional<QString>& avatarUrl = std::nullopt);
// The avatar generated from a seed; the same seed always gives the same avatar.
AvatarSpec generateAvatarSpec(const QString& seed);
// The chosen avatar in avatarUrl, else the one generated from its seed.
AvatarSpec avatarForUser(const QString& name, const std::optional<QString>& avatarUrl = std::nullopt);
AvatarSpec avatarForCurrentUser(const CurrentUser& user);

// Given fields replaced, the others kept; values are taken as given.
struct AvatarSpecChange
{
    std::optional<int> color = std::nullopt;
    std::optional<bool> woman = std::nullopt;
    std::optional<int> glasses = std::nullopt;
    std::optional<int> face = std::nullopt;
    std::optional<int> mustache = std::nullopt;
    std::optional<int> hat = std::nullopt;
};
AvatarSpec copyAvatarSpecWith(const AvatarSpec& spec, const AvatarSpecChange& change);

// The Persian names of every option, indexed by its value (the woman flag: 0 man, 1 woman).
extern const QStringList kAvatarColorLabels;
extern const QStringList kAvatarGenderLabels;
extern const QStringList kAvatarGlassesLabels;
extern const QStringList kAvatarFaceLabels;
extern const QStringList kAvatarMustacheLabels;
extern const QStringList kAvatarHatLabels;
