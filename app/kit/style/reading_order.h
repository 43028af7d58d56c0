#pragma once
// Tab in the visual reading order: the tab stops of a bar or a menu are
// chained from the top row down and, in each row, from the start edge (the
// right under right-to-left), whatever order they were made in.
#include <QList>
#include <Qt>
#include <optional>

class QWidget;

// The widgets inside `container` that Tab stops at (shown, enabled, taking
// Tab focus), in reading order.
QList<QWidget*> tabStopsInReadingOrder(const QWidget* container);

// Chains the stops of `container` in reading order now and again whenever it
// is laid out anew (a control appears, the window changes width).
void keepTabOrderByReading(QWidget* container);

// Gives the focus to the first stop of `container` as Tab would (its focus
// ring shows); false when it has none.
bool focusFirstTabStop(QWidget* container);

// Where the keyboard focus is among the stops of `container` (its place in
// reading order); none when the focus is not on one of them.
std::optional<int> focusedTabStop(const QWidget* container);

// Gives the focus to the stop at `index` of `container`, or to its last stop
// when it has fewer; false when it has none. A view rebuilt in place puts
// the focus back where it was with these two.
bool focusTabStopAt(QWidget* container, int index, Qt::FocusReason reason = Qt::OtherFocusReason);
