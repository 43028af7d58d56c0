#pragma once
// The player preferences, kept locally and on the service.
#include "core/base/json.h"
#include "core/models/models_enums.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct PlayerPrefs
{
    AudioPref audio = AudioPref::any;
    QString quality;                        // "" = no preference
    QString subtitleLanguage;               // ""
    double subtitleScale = 1.0;             // 0.5 .. 2.0
    double subtitleFontSize = 32.0;         // 16 .. 56
    QString subtitleFont = QStringLiteral("vazirmatn");
    QString subtitleStyle = QStringLiteral("outline");
    quint32 subtitleColor = 0xFFFFFFFFu;      // ARGB
    quint32 subtitleBackground = 0x00000000u; // ARGB
    quint32 subtitleBorder = 0xFF000000u;     // ARGB
    int seekStep = 10;                      // 5, 10, 15 or 30 seconds
    std::optional<QDateTime> updatedAt;     // when the user last changed them
};

// Every field at its default.
PlayerPrefs defaultPlayerPrefs();

// Reads the preferences; anything that is not an object gives the defaults,
// and a member of the wrong kind gives that member's default.
PlayerPrefs playerPrefsFromJson(const Json& value);
// "audio", "quality", "subtitle_language", "subtitle_scale",
// "subtitle_font_size", "subtitle_font", "subtitle_style", "subtitle_color",
// "subtitle_background", "subtitle_border", "seek_step" and, when set,
// "updated_at" (UTC, milliseconds, "Z").
Json playerPrefsToJson(const PlayerPrefs& prefs);

// The fields of PlayerPrefs that copyPlayerPrefs replaces; unset ones are kept.
// copyPlayerPrefs(prefs, {.seekStep = 15})
struct PlayerPrefsChange
{
    std::optional<AudioPref> audio = std::nullopt;
    std::optional<QString> quality = std::nullopt;
    std::optional<QString> subtitleLanguage = std::nullopt;
    std::optional<double> subtitleScale = std::nullopt;
    std::optional<double> subtitleFontSize = std::nullopt;
    std::optional<QString> subtitleFont = std::nullopt;
    std::optional<QString> subtitleStyle = std::nullopt;
    std::optional<quint32> subtitleColor = std::nullopt;
    std::optional<quint32> subtitleBackground = std::nullopt;
    std::optional<quint32> subtitleBorder = std::nullopt;
    std::optional<int> seekStep = std::nullopt;
    std::optional<QDateTime> updatedAt = std::nullopt;
};

// A copy with exactly the given fields replaced; nothing is clamped, and
// updatedAt can be set but not cleared.
PlayerPrefs copyPlayerPrefs(const PlayerPrefs& prefs, const PlayerPrefsChange& change);
// Equal when their written forms agree member by member, "updated_at" aside.
bool playerPrefsEqual(const PlayerPrefs& a, const PlayerPrefs& b);
