/*
 * Paints the mascot avatar in a fixed 100 by 100 design square that is scaled to the caller's box,
 * so the coordinates in the helpers are design units. The disc goes straight to the caller's
 * painter, the mascot goes to an off-screen image at device resolution, and that image is then
 * drawn over the disc, with the rim last. Inside the image the order of painting is the depth
 * order: stem, body, leaves, headphone band, face, hat. The small helpers set both pen and brush
 * on each call, so no step depends on what the one before it left in the painter.
 */
#include "kit/media/avatar_painter.h"
#include "kit/tokens/tokens.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

// A namespace-scope const is private to its file by default; the extern declaration in the header
// is what lets other files link to this one.
const QColor kAvatarInkColor{0x1A, 0x11, 0x14};

namespace {
// Colours of the mascot's own parts.
const QColor kStem{0x2A, 0x6E, 0x31};
const QColor kLeaf{0x3E, 0x9B, 0x47};
const QColor kHeadphone{0x26, 0x26, 0x2F};
const QColor kBlush{0xFF, 0x8F, 0xA3};
const QColor kWomanSmile{0x8E, 0x10, 0x20};
const QColor kLensTop{0x3A, 0x3A, 0x44};
const QColor kLensBottom{0x0E, 0x0E, 0x12};
const QColor kMustache{0x3B, 0x24, 0x17};
const QColor kTongue{0xFF, 0x6F, 0x7D};
const QColor kCap{0x1E, 0x1E, 0x26};
const QColor kVisor{0x15, 0x15, 0x1B};
const QColor kBeanieBase{0x2D, 0x2F, 0x3A};
const QColor kWool{0xF2, 0xF2, 0xF5};
const QColor kCrownTop{0xFF, 0xE2, 0x7A};
const QColor kCrownBottom{0xE0, 0xA1, 0x00};
const QColor kBow{0xFF, 0x5C, 0x8A};
const QColor kBowKnot{0xD9, 0x3A, 0x6A};

// The eyes mirror each other about x = 50. The glasses' bridges and side arms below use literal
// coordinates derived from these centres, so moving an eye means recomputing them.
constexpr QPointF kEyes[2] = {{40, 53}, {60, 53}};

QPen roundPen(const QColor& color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Flat caps end a line exactly at its end points, where round ones add half the pen width. The
// frames of the glasses rely on this to meet the lenses without bulging into them.
QPen buttPen(const QColor& color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void strokePath(QPainter& p, const QPainterPath& path, const QPen& pen)
{
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void fillPath(QPainter& p, const QPainterPath& path, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(path);
}

// Takes full width and height, while addEllipse wants radii, hence the halving.
QPainterPath oval(QPointF centre, qreal width, qreal height)
{
    QPainterPath path;
    path.addEllipse(centre, width / 2, height / 2);
    return path;
}

QPainterPath circle(QPointF centre, qreal radius) { return oval(centre, radius * 2, radius * 2); }

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

// A gradient laid over `rect` from its top edge to its bottom edge.
QLinearGradient verticalGradient(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    // The gradient is fixed in painter coordinates, not relative to the shape being filled, so
    // several shapes filled with it share one continuous shading.
    QLinearGradient g(rect.center().x(), rect.top(), rect.center().x(), rect.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Hats 1, 2 and 4 sit where the stem and leaves would be, so these are left out for them; the
// headphones (3) and the bow (5) leave the top of the head visible.
bool showsLeaves(int hat) { return hat == 0 || hat == 3 || hat == 5; }

// Runs clockwise from the top centre, down the right side to the tip near (47, 99) and back up the
// left. The last curve must return to (50, 27), or closeSubpath would add a straight edge.
QPainterPath bodyOutline()
{
    QPainterPath p(QPointF(50, 27));
    p.cubicTo(66, 25, 80, 33, 79, 51);
    p.cubicTo(78, 70, 67, 86, 47, 99);
    p.cubicTo(43, 101, 40, 99, 41, 96);
    p.cubicTo(28, 86, 20, 70, 21, 51);
    p.cubicTo(21, 34, 34, 27, 50, 27);
    p.closeSubpath();
    return p;
}

void paintBody(QPainter& p, const AvatarColors& c)
{
    const QPainterPath outline = bodyOutline();
    // The same outline moved down by 2 units and painted first, so that only a dark sliver of it
    // shows below the body.
    fillPath(p, outline.translated(0, 2), blackAt(0.35));
    // Radial fill over the body's box (21,27 to 79,99): centre at alignment
    // (-0.35, -0.45) of it, radius 0.95 of its shorter side.
    QRadialGradient fill(QPointF(39.85, 46.8), 55.1);
    // The centre follows from the alignment: (1 - 0.35) / 2 = 0.325 of the width 58 gives 21 +
    // 18.85 = 39.85, and 0.275 of the height 72 gives 27 + 19.8 = 46.8. The lightest spot is
    // therefore up and to the left, on the side of the highlight stroke.
    fill.setColorAt(0, c.light);
    fill.setColorAt(0.55, c.main);
    fill.setColorAt(1, lerpColor(c.main, Palette::black, 0.35));
    fill.setSpread(QGradient::PadSpread);
    fillPath(p, outline, fill);
    QPainterPath highlight(QPointF(29, 44));
    highlight.cubicTo(30, 37, 35, 33, 41, 32);
    strokePath(p, highlight, roundPen(whiteAt(0.45), 3.2));
}

// Starts at y = 29, just inside the body, whose top is at 27. It has to be painted before the body
// so that the body hides its rounded root.
void paintStem(QPainter& p)
{
    QPainterPath stem(QPointF(50, 29));
    stem.cubicTo(50, 22, 53, 16, 60, 13);
    strokePath(p, stem, roundPen(kStem, 4.6));
}

void paintLeafCrown(QPainter& p)
{
    QPainterPath leaf(QPointF(36, 31));
    leaf.cubicTo(40, 24, 46, 25, 50, 28);
    leaf.cubicTo(54, 24, 61, 24, 64, 31);
    leaf.cubicTo(59, 30, 55, 33, 50, 33);
    leaf.cubicTo(45, 33, 41, 30, 36, 31);
    leaf.closeSubpath();
    fillPath(p, leaf, kLeaf);
}

// The band peaks at y = 23 (0.25 x 50 + 0.75 x 14), above the body. Its ends at x = 19 and 81 are
// the middles of the ear cups, which paintHat later draws over them.
void paintHeadphoneBand(QPainter& p)
{
    QPainterPath band(QPointF(19, 50));
    band.cubicTo(17, 14, 83, 14, 81, 50);
    strokePath(p, band, roundPen(kHeadphone, 4));
}

// Builds the left half only; paintFace mirrors it. Both ends lie on x = 50, so the two halves join
// without a gap. Style 1 has a drooping tip at (34, 66), any other style a tip curled up to (31,
// 60).
QPainterPath mustacheHalf(int style)
{
    QPainterPath half(QPointF(50, 62));
    half.cubicTo(46, 59, 40, 59, 37, 62);
    if (style == 1) {
        half.cubicTo(35, 64, 33, 65, 34, 66);
        half.cubicTo(38, 68, 46, 67, 50, 65);
    } else {
        half.cubicTo(33, 65, 30, 63, 31, 60);
        half.cubicTo(34, 68, 46, 67, 50, 65);
    }
    half.closeSubpath();
    return half;
}

void paintFace(QPainter& p, const AvatarSpec& spec)
{
    // The height of the mouth. A mustache reaches down to about y = 67, so the mouth moves from 66
    // to 70 to stay below it.
    const qreal o = (spec.mustache == 1 || spec.mustache == 2) ? 70 : 66;

    if (spec.woman) {
        fillPath(p, oval(QPointF(32, 63), 9, 5), withAlpha(kBlush, 0.5));
        fillPath(p, oval(QPointF(68, 63), 9, 5), withAlpha(kBlush, 0.5));
    }

    // Sunglasses cover the eyes completely, so brows, eyes, lashes and even the wink are skipped
    // with them.
    if (spec.glasses != 2) {
        // The control point of the brow; the curve rises only half way to it. A woman's brow peaks
        // at (45 + 41.5) / 2 = 43.25, a man's at 44, so hers is more arched as well as thinner.
        const qreal g = spec.woman ? 41.5 : 43;
        const QPen browPen = roundPen(kAvatarInkColor, spec.woman ? 1.6 : 2.8);
        QPainterPath left(QPointF(34, 45));
        left.quadTo(39, g, 45, 45);
        QPainterPath right(QPointF(55, 45));
        right.quadTo(61, g, 66, 45);
        strokePath(p, left, browPen);
        strokePath(p, right, browPen);

        for (int i = 0; i < 2; ++i) {
            const qreal x = kEyes[i].x();
            const qreal y = kEyes[i].y();
            // The wink closes only the eye at x = 60, as an arc from y = 54 up to 51.75. The
            // continue also skips its lashes, so a winking woman has lashes on the open eye alone.
            if (spec.face == 2 && i == 1) {
                QPainterPath closed(QPointF(x - 4.5, y + 1));
                closed.quadTo(x, y - 3.5, x + 4.5, y + 1);
                strokePath(p, closed, roundPen(kAvatarInkColor, 2.2));
                continue;
            }
            QPainterPath white;
            white.addEllipse(QRectF(QPointF(x - 5, y - 5.75), QPointF(x + 5, y + 5.75)));
            fillPath(p, white, Palette::white);
            fillPath(p, circle(QPointF(x + 0.6, y + 1.2), 3.3), kAvatarInkColor);
            fillPath(p, circle(QPointF(x - 0.6, y - 0.4), 1.1), Palette::white);
            if (spec.woman) {
                // Turns the lashes outwards on both sides: the first one starts at 40 - 3.6 = 36.4
                // on the left eye and at 60 + 3.6 = 63.6 on the right.
                const qreal f = i == 0 ? -1 : 1;
                const QPen lashPen = roundPen(kAvatarInkColor, 1.4);
                strokePath(p, line(QPointF(x + 3.6 * f, y - 3.6), QPointF(x + 6.4 * f, y - 6.2)), lashPen);
                strokePath(p, line(QPointF(x + 4.8 * f, y - 1.4), QPointF(x + 8 * f, y - 2.8)), lashPen);
            }
        }
    }

    if (spec.glasses == 1) {
        const QPen frame = buttPen(kAvatarInkColor, 2.2);
        // Radius 8.2 puts the inner edges at 48.2 and 51.8 and the outer ones at 31.8 and 68.2,
        // exactly where the bridge and the side arms begin. The circles are stroked, not filled,
        // so the eyes stay visible.
        strokePath(p, circle(kEyes[0], 8.2), frame);
        strokePath(p, circle(kEyes[1], 8.2), frame);
        strokePath(p, line(QPointF(48.2, 53), QPointF(51.8, 53)), frame);
        strokePath(p, line(QPointF(31.8, 52), QPointF(22, 51)), frame);
        strokePath(p, line(QPointF(68.2, 52), QPointF(78, 51)), frame);
    } else if (spec.glasses == 2) {
        // One gradient spans both lenses, which keeps their shading level. The lenses are 17 wide,
        // so the bridge runs from 48.5 to 51.5.
        const QLinearGradient lensFill = verticalGradient(QRectF(QPointF(30, 46), QPointF(70, 60)), kLensTop, kLensBottom);
        for (const QPointF& eye : kEyes) {
            const qreal x = eye.x();
            const qreal y = eye.y();
            fillPath(p, roundedRect(QRectF(QPointF(x - 8.5, y - 5.5), QPointF(x + 8.5, y + 6.5)), 5), lensFill);
            strokePath(p, line(QPointF(x - 5, y - 3), QPointF(x - 1.5, y - 3)), roundPen(whiteAt(0.5), 1.3));
        }
        const QPen frame = buttPen(kLensBottom, 2.2);
        strokePath(p, line(QPointF(48.5, 51), QPointF(51.5, 51)), frame);
        strokePath(p, line(QPointF(31.5, 50), QPointF(22, 49)), frame);
        strokePath(p, line(QPointF(68.5, 50), QPointF(78, 49)), frame);
    }

    if (spec.mustache == 1 || spec.mustache == 2) {
        const QPainterPath half = mustacheHalf(spec.mustache);
        const QTransform mirror(-1, 0, 0, 1, 100, 0); // x becomes 100 - x
        fillPath(p, half, kMustache);
        fillPath(p, mirror.map(half), kMustache);
    }

    if (spec.face == 1) {
        // With o = 66 the mouth spans y = 65 to 75, while the tongue's ellipse spans 71 to 79; the
        // intersection keeps only its upper part.
        QPainterPath mouth(QPointF(41, o - 1));
        mouth.quadTo(50, o - 0.5, 59, o - 1);
        mouth.quadTo(57, o + 9, 50, o + 9);
        mouth.quadTo(43, o + 9, 41, o - 1);
        mouth.closeSubpath();
        fillPath(p, mouth, kAvatarInkColor);
        // The tongue, cut to the mouth's shape.
        fillPath(p, oval(QPointF(50, o + 9), 12, 8).intersected(mouth), kTongue);
    } else {
        // Faces 0 and 2 share this smile, since the wink changes only the eye. The curve dips 3
        // units, half way to its control point.
        QPainterPath smile(QPointF(43, o));
        smile.quadTo(50, o + 6, 57, o);
        strokePath(p, smile, roundPen(spec.woman ? kWomanSmile : kAvatarInkColor, 2.4));
    }
}

// Runs after the face so that hats lie over it. Hat 0 and unknown values draw nothing.
void paintHat(QPainter& p, const AvatarSpec& spec, const AvatarColors& c)
{
    switch (spec.hat) {
    case 1: {
        QPainterPath cap(QPointF(26, 38));
        cap.cubicTo(26, 20, 74, 20, 74, 38);
        cap.closeSubpath();
        fillPath(p, cap, kCap);
        fillPath(p, roundedRect(QRectF(QPointF(56, 34), QPointF(88, 40)), 3), kVisor);
        // Painted after the visor, so the band covers the visor's upper left part and the visor
        // seems to come out from under it.
        QPainterPath band;
        band.addRect(QRectF(QPointF(26, 34), QPointF(74, 38)));
        fillPath(p, band, Palette::brandRed);
        fillPath(p, circle(QPointF(50, 22.5), 2.2), Palette::brandRed);
        break;
    }
    case 2: {
        QPainterPath beanie(QPointF(25, 40));
        beanie.cubicTo(24, 16, 76, 16, 75, 40);
        beanie.closeSubpath();
        fillPath(p, beanie, lerpColor(kBeanieBase, c.main, 0.15));
        const QPen rib = buttPen(whiteAt(0.12), 1.2);
        // Seven ribs, at x = 32, 38 and so on to 68. They end at y = 34, where the wool band
        // painted next begins.
        for (qreal x = 32; x <= 68; x += 6)
            strokePath(p, line(QPointF(x, 25), QPointF(x, 34)), rib);
        fillPath(p, roundedRect(QRectF(QPointF(23, 34), QPointF(77, 42)), 4), kWool);
        fillPath(p, circle(QPointF(50, 20), 5), kWool);
        break;
    }
    case 3:
        for (const QRectF& cup : {QRectF(QPointF(15, 43), QPointF(23, 60)), QRectF(QPointF(77, 43), QPointF(85, 60))}) {
            fillPath(p, roundedRect(cup, 4), kHeadphone);
            // The inner radius 2.4 is the outer 4 less the inset 1.6, which keeps the dark edge
            // equally wide around the corners.
            fillPath(p, roundedRect(cup.adjusted(1.6, 1.6, -1.6, -1.6), 2.4), Palette::brandRed);
        }
        break;
    case 4: {
        QPainterPath crown(QPointF(33, 36));
        crown.lineTo(31, 20);
        crown.lineTo(40, 28);
        crown.lineTo(50, 15);
        crown.lineTo(60, 28);
        crown.lineTo(69, 20);
        crown.lineTo(67, 36);
        crown.closeSubpath();
        fillPath(p, crown, verticalGradient(QRectF(QPointF(31, 15), QPointF(69, 36)), kCrownTop, kCrownBottom));
        for (const QPointF gem : {QPointF(50, 30), QPointF(40, 32), QPointF(60, 32)})
            fillPath(p, circle(gem, 1.8), Palette::brandRed);
        break;
    }
    case 5: {
        QPainterPath left(QPointF(63, 29));
        left.lineTo(52, 22);
        left.quadTo(50, 29, 52, 36);
        left.closeSubpath();
        QPainterPath right(QPointF(63, 29));
        right.lineTo(74, 22);
        right.quadTo(76, 29, 74, 36);
        right.closeSubpath();
        fillPath(p, left, kBow);
        fillPath(p, right, kBow);
        // The knot comes last because it hides the point where both wings meet.
        fillPath(p, circle(QPointF(63, 29), 3.2), kBowKnot);
        break;
    }
    default:
        break;
    }
}

// Everything that lies inside the disc, in design units.
void paintInsideDisc(QPainter& p, const AvatarSpec& spec, const AvatarColors& c)
{
    // The stem goes behind the body and the leaves in front of it, hence two separate tests.
    if (showsLeaves(spec.hat))
        paintStem(p);
    paintBody(p, c);
    if (showsLeaves(spec.hat))
        paintLeafCrown(p);
    if (spec.hat == 3)
        paintHeadphoneBand(p);
    paintFace(p, spec);
    paintHat(p, spec, c);
}
} // namespace

AvatarColors avatarPalette(int color)
{
    // Out-of-range values fall to the nearest colour: -1 gives 0 and 9 gives 4, which the default
    // case serves. The values are listed as main, light, dark, the order of the struct's fields.
    switch (std::clamp(color, 0, 4)) {
    case 0: return {QColor(0xE5, 0x1D, 0x27), QColor(0xFF, 0x6E, 0x62), QColor(0x2A, 0x0A, 0x0C)};
    case 1: return {QColor(0xFF, 0x6A, 0x2B), QColor(0xFF, 0xA3, 0x6F), QColor(0x2A, 0x12, 0x06)};
    case 2: return {QColor(0xF5, 0xB3, 0x18), QColor(0xFF, 0xD9, 0x70), QColor(0x24, 0x1B, 0x05)};
    case 3: return {QColor(0x3F, 0xAE, 0x49), QColor(0x86, 0xDB, 0x8D), QColor(0x0B, 0x20, 0x0D)};
    default: return {QColor(0xB4, 0x23, 0x3F), QColor(0xE2, 0x60, 0x7C), QColor(0x24, 0x08, 0x10)};
    }
}

void paintMascotAvatar(QPainter& painter, const QRectF& box, const AvatarSpec& spec)
{
    // The absolute values let a box with negative width or height work too: the centring below
    // still finds its middle. An empty box draws nothing.
    const qreal s = std::min(std::abs(box.width()), std::abs(box.height()));
    if (s <= 0)
        return;
    const AvatarColors c = avatarPalette(spec.color);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A 200 by 100 box gives s = 100 and a shift of 50 to the right. From the scale on, everything
    // is in design units until restore().
    painter.translate(box.left() + (box.width() - s) / 2, box.top() + (box.height() - s) / 2);
    painter.scale(s / 100, s / 100);

    // The disc.
    QRadialGradient disc(QPointF(50, 40), 90);
    disc.setColorAt(0, lerpColor(c.dark, c.main, 0.28));
    disc.setColorAt(1, c.dark);
    disc.setSpread(QGradient::PadSpread);
    const QPainterPath discPath = oval(QPointF(50, 50), 100, 100);
    fillPath(painter, discPath, disc);

    // The mascot, cut to the disc with a smooth edge: drawn on a layer at
    // device resolution and masked by the anti-aliased disc.
    const QTransform toDevice = painter.deviceTransform();
    // The determinant is the factor by which areas grow, so its root is the length scale, and it
    // holds under rotation too. A scale of 0.963 gives a layer of 97 pixels; the minimum of 1
    // keeps the image valid at tiny sizes.
    const qreal scale = std::sqrt(std::abs(toDevice.determinant())); // device pixels per design unit
    const int side = std::max(1, int(std::ceil(100 * scale)));
    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before anything is blended onto
    // it.
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, true);
        // Uses the rounded-up side rather than `scale`, so that the design square fills the layer
        // exactly and maps back onto 0..100 when drawn.
        lp.scale(side / 100.0, side / 100.0);
        paintInsideDisc(lp, spec, c);
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        fillPath(lp, discPath, Palette::black);
    }
    painter.drawImage(QRectF(0, 0, 100, 100), layer);

    // The rim.
    strokePath(painter, circle(QPointF(50, 50), 49.4), buttPen(withAlpha(c.main, 0.35), 1.2));
    painter.restore();
}

void MascotAvatarPainter::paint(QPainter& painter, const QRectF& box) const
{
    paintMascotAvatar(painter, box, m_spec);
}
