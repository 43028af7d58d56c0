#pragma once
// Fades the first pixels of a widget at the reading direction's start edge
// to transparent (a strip that runs out under its neighbour).
#include <QGraphicsEffect>

class FadeStartEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    FadeStartEffect(qreal fadeWidth, Qt::LayoutDirection direction, QObject* parent = nullptr);
    void setDirection(Qt::LayoutDirection direction);

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_fadeWidth;
    Qt::LayoutDirection m_direction;
};
