#pragma once
// Tab in the visual reading order: the tab stops of a bar or a menu are
// chained from the top row down and, in each row, from the start edge (the
// right under right-to-left), whatever order they were made in.
#include <QList>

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
