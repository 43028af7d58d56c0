#pragma once
// The one graphics effect of the kit: shadows of rounded shapes drawn outside
// the widget's box, and a transform (opacity, scale about the centre, shift)
// of the widget with all its children. Without a transform the widget paints
// directly; with one it is drawn from a picture rendered for the paint.
// Widgets hold it while they need it (a hovered button, a page in
// transition, a list item entering) and drop it at rest.
#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>
#include <QRectF>
#include <vector>

struct BoxShadow
{
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    bool operator==(const BoxShadow&) const = default;
};

class DecorationEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit DecorationEffect(QObject* parent = nullptr);

    // Shadows of the rounded rectangle `shape` (in the widget's coordinates).
    void setShadows(const QRectF& shape, qreal radius, std::vector<BoxShadow> shadows);
    void clearShadows();
    bool hasShadows() const { return !m_shadows.empty(); }

    void setOpacity(qreal opacity);
    void setScale(qreal scale);
    void setShift(QPointF shift);
    qreal opacity() const { return m_opacity; }
    qreal scale() const { return m_scale; }
    QPointF shift() const { return m_shift; }
    bool isIdentity() const;

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    QRectF m_shape;
    qreal m_radius = 0;
    std::vector<BoxShadow> m_shadows;
    qreal m_opacity = 1;
    qreal m_scale = 1;
    QPointF m_shift;
};

class QWidget;
// The widget's DecorationEffect, created on first use.
DecorationEffect* decorationOf(QWidget* widget);
// Removes the widget's DecorationEffect when it does nothing any more.
void dropDecorationIfIdle(QWidget* widget);
