#pragma once
// The measures of the home hero for a window and a hero height, and the
// arithmetic of its endless pager.
#include <QtGlobal>

struct HeroLayout
{
    bool compact = false;     // narrow window: the pager of cards
    qreal height = 0;         // h, the height the page gives
    qreal bottomShare = 0;    // b: the details and the poster sit b x h above the bottom
    qreal posterWidth = 0;    // the poster frame's width (wide)
    qreal detailsWidth = 0;   // the details block's greatest width (wide)
    int overviewLines = 0;    // the synopsis line limit (wide)
    qreal nameSize = 0;       // the name's font size (wide)
    qreal cardHeight = 0;     // c (compact)
    qreal totalHeight = 0;    // the hero's own height: h wide, 46 + c compact
};

namespace HeroMeasure {
constexpr qreal kWideFrom = 640;
constexpr int kSlideMs = 9000;
constexpr int kMoveMs = 900;
constexpr int kSwitchMs = 650;
constexpr int kExtraFadeMs = 520;
constexpr int kResizeMs = 280;
constexpr qreal kStopShare = 0.7;     // the timer stops beyond 0.7 x h of scrolling
constexpr qreal kParallax = 0.45;
constexpr qreal kFadeShare = 0.55;    // the details are gone at 0.55 x h
constexpr qreal kZoom = 0.07;
// The zoom (7 % over the slide) and the dot's fill step four times a second:
// a visible pace for so slow a motion, and a home at rest that costs little.
constexpr int kZoomFrameMs = 250;
// The frosted buttons over the zooming picture frost it again every second
// step: blurred by 20, a step's pixel of growth does not show.
constexpr int kFrostMaxAgeMs = 2 * kZoomFrameMs;
constexpr qreal kCompactExtra = 46;   // the gap and the dots under the cards
} // namespace HeroMeasure

// For a window W x H and the hero height h.
HeroLayout heroLayoutFor(qreal windowWidth, qreal windowHeight, qreal heroHeight);

// The slide a page index shows: page index mod count, never negative (0 without slides).
int heroSlideOf(qint64 pageIndex, int count);
// The page the dot of `slide` moves to from `pageIndex`.
qint64 heroDotTarget(qint64 pageIndex, int count, int slide);
