#pragma once
// A view's last picture, kept between repaints that change nothing (a page
// scrolling past it): the view paints into it only when told that something
// changed, and paints directly while an animation runs. The picture is let go
// while the view is hidden and painted again when it is next shown.
#include <QPixmap>
#include <functional>
#include <memory>

class HiddenRelease;
class QPainter;
class QWidget;

class PaintCache
{
public:
    PaintCache();
    ~PaintCache();
    PaintCache(const PaintCache&) = delete;
    PaintCache& operator=(const PaintCache&) = delete;

    void invalidate() { m_dirty = true; }
    // Paints `draw` for `view` through the kept picture, or straight onto
    // `painter` when `live`.
    void paint(const QWidget* view, QPainter& painter, bool live, const std::function<void(QPainter&)>& draw);
    bool holdsPicture() const { return !m_picture.isNull(); }

    // Every cache draws its picture afresh at its next paint (whoever reads
    // what is painted, such as the recording of painted texts, sees it drawn).
    static void redrawAll();
    // The view whose kept picture is being drawn, while one is; else null.
    static const QWidget* viewBeingDrawn();

private:
    QPixmap m_picture;
    bool m_dirty = true;
    int m_round = 0;
    std::unique_ptr<HiddenRelease> m_release;
};
