#pragma once
// The arithmetic of the player's gestures: which drag a movement becomes,
// and what a seek, volume, brightness drag or a pinch gives.
#include <QString>

enum class DragMode { none, seek, volume, brightness, zoom };
QString dragModeName(DragMode mode); // "_Drag.seek" ...

// Movements shorter than this (px) decide nothing.
constexpr double kDragDecisionPx = 14;
// A drag across the whole width seeks this far.
constexpr qint64 kSeekDragSpanMs = 120000;
// Vertical drags over this share of the height cover the whole range.
constexpr double kVerticalDragShare = 0.8;

// The mode a movement of (dx, dy) decides, started at startX of a layer
// `width` wide, with `pointers` down. none while the movement is too small.
DragMode gestureMode(double dx, double dy, double startX, double width, int pointers);

struct GestureFeedbackValue
{
    QString icon;
    QString text;
    double level = -1; // -1: none
};

struct SeekDragResult
{
    qint64 targetMs = 0;
    GestureFeedbackValue feedback;
};
// 120 s per layer width in whole microseconds, clamped to 0 .. duration.
SeekDragResult seekDrag(qint64 startMs, double dx, double width, qint64 durationMs);

struct LevelDragResult
{
    double value = 0;
    GestureFeedbackValue feedback;
};
// The pill of a volume level: muted counts as 0.
GestureFeedbackValue volumeFeedback(double volume, bool muted);
// Dragging up raises the volume; a muted start counts as 0.
LevelDragResult volumeDrag(double startVolume, bool muted, double dy, double height);
// Dragging up brightens; 0.15 .. 1, the pill's level (value - 0.15) / 0.85.
LevelDragResult brightnessDrag(double startBrightness, double dy, double height);
// Zoom 1 .. 3 and its text in per cent.
LevelDragResult pinchZoom(double startZoom, double scale);
