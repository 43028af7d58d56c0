#pragma once
// A view's last picture, kept between repaints that change nothing (a page
// scrolling past it): the view paints into it only when told that something
// changed, and paints directly while an animation runs.
#include <QPixmap>
#include <functional>

class QPainter;
class QWidget;

class PaintCache
{
public:
    void invalidate() { m_dirty = true; }
    // Paints `draw` for `view` through the kept picture, or straight onto
    // `painter` when `live`.
    void paint(const QWidget* view, QPainter& painter, bool live, const std::function<void(QPainter&)>& draw);

private:
    QPixmap m_picture;
    bool m_dirty = true;
};
