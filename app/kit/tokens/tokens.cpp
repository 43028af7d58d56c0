/*
 * Turns the token constants into values that views use directly: mixed colours, width classes and
 * paddings, gradients, fonts and easing curves. Most functions depend on their arguments alone,
 * while the ones taking a widget read its window's size or a property on its ancestors. The 640
 * limit drives the width class, the top padding and the headline size alike, so moving it shifts
 * all three. A TextStyle stays plain data until font() builds a QFont through appFont() and
 * setFontPixelSize().
 */
#include "kit/tokens/tokens.h"
#include "kit/tokens/fonts.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/type_styles.h"

#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>
#include <cmath>

QColor withAlpha(const QColor& c, qreal alpha)
{
    QColor out = c;
    // Replaces the alpha rather than scaling it: a half-transparent colour given 0.12 ends at
    // 0.12.
    out.setAlphaF(float(std::clamp<qreal>(alpha, 0, 1)));
    return out;
}

QColor lerpColor(const QColor& a, const QColor& b, qreal t)
{
    // t is not clamped, so callers keep it within 0..1. At 0.45 a channel going from 0.8 to 0 ends
    // at 0.44.
    const auto mix = [t](float x, float y) { return x + (y - x) * float(t); };
    QColor out;
    out.setRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                mix(a.alphaF(), b.alphaF()));
    return out;
}

QString toneName(Tone tone)
{
    switch (tone) {
    case Tone::neutral: return QStringLiteral("Tone.neutral");
    case Tone::accent: return QStringLiteral("Tone.accent");
    case Tone::success: return QStringLiteral("Tone.success");
    case Tone::warning: return QStringLiteral("Tone.warning");
    case Tone::danger: return QStringLiteral("Tone.danger");
    case Tone::info: return QStringLiteral("Tone.info");
    }
    // Reached only by a value outside the enum. With no default label the compiler can warn when a
    // new tone lacks its case.
    return QString();
}

QColor toneColor(Tone tone)
{
    switch (tone) {
    case Tone::neutral: return Palette::textSecondary;
    case Tone::accent: return Palette::brandRed;
    case Tone::success: return Palette::success;
    case Tone::warning: return Palette::warning;
    case Tone::danger: return Palette::danger;
    case Tone::info: return Palette::info;
    }
    return Palette::textSecondary;
}

QString screenSizeName(ScreenSize size)
{
    switch (size) {
    case ScreenSize::compact: return QStringLiteral("ScreenSize.compact");
    case ScreenSize::medium: return QStringLiteral("ScreenSize.medium");
    case ScreenSize::expanded: return QStringLiteral("ScreenSize.expanded");
    }
    return QString();
}

// Both limits belong to the wider class: 640 is medium and 1024 is expanded.
ScreenSize screenSizeOf(qreal width)
{
    // Written so that a width that is not a number falls through to expanded.
    if (width < kCompactBelow)
        return ScreenSize::compact;
    if (width < kMediumBelow)
        return ScreenSize::medium;
    return ScreenSize::expanded;
}

ScreenMetrics ScreenMetrics::of(const QWidget* view)
{
    // Zero sizes count as compact, so a null view is treated as a narrow window.
    if (!view)
        return {};
    const QWidget* w = view->window();
    return {qreal(w->width()), qreal(w->height())};
}

qreal pageGutter(const ScreenMetrics& metrics)
{
    switch (metrics.screenSize()) {
    case ScreenSize::compact: return 16;
    case ScreenSize::medium: return 32;
    // Exactly 1600 still gets 52.
    case ScreenSize::expanded: return metrics.width > 1600 ? 64 : 52;
    }
    return 52;
}

QMargins safeAreaInsetsOf(const QWidget* view)
{
    // Starts at the view itself and does not stop at window borders, so a dialog with a parent can
    // pick up insets published there. A property of an unfit type is passed over and the search
    // goes on.
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        const QVariant v = w->property(kSafeAreaInsetsProperty);
        if (v.isValid() && v.canConvert<QMargins>())
            return v.value<QMargins>();
    }
    return {};
}

qreal topContentPadding(qreal windowWidth, qreal topInset)
{
    // From 640 up the inset is ignored. Below that it counts: an inset of 24 gives 90.
    return windowWidth >= kCompactBelow ? 92 : topInset + 66;
}

qreal topContentPadding(const QWidget* view)
{
    return topContentPadding(ScreenMetrics::of(view).width, safeAreaInsetsOf(view).top());
}

QLinearGradient brandGradient(Qt::LayoutDirection direction)
{
    const bool rtl = direction == Qt::RightToLeft;
    // Runs from the top corner where reading starts to the opposite bottom corner. The 0..1 points
    // only work with ObjectBoundingMode; without it they would be read as pixels.
    QLinearGradient g(QPointF(rtl ? 1 : 0, 0), QPointF(rtl ? 0 : 1, 1));
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setSpread(QGradient::PadSpread);
    g.setColorAt(0, Palette::brandRedLight);
    g.setColorAt(1, Palette::brandRedDark);
    return g;
}

QLinearGradient sheenGradient(qreal k)
{
    QLinearGradient g(QPointF(0.5, 0), QPointF(0.5, 1));
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setSpread(QGradient::PadSpread);
    // k scales both alphas, so 2 gives 0.15 fading to 0.06; whiteAt() caps them at 1.
    g.setColorAt(0, whiteAt(0.075 * k));
    g.setColorAt(1, whiteAt(0.03 * k));
    return g;
}

QLinearGradient panelGradient(const QColor& color, Qt::LayoutDirection direction)
{
    const bool rtl = direction == Qt::RightToLeft;
    QLinearGradient g(QPointF(rtl ? 1 : 0, 0), QPointF(rtl ? 0 : 1, 1));
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setSpread(QGradient::PadSpread);
    g.setColorAt(0, withAlpha(color, 0.95));
    // Black is opaque, so an opaque colour stays opaque at this end and only darkens.
    g.setColorAt(1, lerpColor(color, Palette::black, 0.45));
    return g;
}

QColor colorForText(const QString& text)
{
    static const QColor colours[6] = {Accent::red,     Accent::orange, Accent::copper,
                                      Accent::crimson, Accent::amber,  Accent::rose};
    // No random seed is involved, so a text keeps its colour from run to run. "ab" gives 97 * 31 +
    // 98 = 3105, and 3105 % 6 = 3 picks crimson; an empty text picks red. Reordering or resizing
    // the array would recolour existing names.
    quint32 h = 0;
    for (const QChar ch : text)
        h = (h * 31u + ch.unicode()) & 0x7fffffffu;
    return colours[h % 6];
}

// ---- text styles ----------------------------------------------------------

void setFontPixelSize(QFont& font, qreal px)
{
    // A size of zero or less leaves the font's size as it was.
    if (px <= 0)
        return;
    // QFont takes pixel sizes as whole numbers only, so a fractional size goes through points
    // instead: 13.5 px at 96 dpi becomes 10.125 pt.
    if (std::abs(px - std::round(px)) < 1e-6) {
        font.setPixelSize(int(std::lround(px)));
        return;
    }
    qreal dpi = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    font.setPointSizeF(px * 72.0 / dpi);
}

QFont appFont(qreal px, int weight, const QString& family)
{
    QFont f;
    // The second family supplies characters the first one lacks.
    f.setFamilies({family.isEmpty() ? FontFamily::vazirmatn : family, kSymbolsFamily});
    setFontPixelSize(f, px);
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    return f;
}

QFont iconFont(qreal px, IconSet set)
{
    QFont f(set == IconSet::outlined ? FontFamily::materialIconsOutlined : FontFamily::materialIconsRound);
    setFontPixelSize(f, px);
    // Keeps Qt from drawing a glyph the icon font lacks from some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QFont TextStyle::font() const
{
    return appFont(size, weight, family);
}

qreal TextStyle::lineHeight() const
{
    // height is a factor of the size: 14 with 1.45 gives 20.3. Without one the font's own line
    // spacing decides, which depends on the face Qt actually finds.
    if (height > 0)
        return size * height;
    return QFontMetricsF(font()).lineSpacing();
}

TextStyle textStyle(qreal size, int weight, const QColor& color)
{
    TextStyle s;
    s.size = size;
    s.weight = weight;
    s.color = color;
    return s;
}

TextStyle displayFontStyle(qreal size)
{
    TextStyle s;
    s.family = FontFamily::lalezar;
    s.size = size;
    s.weight = 400;
    s.height = 1.3;
    s.color = Palette::textPrimary;
    return s;
}

TextStyle headlineStyle(const ScreenMetrics& metrics)
{
    // With the display style's factor of 1.3 the lines are 49.4 or 36.4 high.
    return displayFontStyle(metrics.width >= kCompactBelow ? 38 : 28);
}

namespace TypeScale {
// Entries that name no weight or colour take textStyle()'s default arguments, so changing those
// defaults alters much of this scale.
TextStyle displayLarge() { return textStyle(57, 900).withHeight(0.95); }
TextStyle displayMedium() { return textStyle(45); }
TextStyle displaySmall() { return textStyle(36); }
TextStyle headlineLarge() { return textStyle(32); }
TextStyle headlineMedium() { return textStyle(28, 800); }
TextStyle headlineSmall() { return textStyle(24); }
TextStyle titleLarge() { return textStyle(22, 700); }
TextStyle titleMedium() { return textStyle(16, 600); }
TextStyle titleSmall() { return textStyle(14, 500); }
TextStyle bodyLarge() { return textStyle(16); }
TextStyle bodyMedium() { return textStyle(14).withHeight(1.45); }
TextStyle bodySmall() { return textStyle(12); }
TextStyle labelLarge() { return textStyle(14, 500); }
TextStyle labelMedium() { return textStyle(12, 500); }
TextStyle labelSmall() { return textStyle(11, 500); }
} // namespace TypeScale

// ---- motion ---------------------------------------------------------------

namespace Motion {
QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    // The spline starts at (0,0) by itself; ending at (1,1) is what makes an animation arrive
    // exactly at its target.
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}

const QEasingCurve& standardCurve()
{
    // Built on the first call and kept until the program ends, so the reference stays valid; the
    // other five curves work the same way.
    static const QEasingCurve c = cubic(0.2, 0, 0, 1);
    return c;
}

const QEasingCurve& emphasizedDecelerate()
{
    // The first control point is already at 0.7 when x is 0.05, so most of the way is covered
    // early and the rest settles slowly.
    static const QEasingCurve c = cubic(0.05, 0.7, 0.1, 1);
    return c;
}

const QEasingCurve& emphasizedAccelerate()
{
    static const QEasingCurve c = cubic(0.3, 0, 0.8, 0.15);
    return c;
}

const QEasingCurve& easeOut()
{
    static const QEasingCurve c = cubic(0, 0, 0.58, 1);
    return c;
}

const QEasingCurve& easeInOut()
{
    static const QEasingCurve c = cubic(0.42, 0, 0.58, 1);
    return c;
}

const QEasingCurve& easeIn()
{
    // The second control point lies on the end point, so the motion does not slow down before it
    // stops.
    static const QEasingCurve c = cubic(0.42, 0, 1, 1);
    return c;
}
} // namespace Motion
