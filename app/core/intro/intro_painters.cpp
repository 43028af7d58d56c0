/*
 * Paints the intro from a layout and a time. IntroPainter::paint calls the stage effects in a
 * fixed stacking order; an effect turns the time into its own progress from 0 to 1 through
 * intervalCurve, draws nothing outside its time span, and leaves the painter's state as it found
 * it. The effects keep no state between calls, so a frame follows from its arguments alone. The
 * mascot is painted separately: IntroMascotParts::build can blur its two soft layers in advance,
 * and IntroGlowPainter draws those when they fit the requested side or blurs afresh when they do
 * not.
 */
#include "core/intro/intro_painters.h"
#include "core/intro/intro_blur.h"
#include "core/intro/intro_curves.h"
#include "kit/tokens/tokens.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr qreal kPi = std::numbers::pi;
// Below the default layer sigma, so the sparks' glow gets a coarser and cheaper layer.
constexpr qreal kSparkLayerSigma = 0.8;

// Keeps the colour and drops only the alpha, so a gradient fades out without turning towards
// another hue.
QColor clearOf(const QColor& c) { return withAlpha(c, 0); }

qreal degrees(qreal radians) { return radians * 180 / kPi; }

// Takes a brush rather than a colour, so that the same helper serves plain strokes and gradient
// ones.
QPen roundPen(const QBrush& brush, qreal width)
{
    QPen pen(brush, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// An open arc around `center` from screen angle `start` (radians, clockwise
// on screen) sweeping `sweep` radians clockwise.
QPainterPath arcPath(QPointF center, qreal radius, qreal start, qreal sweep)
{
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Qt measures arc angles counter-clockwise in degrees, hence the minus signs: a screen angle
    // of pi / 2, straight down, becomes -90.
    path.arcMoveTo(box, -degrees(start));
    path.arcTo(box, -degrees(start), -degrees(sweep));
    return path;
}

// A sweep gradient around `center` that is transparent at screen angle
// `start`, reaches `color` at start + sweep (clockwise) and keeps its end
// colours beyond the sweep, the wrap-around lying in the middle of the gap.
QConicalGradient sweepGradient(QPointF center, qreal start, qreal sweep, const QColor& color)
{
    // Needs a sweep below a full turn. The gap is split in two halves so that round caps, which
    // stick out past both ends of the arc, still get the end colours instead of the wrap-around.
    const qreal gap = 2 * kPi - sweep;
    // Qt's conical gradient runs counter-clockwise on screen from its angle.
    QConicalGradient g(center, -degrees(start + sweep + gap / 2));
    // Stops run backwards from the middle of the gap: solid colour up to the arc's head, then a
    // fade down to its start. A sweep of pi gives full = 0.25 and clear = 0.75.
    const qreal full = (gap / 2) / (2 * kPi);
    const qreal clear = (sweep + gap / 2) / (2 * kPi);
    g.setStops({{0, color}, {full, color}, {clear, clearOf(color)}, {1, clearOf(color)}});
    return g;
}
} // namespace

QPainterPath introMascotBody(qreal g)
{
    // Coordinates are fractions of the side: x = 0.70 at g = 260 lands at 182.
    const auto P = [g](qreal x, qreal y) { return QPointF(x * g, y * g); };
    QPainterPath path;
    path.moveTo(P(0.70, 0.30));
    path.cubicTo(P(0.80, 0.42), P(0.72, 0.66), P(0.50, 0.76));
    path.cubicTo(P(0.38, 0.81), P(0.24, 0.82), P(0.12, 0.74));
    path.quadTo(P(0.10, 0.725), P(0.135, 0.722));
    path.cubicTo(P(0.30, 0.72), P(0.46, 0.62), P(0.53, 0.44));
    path.cubicTo(P(0.55, 0.38), P(0.57, 0.32), P(0.60, 0.29));
    path.quadTo(P(0.65, 0.25), P(0.70, 0.30));
    path.closeSubpath();
    return path;
}

namespace {
QPainterPath mascotShine(qreal g)
{
    QPainterPath shine;
    shine.moveTo(0.66 * g, 0.36 * g);
    shine.cubicTo(QPointF(0.68, 0.48) * g, QPointF(0.60, 0.61) * g, QPointF(0.44, 0.70) * g);
    return shine;
}

// Fractions of the mascot's side, used both for the prepared layers and for direct painting, so
// that the two ways give matching pictures.
constexpr qreal kShineWidth = 0.022;
constexpr qreal kShineSigma = 0.006;
constexpr qreal kSilhouetteSigma = 0.05;

QRectF shineBounds(const QPainterPath& shine, qreal g)
{
    // A path's bounding box ignores the pen. Without half the stroke's width on each side, 2.86 at
    // g = 260, the blurred layer could cut off the outer edge of the shine.
    const qreal margin = kShineWidth / 2 * g;
    return shine.boundingRect().adjusted(-margin, -margin, margin, margin);
}

void strokeShine(QPainter& p, const QPainterPath& shine, qreal g)
{
    p.strokePath(shine, roundPen(whiteAt(0.5), kShineWidth * g));
}
} // namespace

IntroMascotParts IntroMascotParts::build(qreal side, qreal deviceScale)
{
    IntroMascotParts parts;
    parts.side = side;
    parts.deviceScale = deviceScale;
    const QPainterPath body = introMascotBody(side);
    // Rendered at full opacity, because the glow's strength changes while the layer stays the
    // same; paint applies it when drawing. With side 260 the sigma is 13, so at device scale 1 the
    // layer shrinks to about 0.115 of full resolution.
    parts.silhouette = introBlurredLayer(body.boundingRect(), kSilhouetteSigma * side, kSilhouetteSigma * side,
                                         deviceScale, [&](QPainter& p) { p.fillPath(body, Palette::brandRedLight); },
                                         &parts.silhouetteArea);
    const QPainterPath shine = mascotShine(side);
    parts.shine = introBlurredLayer(shineBounds(shine, side), kShineSigma * side, kShineSigma * side, deviceScale,
                                    [&](QPainter& p) { strokeShine(p, shine, side); }, &parts.shineArea);
    return parts;
}

void IntroGlowPainter::paint(QPainter& painter, qreal g, const IntroMascotParts* parts) const
{
    const qreal glow = std::clamp<qreal>(m_glow, 0, 1);
    const auto P = [g](qreal x, qreal y) { return QPointF(x * g, y * g); };
    const QPainterPath body = introMascotBody(g);
    // The sides must be exactly equal, since the stored areas are in the coordinates of the side
    // they were built for. With no parts, another side or a null silhouette, both soft layers are
    // blurred on the spot.
    const bool prepared = parts && parts->side == g && !parts->silhouette.isNull();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Glow around the body (a blur is linear, so the blurred silhouette at
    // full opacity laid down at the glow's opacity is the same picture).
    const qreal glowOpacity = 0.4 * glow + 0.45;
    // The opacity runs from 0.45 at glow 0 to 0.85 at glow 1. It multiplies the painter's own
    // opacity, so a fade set by the caller still holds.
    if (prepared) {
        painter.save();
        painter.setOpacity(painter.opacity() * glowOpacity);
        painter.drawImage(parts->silhouetteArea, parts->silhouette);
        painter.restore();
    } else {
        paintIntroBlurred(painter, body.boundingRect(), kSilhouetteSigma * g, kSilhouetteSigma * g, [&](QPainter& p) {
            p.fillPath(body, withAlpha(Palette::brandRedLight, glowOpacity));
        });
    }

    // Body.
    QLinearGradient fill(P(0.80, 0.25), P(0.10, 0.82));
    // Only the two end colours shift with the glow; the middle stop stays put.
    fill.setStops({{0, lerpColor(IntroColor::coral, IntroColor::lightRedWarm, glow)},
                   {0.5, Palette::brandRed},
                   {1, lerpColor(IntroColor::darkRed, Palette::brandRed, glow)}});
    painter.fillPath(body, fill);

    // Shine.
    if (prepared) {
        painter.drawImage(parts->shineArea, parts->shine);
    } else {
        const QPainterPath shine = mascotShine(g);
        paintIntroBlurred(painter, shineBounds(shine, g), kShineSigma * g, kShineSigma * g,
                          [&](QPainter& p) { strokeShine(p, shine, g); });
    }

    // Cap and stem fade out as the glow rises, with alpha 0.75 at glow 0.25, and are skipped once
    // they would be invisible. They come after the body so that they cover its top.
    if (glow < 1) {
        // Cap.
        QPainterPath cap;
        cap.moveTo(P(0.57, 0.31));
        cap.quadTo(P(0.60, 0.24), P(0.66, 0.245));
        cap.quadTo(P(0.72, 0.25), P(0.74, 0.32));
        cap.quadTo(P(0.70, 0.29), P(0.665, 0.30));
        cap.quadTo(P(0.62, 0.30), P(0.57, 0.31));
        cap.closeSubpath();
        painter.fillPath(cap, withAlpha(IntroColor::capGreen, 1 - glow));

        // Stem.
        QPainterPath stem;
        stem.moveTo(P(0.655, 0.25));
        stem.cubicTo(P(0.65, 0.18), P(0.68, 0.13), P(0.74, 0.11));
        painter.strokePath(stem, roundPen(withAlpha(IntroColor::stemGreen, 1 - glow), 0.035 * g));
    }
    painter.restore();
}

void paintIntroFlash(QPainter& painter, const IntroLayout& layout, qreal t)
{
    const qreal f = intervalCurve(t, 0.06, 0.42);
    // At both ends the sine below is 0, so there is nothing to draw; the strict test also skips
    // the time before and after the flash.
    if (!(f > 0 && f < 1))
        return;
    // Rises and falls once over the flash. At t = 0.24, f is 0.5 and s is 1, and the radius below
    // is 0.325 of the mascot's size, or 84.5 for 260.
    const qreal s = std::sin(kPi * f);
    const QPointF anchor = burstAnchor(layout);
    const qreal radius = layout.mascotSize * (0.15 + 0.35 * f);
    QRadialGradient fill(anchor, radius);
    fill.setStops({{0, withAlpha(IntroColor::paleGold, 0.9 * s)},
                   {0.35, withAlpha(IntroColor::orange, 0.55 * s)},
                   {1, clearOf(IntroColor::orange)}});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Adds light to what is already there instead of covering it.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(anchor, radius, radius);
    painter.restore();
}

void paintIntroOrbit(QPainter& painter, const IntroLayout& layout, qreal t)
{
    const qreal a = intervalCurve(t, 0.42, 1.18);
    if (!(a > 0 && a < 1))
        return;
    const qreal s = std::sin(kPi * a);
    const qreal m = layout.mascotSize;
    const qreal R = m * (0.56 + 0.1 * introCurveValue(IntroCurve::easeOut, a));
    const QPointF c = layout.center;
    const QColor red = Palette::brandRedLight;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arcs[2];
    qreal starts[2], sweeps[2];
    for (int j = 0; j < 2; ++j) {
        // The two arcs lie half a turn apart and both advance by 1.1 pi over the effect. Their
        // length swells from 1 to 1.7 radians at mid-time and shrinks back, well below the full
        // turn that sweepGradient must not reach.
        starts[j] = j * kPi - 0.8 * kPi + 1.1 * kPi * a;
        sweeps[j] = 1 + 0.7 * s;
        arcs[j] = arcPath(c, R, starts[j], sweeps[j]);
    }

    // The soft glow of both arcs in one layer.
    const QRectF glowBounds = (arcs[0].boundingRect() | arcs[1].boundingRect()).adjusted(-3.5, -3.5, 3.5, 3.5);
    // The bounds were grown by 3.5, half of this 7 px pen, so the stroke's width fits in the
    // layer. Sharing one layer saves a second blur.
    paintIntroBlurred(painter, glowBounds, 6, 6, [&](QPainter& p) {
        const QPen pen(withAlpha(red, 0.45 * s), 7);
        for (const QPainterPath& arc : arcs)
            p.strokePath(arc, pen);
    });

    for (int j = 0; j < 2; ++j) {
        painter.strokePath(arcs[j], roundPen(sweepGradient(c, starts[j], sweeps[j], withAlpha(red, s)), 2.2));

        // The leading end of the arc, where the arrow is attached.
        const qreal psi = starts[j] + sweeps[j];
        const QPointF P = c + R * QPointF(std::cos(psi), std::sin(psi));
        // Mixes 0.8 of the outward direction with 0.6 of the clockwise tangent, which is again a
        // unit vector as 0.64 + 0.36 = 1. At psi = 0 it is (0.8, 0.6), right and down on screen.
        const QPointF D(0.8 * std::cos(psi) - 0.6 * std::sin(psi), 0.8 * std::sin(psi) + 0.6 * std::cos(psi));
        const QPointF N(-D.y(), D.x());
        // The shaft grows and shrinks with s, up to 41.6 for a mascot of 260, while the barbs keep
        // their size and merely fade.
        const QPointF Q = P + 0.16 * m * s * D;
        QPainterPath arrow;
        arrow.moveTo(P);
        arrow.lineTo(Q);
        arrow.moveTo(Q - 0.05 * m * D + 0.03 * m * N);
        arrow.lineTo(Q);
        arrow.lineTo(Q - 0.05 * m * D - 0.03 * m * N);
        painter.strokePath(arrow, roundPen(withAlpha(red, s), 2.2));
    }
    painter.restore();
}

QPointF introParticlePosition(const IntroLayout& layout, const IntroParticle& particle, qreal age)
{
    const qreal m = layout.mascotSize;
    const QPointF dir(std::cos(particle.angle), std::sin(particle.angle));
    const QPointF origin = particle.fromRing ? layout.center + 0.45 * m * dir : burstAnchor(layout);
    // The speed falls evenly to zero at age = life, where the distance is speed * m * life / 2.
    // With speed 1, m = 260 and life 1 that is 130, and the fall added below is 91. The life must
    // not be 0.
    const qreal travel = particle.speed * m * (age - age * age / (2 * particle.life));
    return origin + dir * travel + QPointF(0, 0.35 * m * age * age);
}

void paintIntroParticles(QPainter& painter, const IntroLayout& layout, qreal t, const QList<IntroParticle>& particles)
{
    struct Streak
    {
        QLineF line;
        qreal k;
        qreal width;
    };
    QList<Streak> streaks;
    QRectF bounds;
    for (const IntroParticle& particle : particles) {
        const qreal x = t - particle.delay;
        // Skips particles not yet started or already spent, and with them a life of 0 or less, so
        // the divisions by life that follow are sound.
        if (!(x > 0 && x < particle.life))
            continue;
        // The tail is where the particle was 0.06 earlier. Holding that age at 0 lets a new streak
        // grow out of its origin instead of starting behind it.
        const QLineF line(introParticlePosition(layout, particle, std::max<qreal>(x - 0.06, 0)),
                          introParticlePosition(layout, particle, x));
        const qreal k = x / particle.life;
        streaks.append({line, k, particle.width});
        // Half the width of the glow pen below, which is 2.6 times the streak's.
        const qreal half = 1.3 * particle.width;
        // Normalized first, because a streak going left or up gives a negative size, which the
        // margin would otherwise shrink. The margin also gives a level streak some height.
        bounds |= QRectF(line.p1(), line.p2()).normalized().adjusted(-half, -half, half, half);
    }
    if (streaks.isEmpty())
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The orange glows of all streaks, blurred together (on a coarse layer:
    // they are soft and spread over much of the stage) and added.
    paintIntroBlurred(
        painter, bounds, 2.5, 2.5,
        [&](QPainter& p) {
            // Inside the layer too, so that glows add up where streaks cross. With sigma 2.5 and a
            // limit of 0.8, the layer has 0.32 pixels per unit at device scale 1 or more.
            p.setCompositionMode(QPainter::CompositionMode_Plus);
            for (const Streak& s : streaks) {
                p.setPen(roundPen(withAlpha(IntroColor::orange, 0.35 * (1 - s.k)), 2.6 * s.width));
                p.drawLine(s.line);
            }
        },
        QPainter::CompositionMode_Plus, 1, kSparkLayerSigma);
    // Has to be set here: paintIntroBlurred restores the painter, so the mode it was given does
    // not carry over to the sharp cores.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Streak& s : streaks) {
        painter.setPen(roundPen(withAlpha(lerpColor(IntroColor::paleGold, IntroColor::orange, s.k), 1 - s.k), s.width));
        painter.drawLine(s.line);
    }
    painter.restore();
}

void paintIntroPlayMark(QPainter& painter, const IntroLayout& layout, qreal t)
{
    // Fade-in times fade-out: fully opaque from 0.8 to 0.98, and 0.5 at t = 1.065, halfway through
    // the fade-out.
    const qreal l = intervalCurve(t, 0.55, 0.8, IntroCurve::easeOut) * (1 - intervalCurve(t, 0.98, 1.15));
    if (l <= 0)
        return;
    const qreal g = intervalCurve(t, 0.7, 1.0, IntroCurve::easeInOutCubic);
    const qreal o = 1.2 * layout.mascotSize;
    // The triangle starts at the centre and drifts right and slightly down while growing from 0.8
    // to full size. For a mascot of 260, o is 312 and the final shift about (29.3, 9.7).
    const QPointF c = layout.center + g * QPointF(0.094 * o, 0.031 * o);
    const qreal k = 0.8 + 0.2 * g;
    const qreal hw = 0.1405 * o * k;
    const qreal hh = 0.158 * o * k;
    QPainterPath triangle;
    triangle.moveTo(c.x() - hw, c.y() - hh);
    triangle.lineTo(c.x() + hw, c.y());
    triangle.lineTo(c.x() - hw, c.y() + hh);
    triangle.closeSubpath();
    const QColor color = lerpColor(IntroColor::pink, Palette::brandRed, g);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintIntroBlurred(painter, triangle.boundingRect(), 0.06 * o, 0.06 * o,
                      [&](QPainter& p) { p.fillPath(triangle, withAlpha(Palette::brandRedLight, 0.6 * l)); });
    painter.fillPath(triangle, withAlpha(color, l));
    // The round joins soften the three corners, and the stroke widens the shape by half its width
    // on each side.
    painter.strokePath(triangle, roundPen(withAlpha(color, l), 0.035 * o));
    painter.restore();
}

void paintIntroStreaks(QPainter& painter, const IntroLayout& layout, qreal t)
{
    const qreal a = intervalCurve(t, 1.45, 2.15, IntroCurve::easeOutCubic);
    if (!(a > 0 && a < 1))
        return;
    const qreal s = std::sin(kPi * a);
    const QRectF& r = layout.lettersRect;
    const qreal L = r.left();
    const qreal Wl = r.width();
    struct Lane
    {
        qreal y, from, to;
    };
    // The first lane ends just short of the letters, the second runs beneath them. With L = 200
    // and Wl = 600 the heads go from 20 to 188 and from 320 to 572, with tails of 120.
    const Lane lanes[2] = {
        {r.center().y(), L - 0.3 * Wl, L - 0.02 * Wl},
        {r.bottom() + 0.04 * r.height(), L + 0.2 * Wl, L + 0.62 * Wl},
    };
    const QColor red = withAlpha(Palette::brandRed, s);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Lane& lane : lanes) {
        const qreal head = lane.from + (lane.to - lane.from) * a;
        const QPointF tail(head - 0.2 * Wl, lane.y);
        const QPointF tip(head, lane.y);
        QLinearGradient shade(tail, tip);
        shade.setStops({{0, clearOf(Palette::brandRed)}, {1, red}});
        painter.setPen(roundPen(shade, 2));
        painter.drawLine(tail, tip);
        // The arrowhead has a fixed size in logical pixels, unlike the lanes, which follow the
        // wordmark's width.
        const QPointF chevron[3] = {{head - 7, lane.y - 5}, tip, {head - 7, lane.y + 5}};
        painter.setPen(roundPen(red, 2));
        painter.drawPolyline(chevron, 3);
    }
    painter.restore();
}

void paintIntroLeafTrail(QPainter& painter, const IntroLayout& layout, qreal t)
{
    const qreal f = intervalCurve(t, 1.98, 2.42, IntroCurve::easeInOutCubic);
    const qreal e = intervalCurve(t, 2.42, 2.75);
    if (!(f > 0 && e < 1))
        return;
    // The trail covers at most the last 0.55 of the path behind the leaf: 0.25 to 0.8 when f is
    // 0.8. After landing f stays 1, so the stretch from 0.45 to 1 stands still while e fades it.
    const qreal g = std::max<qreal>(f - 0.55, 0);
    QPolygonF points;
    points.reserve(19);
    for (int j = 0; j <= 18; ++j)
        points.append(introBezierPoint(layout, g + (f - g) * j / 18.0));
    const QPointF from = introBezierPoint(layout, g);
    const QPointF to = introBezierPoint(layout, f);
    const qreal left = std::min(from.x(), to.x());
    const qreal right = std::max(from.x(), to.x());
    // The flight moves steadily to the right, so a plain horizontal gradient puts the clear end at
    // the tail and the strong end at the head.
    QLinearGradient shade(QPointF(left, 0), QPointF(right, 0));
    shade.setStops({{0, clearOf(Palette::brandRed)}, {1, withAlpha(Palette::brandRed, 0.9 * (1 - e))}});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen = roundPen(shade, 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points);
    painter.restore();
}

void paintIntroSparkle(QPainter& painter, const IntroLayout& layout, qreal t)
{
    const qreal f = intervalCurve(t, 2.4, 2.85);
    if (!(f > 0 && f < 1))
        return;
    const qreal s = std::sin(kPi * f);
    const QRectF& leaf = layout.leafRect;
    const qreal Wl = leaf.width();
    const qreal Hl = leaf.height();
    const QPointF c(leaf.right() + 0.5 * Wl, leaf.top() - 0.2 * Hl);
    const qreal arm = Wl * (0.35 + 0.25 * s);
    QPainterPath star;
    star.moveTo(c.x(), c.y() - arm);
    // Using the centre as control point bends the sides inwards, which gives the four sharp tips;
    // the side arms are 0.6 of the upright ones.
    star.quadTo(c, QPointF(c.x() + 0.6 * arm, c.y()));
    star.quadTo(c, QPointF(c.x(), c.y() + arm));
    star.quadTo(c, QPointF(c.x() - 0.6 * arm, c.y()));
    star.quadTo(c, QPointF(c.x(), c.y() - arm));
    star.closeSubpath();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.fillPath(star, withAlpha(lerpColor(IntroColor::paleGold, Palette::brandRedLight, 0.4), s));
    const qreal r = Wl * (0.6 + 0.6 * f);
    const qreal length = 0.35 * Wl * s;
    painter.setPen(roundPen(withAlpha(IntroColor::orange, s), 1.6));
    for (int j = 0; j <= 5; ++j) {
        // Six rays from -pi to 0 in steps of 36 degrees. As y grows downwards, they fan out over
        // the upper half, from left to right.
        const qreal angle = -kPi + j * kPi / 5;
        const QPointF dir(std::cos(angle), std::sin(angle));
        painter.drawLine(leaf.center() + r * dir, leaf.center() + (r + length) * dir);
    }
    painter.restore();
}

void paintIntroLoadingBar(QPainter& painter, const IntroLayout& layout, qreal t)
{
    const qreal l = intervalCurve(t, 2.45, 2.75, IntroCurve::easeOut);
    if (l <= 0)
        return;
    // Repeats every 0.9: at t = 2.9 the phase is 0.5.
    const qreal ph = std::fmod(std::max<qreal>(t - 2.45, 0) / 0.9, 1.0);
    const qreal cx = layout.barCenter.x();
    const qreal cy = layout.barCenter.y();
    const qreal W = layout.barWidth;
    const qreal x0 = cx - W / 2;
    // The bar takes the left 0.55 of the width and leaves the rest to the dots: 82.5 of 150.
    const QRectF bar(QPointF(x0, cy - 2.5), QPointF(x0 + 0.55 * W, cy + 2.5));
    constexpr qreal radius = 2.5;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF grown = bar.adjusted(-2, -2, 2, 2);
    paintIntroBlurred(painter, grown, 5, 5, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Palette::brandRedLight, 0.5 * l));
        p.drawRoundedRect(grown, radius + 2, radius + 2);
    });

    QLinearGradient light(bar.topLeft(), bar.topRight());
    const QColor base = withAlpha(Palette::brandRed, l);
    // The highlight travels along the bar with the phase. Clamping keeps the stops within 0..1 and
    // in rising order: phase 0.1 gives 0, 0.1 and 0.35.
    light.setStops({{std::clamp<qreal>(ph - 0.25, 0, 1), base},
                    {ph, withAlpha(IntroColor::lightRed, l)},
                    {std::clamp<qreal>(ph + 0.25, 0, 1), base}});
    painter.setBrush(light);
    painter.drawRoundedRect(bar, radius, radius);

    for (int j = 0; j < 3; ++j) {
        // A is 0 when the phase meets the dot's own moment, 0.3, 0.5 or 0.7, and 1 from 0.25 away,
        // so the pulses end before the phase wraps. At phase 0.5 the middle dot has radius 3.2 and
        // the outer two 2.56.
        const qreal A = std::min<qreal>(4 * std::abs(ph - (0.3 + 0.2 * j)), 1);
        const QPointF dot(x0 + 0.55 * W + W * (0.13 + 0.15 * j), cy);
        const qreal dotRadius = 2.4 + 0.8 * (1 - A);
        painter.setBrush(withAlpha(Palette::brandRed, l * (0.3 + 0.7 * (1 - A))));
        painter.drawEllipse(dot, dotRadius, dotRadius);
    }
    painter.restore();
}

void IntroPainter::paint(QPainter& painter) const
{
    // Later calls paint over earlier ones, so this order is the stacking order.
    paintIntroFlash(painter, m_layout, m_t);
    paintIntroOrbit(painter, m_layout, m_t);
    paintIntroParticles(painter, m_layout, m_t, m_particles);
    paintIntroPlayMark(painter, m_layout, m_t);
    paintIntroStreaks(painter, m_layout, m_t);
    paintIntroLeafTrail(painter, m_layout, m_t);
    paintIntroSparkle(painter, m_layout, m_t);
    paintIntroLoadingBar(painter, m_layout, m_t);
}
