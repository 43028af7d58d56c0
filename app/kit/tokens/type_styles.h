#pragma once
// Text styles: a font (family with its fallback, pixel size, weight), a line
// height factor and a colour. Sizes are logical pixels, weights CSS-like
// (400 regular, 700 bold, 900 black).
#include "kit/tokens/tokens.h"
#include <QFont>
#include <QStringList>

class QWidget;
struct ScreenMetrics;

struct TextStyle
{
    QString family;          // "" = the application's family (Vazirmatn)
    qreal size = 14;         // logical pixels
    int weight = 400;
    qreal height = 0;        // line height as a factor of the size; 0 = the font's own
    QColor color = Palette::textPrimary;

    QFont font() const;
    // Line advance in pixels: size x height, or the font's own line spacing when height is 0.
    qreal lineHeight() const;

    TextStyle withSize(qreal s) const { TextStyle t = *this; t.size = s; return t; }
    TextStyle withWeight(int w) const { TextStyle t = *this; t.weight = w; return t; }
    TextStyle withColor(const QColor& c) const { TextStyle t = *this; t.color = c; return t; }
    TextStyle withHeight(qreal h) const { TextStyle t = *this; t.height = h; return t; }
    bool operator==(const TextStyle&) const = default;
};

// Fallback family for characters the text families lack.
inline const QString kSymbolsFamily = QStringLiteral("Symbols");

// A font of `family` (with the symbols fallback) at `px` logical pixels and `weight`.
QFont appFont(qreal px, int weight = 400, const QString& family = QString());
// Sets a fractional pixel size on `font` (QFont's own pixel size is whole).
void setFontPixelSize(QFont& font, qreal px);
// The icon fonts: the round set, and the outlined set for the names that
// ask for an outline ("home_outlined").
enum class IconSet { round, outlined };
QFont iconFont(qreal px, IconSet set = IconSet::round);

// A plain text style of the application's family.
TextStyle textStyle(qreal size, int weight = 400, const QColor& color = Palette::textPrimary);

// Display style (Lalezar, 400, line height 1.3, textPrimary) at `size`.
TextStyle displayFontStyle(qreal size);
// The large page headline: display 38 on wide windows, 28 on compact ones.
TextStyle headlineStyle(const ScreenMetrics& metrics);

// The theme's type scale (family Vazirmatn, colour textPrimary).
namespace TypeScale {
TextStyle displayLarge();    // 57, 900, line height 0.95
TextStyle displayMedium();   // 45
TextStyle displaySmall();    // 36
TextStyle headlineLarge();   // 32
TextStyle headlineMedium();  // 28, 800
TextStyle headlineSmall();   // 24
TextStyle titleLarge();      // 22, 700
TextStyle titleMedium();     // 16, 600
TextStyle titleSmall();      // 14, 500
TextStyle bodyLarge();       // 16
TextStyle bodyMedium();      // 14, line height 1.45
TextStyle bodySmall();       // 12
TextStyle labelLarge();      // 14, 500
TextStyle labelMedium();     // 12, 500
TextStyle labelSmall();      // 11, 500
} // namespace TypeScale
