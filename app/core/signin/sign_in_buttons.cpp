/*
 * Implements two tappable buttons on top of Pressable, which supplies the highlight and press
 * state that paintEvent() turns into a white overlay. Each button keeps its own copy of the
 * action, so setActionEnabled() can take it away from Pressable and hand it back later. Setters
 * that change the look store the value and call update(); the drawing reads the stored values on
 * each paint.
 */
#include "core/signin/sign_in_buttons.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kDisabledAlpha = 0.38;
constexpr qreal kHoverFill = 0.06;
constexpr qreal kPressFill = 0.10;
constexpr qreal kOutlineAlpha = 0.16;
constexpr int kOutlinedHeight = 48;
constexpr int kTextHeight = 40;
constexpr int kMinWidth = 64;
constexpr int kIconGap = 8;
} // namespace

// ---- SignInIconButton --------------------------------------------------------

SignInIconButton::SignInIconButton(const Icon& icon, qreal iconSize, const QString& tooltip,
                                   std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_icon(this, icon, Motion::quickFadeMs), m_iconSize(iconSize), m_color(Palette::textPrimary),
      m_action(std::move(onTap))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRingRadius(Radius::pill);
    setTooltipText(tooltip);
    setOnTap(m_action);
}

void SignInIconButton::setIcon(const Icon& icon)
{
    m_icon.set(icon);
    update();
}

void SignInIconButton::setTooltipText(const QString& tooltip)
{
    setToolTip(plainToolTip(tooltip));
    // The accessible name takes the text as given; only the visible tooltip goes through
    // plainToolTip().
    setAccessibleName(tooltip);
}

void SignInIconButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void SignInIconButton::setActionEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // An empty function leaves Pressable with nothing to run, while m_action survives for the next
    // enabling.
    setOnTap(enabled ? m_action : std::function<void()>());
    update();
}

void SignInIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // A press outranks a highlight: 0.10 against 0.06. A disabled button shows neither.
    if (m_enabled && (isHighlighted() || isPressed()))
        fillRounded(p, box, Radius::pill, whiteAt(isPressed() ? kPressFill : kHoverFill));
    // Scales the colour's own alpha, so a half-transparent colour goes from 0.5 to 0.19 and does
    // not become stronger when disabled.
    const QColor colour = m_enabled ? m_color : withAlpha(m_color, kDisabledAlpha * m_color.alphaF());
    m_icon.paint(p, [&](const Icon& icon, qreal) { paintIcon(p, box, icon, m_iconSize, colour, layoutDirection()); });
}

// ---- SignInButton -------------------------------------------------------------

SignInButton::SignInButton(SignInButtonStyle style, const QString& label, const Icon& icon, qreal iconSize,
                           std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_style(style), m_icon(icon), m_iconSize(iconSize), m_color(Palette::textPrimary),
      m_action(std::move(onTap))
{
    setRingRadius(Radius::control);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_label.setText(label);
    m_label.setStyle(textStyle(14, 600, m_color));
    m_label.setMaxLines(1);
    m_label.setSoftWrap(false);
    m_label.setAlign(TextAlign::center);
    // Must follow the text and style above, which determine the width. setColor() need not measure
    // again, as a colour does not alter it.
    m_labelWidth = m_label.naturalWidth();
    setAccessibleName(label);
    setOnTap(m_action);
}

void SignInButton::setColor(const QColor& color)
{
    m_color = color;
    m_label.setStyle(m_label.style().withColor(color));
    update();
}

void SignInButton::setActionEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setOnTap(enabled ? m_action : std::function<void()>());
    update();
}

QSize SignInButton::sizeHint() const
{
    // The padding and the icon lead are worked out again in paintEvent() and must stay equal
    // there, or the label gets less room than was asked for. An outlined button with an 18 pixel
    // icon and a label of 70.4 asks for 70.4 + 26 + 48, rounded up to 145.
    const qreal pad = m_style == SignInButtonStyle::outlined ? 24 : 12;
    const qreal lead = m_icon.isNull() ? 0 : m_iconSize + kIconGap;
    const int w = int(std::ceil(m_labelWidth + lead + 2 * pad));
    return QSize(std::max(kMinWidth, w), m_style == SignInButtonStyle::outlined ? kOutlinedHeight : kTextHeight);
}

QSize SignInButton::minimumSizeHint() const
{
    return QSize(kMinWidth, sizeHint().height());
}

void SignInButton::pressableStateChanged()
{
    update();
}

void SignInButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (m_enabled && (isHighlighted() || isPressed()))
        fillRounded(p, box, Radius::control, whiteAt(isPressed() ? kPressFill : kHoverFill));
    if (m_style == SignInButtonStyle::outlined)
        strokeRounded(p, box, Radius::control, whiteAt(m_enabled ? kOutlineAlpha : kOutlineAlpha / 2), 1);

    const QColor colour = m_enabled ? m_color : withAlpha(m_color, kDisabledAlpha);
    const qreal lead = m_icon.isNull() ? 0 : m_iconSize + kIconGap;
    const qreal pad = m_style == SignInButtonStyle::outlined ? 24 : 12;
    // The label gets its natural width plus one spare pixel, or whatever the padding and icon
    // leave, never below 0. In the 145 wide example 71 remain, so the text gets 71 of its wished
    // 71.4.
    const qreal textWidth = std::min(m_labelWidth + 1, std::max<qreal>(0, box.width() - 2 * pad - lead));
    const qreal total = lead + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The icon leads on the start side; icon and label are centred together.
    const qreal startX = (box.width() - total) / 2;
    const qreal textH = m_label.sizeFor(textWidth).height();
    QRectF iconBox, textBox;
    if (rtl) {
        // Mirrors the icon to the right end. In the same example startX is 24: left to right the
        // icon covers 24 to 42 and the text 50 to 121; right to left the text covers 24 to 95 and
        // the icon 103 to 121, with the gap of 8 kept.
        iconBox = QRectF(box.width() - startX - m_iconSize, (box.height() - m_iconSize) / 2, m_iconSize, m_iconSize);
        textBox = QRectF(startX, (box.height() - textH) / 2, textWidth, textH);
    } else {
        iconBox = QRectF(startX, (box.height() - m_iconSize) / 2, m_iconSize, m_iconSize);
        textBox = QRectF(startX + lead, (box.height() - textH) / 2, textWidth, textH);
    }
    // Without an icon lead is 0, so the label is centred alone and iconBox goes unused.
    if (!m_icon.isNull())
        paintIcon(p, iconBox, m_icon, m_iconSize, colour, layoutDirection());
    m_label.paint(p, textBox, colour);
}
