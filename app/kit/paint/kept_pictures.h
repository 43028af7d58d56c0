#pragma once
// Pictures that cost a paint to make and that the next view of the same kind
// is likely to want again (a page's header backdrop at the window's size, its
// shades), kept by key across views and bounded by their pixels. A view holds
// its copy while it is shown; the kept one costs nothing more while it does.
#include <QPixmap>
#include <QString>
#include <functional>

// The picture for `key` at `size` (logical pixels) and `devicePixelRatio`:
// the kept one, or one painted now by `paint` (onto a transparent picture)
// and kept.
QPixmap keptPicture(const QString& key, const QSize& size, qreal devicePixelRatio,
                    const std::function<void(QPainter&)>& paint);
