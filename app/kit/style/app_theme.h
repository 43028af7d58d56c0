#pragma once
// The client's one dark theme for every standard control: the palette, the
// fonts and the AppStyle (a QProxyStyle over Fusion), applied with one call.
#include "kit/tokens/tokens.h"

#include <QFont>
#include <QPalette>
#include <QRectF>
#include <QStyle>

class QApplication;
class QPainter;
class QPushButton;
class QWidget;

// Settings the theme gives the standard controls.
struct AppTheme
{
    QPalette palette;
    QFont font;          // Vazirmatn 14 with the symbols fallback
    QFont buttonFont;    // 15, weight 700
    QFont toolTipFont;   // 12
    QFont menuFont;      // 14
    int toolTipDelayMs = 500;
};

// The theme (palette and fonts) built from the visual tokens.
AppTheme buildAppTheme();

// Installs the theme on the application: the AppStyle, the palette, the fonts.
void applyAppTheme(QApplication& app);

// Look of a QPushButton: filled (the default), outlined, or text. A flat button is a text button.
enum class ButtonVariant { filled, outlined, text };
inline constexpr const char* kButtonVariantProperty = "buttonVariant";
void setButtonVariant(QPushButton* button, ButtonVariant variant);
ButtonVariant buttonVariantOf(const QWidget* button);

// Marks a text field (QLineEdit, QComboBox, QPlainTextEdit ...) as holding an
// error: its border turns `danger`.
inline constexpr const char* kFieldErrorProperty = "fieldError";
void setFieldError(QWidget* field, bool error);
bool hasFieldError(const QWidget* field);

// The outlined text-field border: corner radius 14, label gap 4.
struct OutlinedFieldBorder
{
    QColor colour;
    qreal width = 1;
    qreal radius = Radius::field;
    qreal labelGap = 4;

    // Strokes the border inside `rect` (the stroke stays within it). When
    // `labelGapSpan` is given (start x and width, in rect's coordinates) the top
    // edge leaves a gap for a floating label, widened by labelGap on both sides.
    void paint(QPainter& painter, const QRectF& rect, std::optional<std::pair<qreal, qreal>> labelGapSpan = std::nullopt) const;
};
OutlinedFieldBorder outlinedFieldBorder(const QColor& colour, qreal width = 1);

// Field colours and the border of a field in each state.
namespace FieldLook {
QColor fill(bool hovered);                       // white at 5 %, 7 % on hover
OutlinedFieldBorder border(bool focused, bool error);
inline const QColor label = Palette::textSecondary;
inline const QColor floatingLabel = Palette::textPrimary;
inline const QColor hint = Palette::textMuted;
inline const QColor helper = Palette::textMuted;  // the explanatory line, at size 12
inline const QColor affixIcon = Palette::textMuted;
constexpr int padding = 16;
} // namespace FieldLook

// The theme's settings of the components the kit builds itself (cards,
// dialogs, sheets, menus, snack bars, tooltips, chips, tab bars, sliders,
// scroll bars, list tiles, dividers): one place for their colours and sizes.
namespace ThemeLook {
struct Surface
{
    QColor fill;
    qreal radius;
    QColor border;
    qreal elevation;
};
inline const Surface card{Palette::surface, Radius::card, whiteAt(0.12), 0};
inline const Surface dialog{Palette::surface, Radius::sheet, whiteAt(0.12), 24};
inline const Surface sheet{Palette::surface, Radius::sheet, QColor(Qt::transparent), 0}; // top corners only
inline const Surface menu{Palette::surfaceRaised, Radius::control, whiteAt(0.12), 12};
inline const Surface snackBar{Palette::overlay, Radius::control, whiteAt(0.12), 8};
inline const Surface tooltip{Palette::overlay, Radius::small, QColor(Qt::transparent), 0};
inline const QColor sheetHandle = whiteAt(0.33);
constexpr qreal dialogTitleSize = 20;
constexpr int dialogTitleWeight = 800;
constexpr int snackBarTextWeight = 500;
constexpr qreal tooltipTextSize = 12;
// Chips.
inline const QColor chipFill = whiteAt(0.06);
inline const QColor chipSelectedFill = withAlpha(Palette::brandRed, 0.22);
inline const QColor chipBorder = whiteAt(0.10);
constexpr qreal chipLabelSize = 13;
constexpr int chipLabelWeight = 600;
// Tab bars: a gradient pill with a red glow behind the selected label.
constexpr qreal tabLabelSize = 14;
constexpr int tabSelectedWeight = 700;
constexpr int tabUnselectedWeight = 500;
constexpr qreal tabLabelPadding = 18;
inline const QColor tabIndicatorGlow = withAlpha(Palette::brandRed, 0.35);
constexpr qreal tabIndicatorGlowBlur = 16;
inline const QPointF tabIndicatorGlowOffset{0, 4};
// Sliders, progress, scroll bars, list tiles, dividers.
constexpr qreal sliderTrackHeight = 3;
inline const QColor sliderInactiveTrack = whiteAt(0.25);
constexpr qreal scrollbarThickness = 6;
inline const QColor scrollbarThumb = whiteAt(0.22);
constexpr qreal listTileRadius = Radius::control;
inline const QColor listTileIcon = Palette::textSecondary;
inline const QColor divider = whiteAt(0.12);
constexpr qreal dividerThickness = 1;
} // namespace ThemeLook

// The switch track: brandRed when selected (QStyle::State_On), else white at 14 %.
QColor switchTrackColour(QStyle::State states);
inline QColor switchTrackColour(bool selected)
{
    return switchTrackColour(QStyle::State(selected ? QStyle::State_On : QStyle::State_Off));
}
