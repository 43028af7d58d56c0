#pragma once
// The constant dark shade laid over pictures behind text: a dim fill, a
// vignette, a fade to the page colour at the bottom and a faint red glow
// above the middle.
#include <QWidget>

class ShadeOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ShadeOverlay(QWidget* parent = nullptr);
    static void paintShade(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};
