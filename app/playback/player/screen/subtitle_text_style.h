#pragma once
// The look of subtitle text, shared by the media's own subtitle lines and
// the cues of a loaded file: the chosen family and size, line height 1.35,
// the chosen colour, a box behind it only for the boxed style, and the
// outline or the shadow of the other styles in the border colour.
#include "kit/text/text_block.h"

#include <optional>
#include <vector>

class PlayerController;

struct SubtitleTextStyle
{
    TextStyle text;
    std::optional<QColor> background; // boxed only
    std::vector<TextShadow> shadows;
};

SubtitleTextStyle subtitleTextStyle(const PlayerController& controller);

// The cues active at the position minus the subtitle delay, joined with line breaks.
QString activeCueText(const PlayerController& controller, qint64 positionMs);
