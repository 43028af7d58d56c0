/*
 * Pictures a window once its pending events have run.
 */
#include "support/window_picture.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage windowPicture(QWidget* window)
{
    QApplication::processEvents();
    const QImage picture = onX11() ? window->screen()->grabWindow(window->winId()).toImage() : window->grab().toImage();
    // At a pixel ratio of 2, an 800-wide window grabbed at 1600 returns to 800.
    return picture.scaled(window->size()).convertToFormat(QImage::Format_RGB32);
}
