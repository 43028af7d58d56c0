/*
 * Paints a labelled button and an icon-only one by hand, leaving taps and highlighting to
 * Pressable. Their size policy is fixed, so layouts take sizeHint as it is and paintEvent centres
 * the content in the result. The labelled button's sizeHint and paintEvent add up the same text,
 * icon and gap, so a change to one must be made in the other.
 */
#include "admin/kit/admin_buttons.h"

#include "admin/kit/admin_accessible.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>

namespace {
constexpr qreal kIconSize = 18;
constexpr int kButtonHeight = 38;
} // namespace

AdminActionButton::AdminActionButton(const QString& label, std::function<void()> onTap, const Icon& icon, Tone tone,
                                     QWidget* parent)
    : Pressable(parent), m_text(label, TypeScale::labelLarge().withWeight(600)), m_icon(icon), m_tone(tone)
{
    setHoverScale(1.02);
    setPressScale(0.96);
    setOnTap(std::move(onTap));
    setToolTip(QString());
    setAccessibleName(accessibleText(label));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor AdminActionButton::foreground() const
{
    return m_tone == Tone::neutral ? Palette::textSecondary : toneColor(m_tone);
}

QSize AdminActionButton::sizeHint() const
{
    // Rounded up so that a fractional width is not cut: text 60.3 wide counts as 61. The icon's
    // gap is added only when there is an icon.
    const int text = int(std::ceil(m_text.naturalWidth()));
    const int icon = m_icon.isNull() ? 0 : int(kIconSize) + Spacing::s;
    return QSize(text + icon + 2 * Spacing::xxl, kButtonHeight);
}

void AdminActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side keeps the outline, which is centred on the path, within
    // the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fg = foreground();
    // The lift is added to the opacities, and only when a tap would do something: a neutral fill
    // goes from 0.05 to 0.11, a tinted one from 0.14 to 0.20.
    const qreal lift = isHighlighted() && hasTap() ? 0.06 : 0;
    if (m_tone == Tone::neutral) {
        p.setPen(QPen(whiteAt(0.12 + lift), Stroke::hairline));
        p.setBrush(whiteAt(0.05 + lift));
    } else {
        p.setPen(QPen(withAlpha(fg, 0.45 + lift), Stroke::hairline));
        p.setBrush(withAlpha(fg, 0.14 + lift));
    }
    p.drawRoundedRect(r, Radius::control, Radius::control);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal textW = m_text.naturalWidth() + 1;
    const qreal contentW = textW + (m_icon.isNull() ? 0 : kIconSize + Spacing::s);
    // Left edge of the centred icon and text. Right to left, the icon takes the far end and the
    // text stays at x: with width 120 and content 90, x is 15 and the icon starts at 15 + 90 − 18
    // = 87. Left to right, the icon sits at x and the text moves past it.
    qreal x = (width() - contentW) / 2;
    const qreal h = m_text.lineHeight();
    if (!m_icon.isNull()) {
        const QRectF iconBox(rtl ? x + contentW - kIconSize : x, (height() - kIconSize) / 2, kIconSize, kIconSize);
        paintIcon(p, iconBox, m_icon, kIconSize, fg, layoutDirection());
        if (!rtl)
            x += kIconSize + Spacing::s;
    }
    m_text.paint(p, QRectF(x, (height() - h) / 2, textW, h), fg);
}

ToolbarIconButton::ToolbarIconButton(const Icon& icon, const QString& tooltip, std::function<void()> onTap,
                                     std::optional<QColor> color, QWidget* parent)
    : Pressable(parent), m_icon(icon), m_color(color.value_or(Palette::textSecondary))
{
    setToolTip(tooltip.toHtmlEscaped());
    setAccessibleName(accessibleText(tooltip));
    setOnTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolbarIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight is painted first so the icon lies on top; the inset makes it a 34-pixel circle
    // in the 36-pixel square.
    if (isHighlighted() && hasTap()) {
        p.setPen(Qt::NoPen);
        p.setBrush(whiteAt(0.08));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    paintIcon(p, QRectF(rect()), m_icon, 20, m_color, layoutDirection());
}
