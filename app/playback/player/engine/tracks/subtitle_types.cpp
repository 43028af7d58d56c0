/*
 * Maps the subtitle font and style values to text names and back. The reverse lookups compare
 * against valueName itself, so each name is spelled in one place and the two directions agree.
 */
#include "playback/player/engine/tracks/subtitle_types.h"

namespace {
// subtitleFontByName tries the values listed here, so a font added to the enum but not to this
// array would have a name that can't be read back.
constexpr SubtitleFont kFonts[] = {SubtitleFont::vazirmatn, SubtitleFont::shabnam, SubtitleFont::sahel};
constexpr SubtitleStyle kStyles[] = {SubtitleStyle::clean, SubtitleStyle::shadow, SubtitleStyle::outline,
                                     SubtitleStyle::boxed};
} // namespace

QString valueName(SubtitleFont value)
{
    switch (value) {
    case SubtitleFont::vazirmatn: return QStringLiteral("vazirmatn");
    case SubtitleFont::shabnam: return QStringLiteral("shabnam");
    case SubtitleFont::sahel: return QStringLiteral("sahel");
    }
    return QString();
}

QString valueName(SubtitleStyle value)
{
    switch (value) {
    case SubtitleStyle::clean: return QStringLiteral("clean");
    case SubtitleStyle::shadow: return QStringLiteral("shadow");
    case SubtitleStyle::outline: return QStringLiteral("outline");
    case SubtitleStyle::boxed: return QStringLiteral("boxed");
    }
    return QString();
}

std::optional<SubtitleFont> subtitleFontByName(const QString& name)
{
    // The match is exact and case-sensitive: "Sahel" gives nullopt.
    for (SubtitleFont f : kFonts)
        if (valueName(f) == name)
            return f;
    return std::nullopt;
}

std::optional<SubtitleStyle> subtitleStyleByName(const QString& name)
{
    for (SubtitleStyle s : kStyles)
        if (valueName(s) == name)
            return s;
    return std::nullopt;
}
