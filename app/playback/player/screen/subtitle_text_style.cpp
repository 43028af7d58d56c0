/*
 * Builds the look of subtitle text from the controller's current settings and forwards cue lookups
 * to it. The result is a fresh value, so a changed setting shows only after the caller asks again.
 */
#include "playback/player/screen/subtitle_text_style.h"

#include "kit/tokens/fonts.h"
#include "playback/player/engine/player_controller.h"


SubtitleTextStyle subtitleTextStyle(const PlayerController& c)
{
    SubtitleTextStyle s;
    switch (c.subtitleFont) {
    case SubtitleFont::vazirmatn: s.text.family = FontFamily::vazirmatn; break;
    case SubtitleFont::shabnam: s.text.family = FontFamily::shabnam; break;
    case SubtitleFont::sahel: s.text.family = FontFamily::sahel; break;
    }
    s.text.size = c.subtitleFontSize;
    s.text.weight = 500;
    s.text.height = 1.35;
    s.text.color = QColor::fromRgba(c.subtitleColor);
    const QColor border = QColor::fromRgba(c.subtitleBorder);
    switch (c.subtitleStyle) {
    // Clean adds neither box nor shadow, leaving the background unset and the shadow list empty.
    case SubtitleStyle::clean: break;
    case SubtitleStyle::boxed: s.background = QColor::fromRgba(c.subtitleBackground); break;
    case SubtitleStyle::outline:
        // The outline is four copies of the text's shadow in the border colour, one towards each
        // diagonal corner.
        for (const QPointF offset : {QPointF(-1.5, -1.5), QPointF(1.5, -1.5), QPointF(1.5, 1.5), QPointF(-1.5, 1.5)})
            s.shadows.push_back(TextShadow{border, offset, 1});
        break;
    case SubtitleStyle::shadow: s.shadows.push_back(TextShadow{border, QPointF(2, 2), 5}); break;
    }
    return s;
}

QString activeCueText(const PlayerController& c, qint64 positionMs)
{
    return c.activeCueText(positionMs);
}
