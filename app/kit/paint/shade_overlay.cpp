/*
 * Paints a fixed stack of translucent layers over a rectangle, each blended over the ones before
 * it, so their order sets the final colour. paintShade can be called on any painter; the widget
 * only calls it for its own box and lets mouse events through to what lies below.
 */
#include "kit/paint/shade_overlay.h"
#include "kit/tokens/tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace {
QColor blackAlpha(int alpha) { return QColor(0, 0, 0, alpha); }
QColor redAlpha(int alpha)
{
    QColor c = Palette::brandRed;
    c.setAlpha(alpha);
    return c;
}

// A radial gradient whose centre (in -1..1 of the box) and radius (relative to
// the box's shorter side, as alignment-based gradients measure it) follow the box.
QRadialGradient boxRadial(const QRectF& rect, QPointF centre, qreal radius)
{
    // A centre of (0, -0.3) in a box 100 high lies 15 above the middle.
    const QPointF c(rect.center().x() + centre.x() * rect.width() / 2, rect.center().y() + centre.y() * rect.height() / 2);
    return QRadialGradient(c, radius * qMin(rect.width(), rect.height()));
}
} // namespace

ShadeOverlay::ShadeOverlay(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShadeOverlay::paintShade(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, blackAlpha(158));

    QRadialGradient vignette = boxRadial(rect, QPointF(0, 0), 1);
    // The radius is the whole shorter side, so in a square box the middle of an edge is only
    // halfway along the ramp, at an alpha of about 140.
    vignette.setColorAt(0, blackAlpha(51));
    vignette.setColorAt(1, blackAlpha(230));
    painter.fillRect(rect, vignette);

    QLinearGradient fade(rect.topLeft(), rect.bottomLeft());
    fade.setColorAt(0, blackAlpha(179));
    fade.setColorAt(0.4, QColor(0, 0, 0, 0));
    fade.setColorAt(1, Palette::background);
    painter.fillRect(rect, fade);

    QRadialGradient glow = boxRadial(rect, QPointF(0, -0.3), 0.8);
    glow.setColorAt(0, redAlpha(38));
    glow.setColorAt(1, redAlpha(0));
    painter.fillRect(rect, glow);
    painter.restore();
}

void ShadeOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintShade(painter, QRectF(rect()));
}
