#pragma once
// The entrance of a row's first items: items 0 to 7 fade in while rising 34
// px, 70 ms apart, over 600 ms; later items appear at once.
#include <QWidget>

inline constexpr int kRowEntranceMs = 600;
inline constexpr qreal kRowEntranceRise = 34;

// The view to place for item `index`: `view` wrapped in its entrance, or
// `view` itself from index 8 on or when `animate` is false (a rebuilt item).
QWidget* rowEntrance(int index, QWidget* view, bool animate = true);
