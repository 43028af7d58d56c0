/*
 * Pure functions that turn pointer movement into a drag mode, and then into a new value with the
 * pill content that describes it. The drag functions work from the value at the start of the
 * gesture and the total movement since then, so repeated calls do not add up rounding errors.
 */
#include "playback/player/screen/gesture_math.h"

#include "core/base/digits.h"
#include "playback/player/engine/player_screen_rules.h"

#include <algorithm>
#include <cmath>

QString dragModeName(DragMode mode)
{
    switch (mode) {
    case DragMode::none: return QStringLiteral("_Drag.none");
    case DragMode::seek: return QStringLiteral("_Drag.seek");
    case DragMode::volume: return QStringLiteral("_Drag.volume");
    case DragMode::brightness: return QStringLiteral("_Drag.brightness");
    case DragMode::zoom: return QStringLiteral("_Drag.zoom");
    }
    return {};
}

// The order of the tests matters: two pointers mean zoom however small the movement. With one
// pointer, (10, 9) is about 13.5 px long and decides nothing, while (12, 9) is 15 px and seeks.
// Equal horizontal and vertical movement counts as vertical, and a start exactly in the middle
// gives volume.
DragMode gestureMode(double dx, double dy, double startX, double width, int pointers)
{
    if (pointers >= 2)
        return DragMode::zoom;
    if (std::hypot(dx, dy) < kDragDecisionPx)
        return DragMode::none;
    if (std::abs(dx) > std::abs(dy))
        return DragMode::seek;
    return startX >= width / 2 ? DragMode::volume : DragMode::brightness;
}

// From 60 s, a drag of 100 px on a 400 px layer is a quarter of the span, so the target is 90 s
// and the text shows +30. A duration of zero or less leaves 0 as the sole target.
SeekDragResult seekDrag(qint64 startMs, double dx, double width, qint64 durationMs)
{
    const double share = width > 0 ? dx / width : 0;
    const qint64 offsetUs = qint64(double(kSeekDragSpanMs) * 1000.0 * share);
    const qint64 startUs = startMs * 1000;
    const qint64 targetUs = std::clamp<qint64>(startUs + offsetUs, 0, std::max<qint64>(0, durationMs) * 1000);
    SeekDragResult r;
    r.targetMs = targetUs / 1000;
    // Taken after the clamp, so the text shows the real jump: dragging back 30 s from 10 s reads
    // 10, not 30.
    const qint64 diffUs = targetUs - startUs;
    r.feedback.icon = diffUs < 0 ? QStringLiteral("fast_rewind") : QStringLiteral("fast_forward");
    r.feedback.text = clockText(r.targetMs) + QStringLiteral("  (") + (diffUs < 0 ? QStringLiteral("−") : QStringLiteral("+")) +
                      formatPersianDigits(qint64(std::llabs(diffUs) / 1000000)) + QStringLiteral(" ثانیه)");
    return r;
}

GestureFeedbackValue volumeFeedback(double volume, bool muted)
{
    const double v = muted ? 0 : std::clamp(volume, 0.0, 1.0);
    return {v == 0 ? QStringLiteral("volume_off") : QStringLiteral("volume_up"), QStringLiteral("صدا"), v};
}

// y grows downwards, hence the subtraction. On a height of 500 the span is 400, so moving up 100
// px from 0.5 gives 0.75. A height of zero leaves the start value.
LevelDragResult volumeDrag(double startVolume, bool muted, double dy, double height)
{
    const double start = muted ? 0 : startVolume;
    const double span = height * kVerticalDragShare;
    const double v = std::clamp(start - (span > 0 ? dy / span : 0), 0.0, 1.0);
    LevelDragResult r;
    r.value = v;
    r.feedback = volumeFeedback(v, false);
    return r;
}

LevelDragResult brightnessDrag(double startBrightness, double dy, double height)
{
    const double span = height * kVerticalDragShare;
    // The floor of 0.15 keeps the picture from going fully dark. The pill's level is rescaled to
    // that range, so 0.575 shows a half-full bar.
    const double b = std::clamp(startBrightness - (span > 0 ? dy / span : 0), 0.15, 1.0);
    LevelDragResult r;
    r.value = b;
    r.feedback = {QStringLiteral("brightness_6"), QStringLiteral("روشنایی"), (b - 0.15) / 0.85};
    return r;
}

LevelDragResult pinchZoom(double startZoom, double scale)
{
    // The scale multiplies the zoom the pinch began with: 1.5 times 1.5 gives 2.25, shown as 225
    // per cent.
    const double z = std::clamp(startZoom * scale, 1.0, 3.0);
    LevelDragResult r;
    r.value = z;
    r.feedback = {QStringLiteral("zoom_in"), formatPersianDigits(int(std::lround(z * 100))) + QStringLiteral("٪"), -1};
    return r;
}
