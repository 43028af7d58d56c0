/*
 * Builds one set of colours and fonts from the design tokens and installs it on the whole
 * application, together with the custom widget style. The remaining functions answer drawing
 * questions for single controls: which variant a button has, whether a field is in error, and what
 * fill, outline or track colour to use. Variant and error state live in dynamic properties on the
 * widgets themselves, so the setters and getters here share no other storage.
 */
#include "kit/style/app_theme.h"
#include "kit/style/app_style.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/type_styles.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolTip>

AppTheme buildAppTheme()
{
    AppTheme theme;
    QPalette p;
    // Writes a role for the active, inactive and disabled groups at once, so disabled overrides
    // must come after these calls or they would be overwritten.
    const auto all = [&p](QPalette::ColorRole role, const QColor& c) {
        p.setColor(QPalette::All, role, c);
    };
    all(QPalette::Window, Palette::background);
    all(QPalette::WindowText, Palette::textPrimary);
    all(QPalette::Base, Palette::surface);
    all(QPalette::AlternateBase, Palette::surfaceRaised);
    all(QPalette::Text, Palette::textPrimary);
    all(QPalette::Button, Palette::surfaceRaised);
    all(QPalette::ButtonText, Palette::textPrimary);
    all(QPalette::BrightText, Palette::white);
    all(QPalette::Highlight, Palette::brandRed);
    all(QPalette::HighlightedText, Palette::white);
    all(QPalette::ToolTipBase, Palette::overlay);
    all(QPalette::ToolTipText, Palette::textPrimary);
    all(QPalette::PlaceholderText, Palette::textMuted);
    all(QPalette::Link, Palette::brandRedLight);
    all(QPalette::LinkVisited, Palette::brandRed);
    all(QPalette::Light, Palette::overlay);
    all(QPalette::Midlight, Palette::surfaceRaised);
    all(QPalette::Mid, Palette::surface);
    all(QPalette::Dark, Palette::background);
    all(QPalette::Shadow, Palette::black);
    const QColor disabledText = withAlpha(Palette::textPrimary, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(Palette::brandRed, 0.35));
    theme.palette = p;

    theme.font = appFont(14);
    theme.buttonFont = appFont(15, 700);
    theme.toolTipFont = appFont(12);
    theme.menuFont = appFont(14);
    theme.toolTipDelayMs = Motion::tooltipDelayMs;
    return theme;
}

void applyAppTheme(QApplication& app)
{
    const AppTheme theme = buildAppTheme();
    // The application takes ownership of the style object.
    app.setStyle(new AppStyle);
    QApplication::setPalette(theme.palette);
    // The general font goes first, because setting a font without a class name clears the
    // per-class fonts registered below.
    QApplication::setFont(theme.font);
    QApplication::setFont(theme.buttonFont, "QPushButton");
    QApplication::setFont(theme.menuFont, "QMenu");
    QApplication::setFont(theme.font, "QTabBar");
    QToolTip::setFont(theme.toolTipFont);
    QToolTip::setPalette(theme.palette);
}

void setButtonVariant(QPushButton* button, ButtonVariant variant)
{
    button->setProperty(kButtonVariantProperty, int(variant));
    // Changing a dynamic property does not repaint a widget, so the repaint is requested here.
    button->update();
}

// An explicitly set variant wins over the button's flat flag; null and unmarked buttons count as
// filled.
ButtonVariant buttonVariantOf(const QWidget* button)
{
    if (!button)
        return ButtonVariant::filled;
    const QVariant v = button->property(kButtonVariantProperty);
    // Clamping keeps the cast in range: a stored 7 becomes 2, and -1 becomes 0.
    if (v.isValid())
        return ButtonVariant(std::clamp(v.toInt(), 0, 2));
    if (auto* b = qobject_cast<const QPushButton*>(button); b && b->isFlat())
        return ButtonVariant::text;
    return ButtonVariant::filled;
}

void setFieldError(QWidget* field, bool error)
{
    field->setProperty(kFieldErrorProperty, error);
    field->update();
}

bool hasFieldError(const QWidget* field)
{
    // A field that was never marked yields an invalid variant, which reads as false.
    return field && field->property(kFieldErrorProperty).toBool();
}

OutlinedFieldBorder outlinedFieldBorder(const QColor& colour, qreal width)
{
    OutlinedFieldBorder b;
    b.colour = colour;
    b.width = width;
    return b;
}

void OutlinedFieldBorder::paint(QPainter& painter, const QRectF& rect,
                                std::optional<std::pair<qreal, qreal>> labelGapSpan) const
{
    // A zero-width Qt pen would still draw a one-pixel line, so that case must return early.
    if (colour.alpha() == 0 || width <= 0)
        return;
    // The pen is centred on its path, so insetting by half the width keeps the stroke inside rect:
    // with width 2, a left edge at 0 is drawn along x = 1 and covers 0 to 2.
    const QRectF r = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    // Caps the radius at half the shorter side, so a small field gets round ends at most.
    const qreal rad = std::min({radius, r.width() / 2, r.height() / 2});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (labelGapSpan) {
        // Leave the top edge open where the floating label sits.
        QPainterPath clip;
        clip.addRect(rect.adjusted(-width, -width, width, width));
        const qreal x0 = rect.left() + labelGapSpan->first - labelGap;
        clip.addRect(QRectF(x0, rect.top() - width, labelGapSpan->second + 2 * labelGap, width * 2 + 1));
        // With odd-even filling, the area covered by both rectangles becomes a hole. For a span of
        // (12, 40), the hole starts labelGap before x = 12 and ends labelGap after x = 52,
        // measured from the left edge.
        clip.setFillRule(Qt::OddEvenFill);
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, rad, rad);
    painter.restore();
}

QColor FieldLook::fill(bool hovered)
{
    return whiteAt(hovered ? 0.07 : 0.05);
}

OutlinedFieldBorder FieldLook::border(bool focused, bool error)
{
    // Error is tested before focus, so a focused field in error keeps the danger colour and only
    // gains the focused width.
    if (error)
        return outlinedFieldBorder(Palette::danger, focused ? Stroke::focusedField : 1);
    if (focused)
        return outlinedFieldBorder(Palette::brandRed, Stroke::focusedField);
    return outlinedFieldBorder(whiteAt(0.08));
}

QColor switchTrackColour(QStyle::State states)
{
    // Only the on flag matters; hover, focus and disabled states leave the track colour unchanged.
    return (states & QStyle::State_On) ? Palette::brandRed : whiteAt(0.14);
}
