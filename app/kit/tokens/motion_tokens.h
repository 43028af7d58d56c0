#pragma once
// Durations (milliseconds) and curves of the client's motion. Durations are
// defaults: animated views copy them into members that tests may shorten.
#include <QEasingCurve>
#include <algorithm>

namespace Motion {
constexpr int hoverMs = 280;          // hover and focus feedback, implicit restyles
constexpr int pressMs = 160;          // feedback while pressed
constexpr int quickFadeMs = 160;      // cross-fades and highlight fades
constexpr int entranceMs = 520;       // list entrance, page push
constexpr int routePushMs = 520;
constexpr int routePopMs = 280;
constexpr int dialogMs = 280;
constexpr int sheetForwardMs = 480;
constexpr int sheetReverseMs = 360;
constexpr int highlightMoveMs = 420;  // segmented selector highlight
constexpr int iconSwitchMs = 420;
constexpr int busyFadeMs = 420;
constexpr int imageFadeInMs = 320;
constexpr int imageFadeOutMs = 120;
constexpr int tooltipDelayMs = 500;
constexpr int snackBarMs = 2400;
constexpr int staggerStepMs = 35;
constexpr int staggerMaxIndex = 14;
constexpr qreal riseOffset = 18;      // list items rise this far while they fade in
// Soft glows that drift some 20 pixels a second change a pixel by a fraction
// of a colour level per pixel moved: a frame every 200 ms looks the same as
// one every tick.
constexpr int ambientGlowFrameMs = 200;
// Slow loops of thin lines and soft shapes (an empty state's rings grow 10
// pixels a second, its disc floats 11 at most) move half a pixel in 50 ms:
// 20 frames a second look as smooth as 60.
constexpr int ambientLoopFrameMs = 50;

// Delay of the i-th item of a list entrance: min(i, 14) x 35 ms.
constexpr int staggerDelayMs(int index) { return std::clamp(index, 0, staggerMaxIndex) * staggerStepMs; }

// A cubic curve from (0,0) to (1,1) with control points (x1,y1) and (x2,y2).
QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2);
// Hover and press feedback: Cubic(0.2, 0, 0, 1).
const QEasingCurve& standardCurve();
// Entrances and slides: Cubic(0.05, 0.7, 0.1, 1).
const QEasingCurve& emphasizedDecelerate();
// Reverses: Cubic(0.3, 0, 0.8, 0.15).
const QEasingCurve& emphasizedAccelerate();
// Ease-out Cubic(0, 0, 0.58, 1) and ease-in-out Cubic(0.42, 0, 0.58, 1).
const QEasingCurve& easeOut();
const QEasingCurve& easeInOut();
// Ease-in Cubic(0.42, 0, 1, 1): content leaving while the next one enters.
const QEasingCurve& easeIn();
} // namespace Motion
