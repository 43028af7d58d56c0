#pragma once
// What lies behind a widget: the window's content under its box, painted
// without the widget itself and without anything stacked above it. Frosted
// layers (the blur layer, the dialog barrier, the top bars) blur it.
#include <QImage>
#include <QRect>

class QPainter;
class QWidget;

namespace Backdrop {
// Renders what lies behind `self` inside `localRect` (in self's coordinates)
// into an image `scale` times its size (scale <= 1 renders at reduced resolution).
QImage capture(const QWidget* self, const QRect& localRect, qreal scale = 1.0);

// Paints the area `target` of `self` with what lies behind it blurred by `sigma`;
// `clip` limits the work to the part that needs painting (for example the
// paint event's region). Nested frosted layers inside a capture paint nothing.
void paintBlurred(QPainter& painter, const QWidget* self, const QRect& target, qreal sigma, const QRect& clip);

// True while a capture is painting the widgets behind a frosted layer.
bool isCapturing();
} // namespace Backdrop
