#pragma once
// The transform graphics effect of the kit: opacity, scale about the centre
// and shift of the widget with all its children, drawn from a picture of
// them rendered for the paint. Widgets hold it only while they need it (a
// hovered button, a page in transition, a list item entering) and drop it at
// rest. Shadows are never drawn by an effect (see ShadowUnderlay): a widget
// with a glow inside another effect's picture would be drawn as a blur only.
// The widget's ShadowUnderlay follows the transform.
#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

class DecorationEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit DecorationEffect(QObject* parent = nullptr);

    void setOpacity(qreal opacity);
    void setScale(qreal scale);
    void setShift(QPointF shift);
    qreal opacity() const { return m_opacity; }
    qreal scale() const { return m_scale; }
    QPointF shift() const { return m_shift; }
    bool isIdentity() const;
    // While held, the widget's picture is taken once and drawn on every
    // frame until its size changes: for an entrance over moving content
    // whose own content stays as it is while it runs (the picture is made
    // again only when the hold ends and the effect goes).
    void setHoldsPicture(bool hold);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    // Repaints and moves the widget's shadow underlay with the transform.
    void changed();

    qreal m_opacity = 1;
    qreal m_scale = 1;
    QPointF m_shift;
    bool m_holds = false;
    QPixmap m_held;
    QPoint m_heldOffset;
    QRect m_heldBounds;
};

class QWidget;
// The widget's DecorationEffect, created on first use.
DecorationEffect* decorationOf(QWidget* widget);
// Removes the widget's DecorationEffect when it does nothing any more.
void dropDecorationIfIdle(QWidget* widget);
