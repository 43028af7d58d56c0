/*
 * Converts avatar specs to and from a short text key and derives a spec for users who haven't
 * chosen one. Equality and hashing both go through the key, so they can't disagree. For a user, a
 * valid key in the avatar address wins; otherwise a seed text is hashed and the hash drives a
 * small random generator, so the same seed gives the same avatar each time.
 */
#include "kit/media/avatar_spec.h"
#include "core/models/current_user.h"

#include <algorithm>

// In these lists the position is the stored value, so entries can't be reordered without renaming
// existing avatars. Their lengths match the limits in parseAvatarSpec.
const QStringList kAvatarColorLabels = {QStringLiteral("قرمز"), QStringLiteral("نارنجی"), QStringLiteral("زرد"),
                                        QStringLiteral("سبز"), QStringLiteral("شرابی")};
const QStringList kAvatarGenderLabels = {QStringLiteral("آقا"), QStringLiteral("خانم")};
const QStringList kAvatarGlassesLabels = {QStringLiteral("بدون عینک"), QStringLiteral("عینک گرد"),
                                          QStringLiteral("عینک آفتابی")};
const QStringList kAvatarFaceLabels = {QStringLiteral("لبخند"), QStringLiteral("خنده"), QStringLiteral("چشمک")};
const QStringList kAvatarMustacheLabels = {QStringLiteral("بدون سبیل"), QStringLiteral("سبیل"),
                                           QStringLiteral("سبیل تابدار")};
const QStringList kAvatarHatLabels = {QStringLiteral("بدون کلاه"), QStringLiteral("کلاه نقابدار"),
                                      QStringLiteral("کلاه بافتنی"), QStringLiteral("هدفون"),
                                      QStringLiteral("تاج"), QStringLiteral("پاپیون")};

QString avatarSpecKey(const AvatarSpec& spec)
{
    // One digit per field, in the order parseAvatarSpec reads them: "zol:210023" is colour 2,
    // woman, no glasses, face 0, mustache 2, hat 3. A field outside 0..9 would make a key that
    // can't be parsed back.
    return QStringLiteral("zol:") + QString::number(spec.color) + (spec.woman ? QLatin1Char('1') : QLatin1Char('0'))
        + QString::number(spec.glasses) + QString::number(spec.face) + QString::number(spec.mustache)
        + QString::number(spec.hat);
}

bool AvatarSpec::operator==(const AvatarSpec& other) const
{
    return avatarSpecKey(*this) == avatarSpecKey(other);
}

bool avatarSpecEquals(const AvatarSpec& a, const AvatarSpec& b)
{
    return a == b;
}

size_t avatarSpecHash(const AvatarSpec& spec, size_t seed)
{
    return ::qHash(avatarSpecKey(spec), seed);
}

std::optional<AvatarSpec> parseAvatarSpec(const QString& text)
{
    if (text.size() != 10 || !text.startsWith(QLatin1String("zol:")))
        return std::nullopt;
    int d[6];
    for (int i = 0; i < 6; ++i) {
        const QChar c = text.at(4 + i);
        // Compares with ASCII digits because QChar::isDigit would also accept digits of other
        // scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        d[i] = c.unicode() - '0';
    }
    AvatarSpec spec;
    // Too large digits are lowered, not rejected: "zol:973999" becomes "zol:402225". The digit
    // check already rules out negatives.
    spec.color = std::min(d[0], 4);
    spec.woman = d[1] == 1;
    spec.glasses = std::min(d[2], 2);
    spec.face = std::min(d[3], 2);
    spec.mustache = std::min(d[4], 2);
    spec.hat = std::min(d[5], 5);
    return spec;
}

QString avatarSeedText(const QString& name, const std::optional<QString>& avatarUrl)
{
    const QString url = avatarUrl.value_or(QString());
    // "gen:abc" gives "abc" with its case kept, while a bare "gen:" falls back to the name. Names
    // are trimmed and lower-cased, so " Film Fan " and "film fan" share an avatar.
    if (url.startsWith(QLatin1String("gen:")) && url.size() > 4)
        return url.mid(4);
    const QString seed = name.trimmed().toLower();
    return seed.isEmpty() ? QStringLiteral("?") : seed;
}

namespace {
// The 13/17/5 xorshift over 32 bits; each draw gives 31 bits.
class AvatarDraws
{
public:
    // The seed must not be 0, because xorshift would then return 0 forever; generateAvatarSpec
    // replaces that value.
    explicit AvatarDraws(quint32 seed) : m_x(seed) {}
    quint32 next()
    {
        m_x ^= m_x << 13;
        m_x ^= m_x >> 17;
        m_x ^= m_x << 5;
        // Only the result loses its top bit; the state keeps all 32.
        return m_x & 0x7FFFFFFFu;
    }

private:
    quint32 m_x;
};

int threeWay(quint32 d, quint32 firstUpTo, quint32 secondUpTo)
{
    // For draws of 0..9, the limits 5 and 7 split them 6 : 2 : 2, and 4 and 7 split them 5 : 3 :
    // 2.
    return d <= firstUpTo ? 0 : d <= secondUpTo ? 1 : 2;
}
} // namespace

AvatarSpec generateAvatarSpec(const QString& seed)
{
    quint32 h = 0x811C9DC5u;
    for (const QChar unit : seed) {
        // Works on UTF-16 units, and the multiplication wraps at 32 bits by design.
        h ^= unit.unicode();
        h *= 0x01000193u;
    }
    if (h == 0)
        h = 0x9E3779B9u;
    AvatarDraws draws(h);
    AvatarSpec spec;
    // The order of the draws is part of the result: adding, removing or swapping one changes the
    // generated avatars. A woman skips the mustache draw, so her hat uses the draw a man's
    // mustache would.
    spec.woman = draws.next() % 2 == 1;
    const quint32 hatSelector = draws.next() % 10;
    spec.color = int(draws.next() % 5);
    spec.glasses = threeWay(draws.next() % 10, 5, 7);
    spec.face = threeWay(draws.next() % 10, 4, 7);
    spec.mustache = spec.woman ? 0 : threeWay(draws.next() % 10, 5, 7);
    // Of ten values, four give no hat, five give one of hats 1 to 4, and the last gives a woman
    // the bow.
    if (hatSelector <= 3)
        spec.hat = 0;
    else if (hatSelector <= 8)
        spec.hat = int(draws.next() & 3u) + 1;
    else
        spec.hat = spec.woman ? 5 : 0;
    return spec;
}

AvatarSpec avatarForUser(const QString& name, const std::optional<QString>& avatarUrl)
{
    if (const auto chosen = parseAvatarSpec(avatarUrl.value_or(QString())))
        return *chosen;
    return generateAvatarSpec(avatarSeedText(name, avatarUrl));
}

AvatarSpec avatarForCurrentUser(const CurrentUser& user)
{
    return avatarForUser(user.userDisplayName(), user.userAvatarUrl());
}

AvatarSpec copyAvatarSpecWith(const AvatarSpec& spec, const AvatarSpecChange& change)
{
    // Works on a copy and overwrites only the fields that are set, without limiting their values.
    AvatarSpec out = spec;
    if (change.color)
        out.color = *change.color;
    if (change.woman)
        out.woman = *change.woman;
    if (change.glasses)
        out.glasses = *change.glasses;
    if (change.face)
        out.face = *change.face;
    if (change.mustache)
        out.mustache = *change.mustache;
    if (change.hat)
        out.hat = *change.hat;
    return out;
}
