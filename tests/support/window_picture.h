#pragma once
// What a shown window looks like: on X11 (the xcb platform) the X server's
// picture of it, as the user sees it; elsewhere the widgets' own rendering.
// Both in the window's logical pixels.
#include <QImage>

class QWidget;

bool onX11();
QImage windowPicture(QWidget* window);
