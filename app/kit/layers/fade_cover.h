#pragma once
// What the window showed when an opaque page began to fade in, laid over that
// page and fading out as it comes in. The page then paints straight to the
// window, and the pages it covers are not painted at all (the page's route is
// opaque), instead of the page being drawn into a picture and blended over a
// fresh paint of everything below it on every frame. For an opaque page the
// two give the same picture.
#include <QImage>
#include <QWidget>
#include <vector>

class FadeCover : public QWidget
{
public:
    // Covers `parent` with `picture`.
    FadeCover(QImage picture, QWidget* parent);

    // Draws `area` (in the cover's coordinates) anew from `layers`, bottom
    // first, each laid over the cover's box.
    void redraw(const std::vector<QWidget*>& layers, const QRect& area);

    // The cover's own opacity: 1 at the start, 0 once the page is in.
    void setCoverOpacity(qreal opacity);
    qreal coverOpacity() const { return m_opacity; }

    // What `widget` shows now: the window's last drawn pixels where the
    // window keeps them in memory, otherwise the widget drawn anew.
    static QImage shownPicture(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    qreal m_opacity = 1;
};
