/*
 * Finds marks by alpha alone, so their colour does not matter and a painted background counts as a
 * mark.
 */
#include "support/ink.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

QRect inkBox(const QImage& picture, int alpha)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > alpha)
                box |= QRect(x, y, 1, 1);
    return box;
}

qreal inkMiddleY(QWidget* view, const QWidget* in)
{
    const QImage picture = view->grab().toImage();
    const qreal dpr = picture.devicePixelRatio();
    const QRect box = inkBox(picture);
    if (box.isEmpty())
        return -1;
    // The box is in device pixels: rows 10 to 29 at a ratio of 2 give 40 / 2 / 2 = 10 below the
    // view's top.
    return view->mapTo(in, QPoint(0, 0)).y() + (box.top() + box.bottom() + 1) / 2.0 / dpr;
}
