#pragma once
// The client's one dark theme for every standard control: the palette, the
// fonts and the AppStyle (a QProxyStyle over Fusion), applied with one call.
#include "kit/tokens.h"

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

// The switch track: brandRed when selected (QStyle::State_On), else white at 14 %.
QColor switchTrackColour(QStyle::State states);
inline QColor switchTrackColour(bool selected)
{
    return switchTrackColour(QStyle::State(selected ? QStyle::State_On : QStyle::State_Off));
}
