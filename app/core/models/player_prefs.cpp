/*
 * Reads, writes, changes and compares the player preferences. Reading starts from the defaults and
 * settles each member on its own, so one bad value does not cost the others. Copying does no such
 * checks: a value out of range stays until the written form is read again. Comparison uses the
 * written form, so a new field must be added to the writer to count there, besides the reader and
 * the copy.
 */
#include "core/models/player_prefs.h"
#include "core/models/models_json.h"

#include <algorithm>

PlayerPrefs defaultPlayerPrefs()
{
    return PlayerPrefs{};
}

namespace {
QString textOrEmpty(const Json& value) { return textValue(value).value_or(QString()); }

// For members where an empty text is no valid choice; quality and subtitle language use
// textOrEmpty instead.
QString nonEmptyTextOr(const Json& value, const QString& fallback)
{
    const QString s = textOrEmpty(value);
    return s.isEmpty() ? fallback : s;
}

quint32 argbOr(const Json& value, quint32 fallback)
{
    // Checked here because int64OrZero would turn a wrong kind into 0, a fully transparent colour,
    // instead of the fallback.
    if (!value.is_number())
        return fallback;
    // Keeping the low 32 bits also accepts colours written as signed numbers: -16777216 and
    // 4278190080 both give 0xFF000000.
    return quint32(quint64(int64OrZero(value)) & 0xFFFFFFFFu);
}
} // namespace

PlayerPrefs playerPrefsFromJson(const Json& value)
{
    PlayerPrefs p;
    if (!value.is_object())
        return p;
    p.audio = audioPrefByName(memberOf(value, "audio"));
    p.quality = textOrEmpty(memberOf(value, "quality"));
    p.subtitleLanguage = textOrEmpty(memberOf(value, "subtitle_language"));
    // A missing scale gives 1.0, while 3 is pulled to 2.0 and 0 to 0.5.
    p.subtitleScale = std::clamp(realOr(memberOf(value, "subtitle_scale"), 1.0), 0.5, 2.0);
    p.subtitleFontSize = std::clamp(realOr(memberOf(value, "subtitle_font_size"), 32.0), 16.0, 56.0);
    p.subtitleFont = nonEmptyTextOr(memberOf(value, "subtitle_font"), QStringLiteral("vazirmatn"));
    p.subtitleStyle = nonEmptyTextOr(memberOf(value, "subtitle_style"), QStringLiteral("outline"));
    p.subtitleColor = argbOr(memberOf(value, "subtitle_color"), 0xFFFFFFFFu);
    p.subtitleBackground = argbOr(memberOf(value, "subtitle_background"), 0x00000000u);
    p.subtitleBorder = argbOr(memberOf(value, "subtitle_border"), 0xFF000000u);
    const Json& step = memberOf(value, "seek_step");
    // Fractions are dropped before matching, so 15.9 counts as 15, while 20 is no allowed step and
    // gives 10. Matching in 64 bits keeps a huge number from wrapping into an allowed step.
    const qint64 s = step.is_number() ? int64OrZero(step) : 10;
    p.seekStep = (s == 5 || s == 10 || s == 15 || s == 30) ? int(s) : 10;
    if (const auto text = textValue(memberOf(value, "updated_at")))
        p.updatedAt = parseDateOrNull(*text);
    return p;
}

Json playerPrefsToJson(const PlayerPrefs& prefs)
{
    Json out = Json::object();
    out["audio"] = toStd(audioPrefName(prefs.audio));
    out["quality"] = toStd(prefs.quality);
    out["subtitle_language"] = toStd(prefs.subtitleLanguage);
    out["subtitle_scale"] = prefs.subtitleScale;
    out["subtitle_font_size"] = prefs.subtitleFontSize;
    out["subtitle_font"] = toStd(prefs.subtitleFont);
    out["subtitle_style"] = toStd(prefs.subtitleStyle);
    out["subtitle_color"] = prefs.subtitleColor;
    out["subtitle_background"] = prefs.subtitleBackground;
    out["subtitle_border"] = prefs.subtitleBorder;
    out["seek_step"] = prefs.seekStep;
    // An invalid time would be written as an empty text, so the member is left out instead.
    if (prefs.updatedAt && prefs.updatedAt->isValid())
        out["updated_at"] = toStd(isoUtcText(*prefs.updatedAt));
    return out;
}

PlayerPrefs copyPlayerPrefs(const PlayerPrefs& prefs, const PlayerPrefsChange& change)
{
    // A set field counts even when it holds an empty text: a quality of "" clears the preference.
    PlayerPrefs out = prefs;
    if (change.audio)
        out.audio = *change.audio;
    if (change.quality)
        out.quality = *change.quality;
    if (change.subtitleLanguage)
        out.subtitleLanguage = *change.subtitleLanguage;
    if (change.subtitleScale)
        out.subtitleScale = *change.subtitleScale;
    if (change.subtitleFontSize)
        out.subtitleFontSize = *change.subtitleFontSize;
    if (change.subtitleFont)
        out.subtitleFont = *change.subtitleFont;
    if (change.subtitleStyle)
        out.subtitleStyle = *change.subtitleStyle;
    if (change.subtitleColor)
        out.subtitleColor = *change.subtitleColor;
    if (change.subtitleBackground)
        out.subtitleBackground = *change.subtitleBackground;
    if (change.subtitleBorder)
        out.subtitleBorder = *change.subtitleBorder;
    if (change.seekStep)
        out.seekStep = *change.seekStep;
    if (change.updatedAt)
        out.updatedAt = *change.updatedAt;
    return out;
}

bool playerPrefsEqual(const PlayerPrefs& a, const PlayerPrefs& b)
{
    Json left = playerPrefsToJson(a);
    Json right = playerPrefsToJson(b);
    // Without this, the same choices saved at two different moments would compare as different.
    left.erase("updated_at");
    right.erase("updated_at");
    // With equal sizes, finding each left key on the right is enough; a member present only on the
    // right would otherwise go unnoticed.
    if (left.size() != right.size())
        return false;
    for (auto it = left.begin(); it != left.end(); ++it) {
        const auto other = right.find(it.key());
        if (other == right.end() || *other != it.value())
            return false;
    }
    return true;
}
