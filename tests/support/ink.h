#pragma once
// Where a view's painted marks lie, read from its grabbed picture (a view
// without a background grabs onto transparency): for checks of what is drawn
// where, such as a text on its icon's line.
#include <QRect>

class QImage;
class QWidget;

// The box of the picture's pixels more opaque than `alpha`; empty when none.
QRect inkBox(const QImage& picture, int alpha = 100);
// The middle of `view`'s marks, up and down, in `in`'s coordinates (-1 when it draws nothing).
qreal inkMiddleY(QWidget* view, const QWidget* in);
