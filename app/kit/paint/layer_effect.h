#pragma once
// Draws its widget, children included, from a picture of them that is made
// again only when one of them changes. For a still part of a window in front
// of something that keeps moving (the sign-in form over the poster wall):
// every frame of what lies behind repaints it, and copying one picture costs
// far less than painting each child again.
#include <QGraphicsEffect>
#include <QPixmap>

class LayerEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit LayerEffect(QObject* parent = nullptr);

    // How many times the picture has been made (for tests and benchmarks).
    int pictureCount() const { return m_pictures; }

protected:
    void draw(QPainter* painter) override;

private:
    QPixmap m_picture;
    QPoint m_offset;
    int m_pictures = 0;
};
