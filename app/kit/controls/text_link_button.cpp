/*
 * Draws a white pill with one centred line of black text. The constructor hands the scales, the
 * ring radius and the tap handler to Pressable, so only the size and the look are settled here.
 */
#include "kit/controls/text_link_button.h"
#include "kit/text/shown_texts.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kHeight = 44;
constexpr qreal kPadding = 24;
} // namespace

TextLinkButton::TextLinkButton(const QString& label, std::function<void()> onTap, QWidget* parent) : Pressable(parent)
{
    setHoverScale(1.04);
    setPressScale(0.96);
    setRingRadius(Radius::control);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_label.setText(label);
    m_label.setStyle(textStyle(15, 700, Palette::black));
    m_label.setMaxLines(1);
    m_label.setAlign(TextAlign::center);
    setShownTexts(this, {label});
    setOnTap(std::move(onTap));
}

void TextLinkButton::setLabel(const QString& label)
{
    m_label.setText(label);
    setShownTexts(this, {label});
    updateGeometry();
    update();
}

QSize TextLinkButton::sizeHint() const
{
    // A label 80 wide asks for 80 + 2 * 24 = 128; rounding up keeps a fractional width from
    // cutting the text.
    return QSize(int(std::ceil(m_label.naturalWidth() + 2 * kPadding)), int(kHeight));
}

QSize TextLinkButton::minimumSizeHint() const
{
    // Leaves 24 for the text whatever the label, so a layout may make the button narrower than its
    // label.
    return QSize(int(2 * kPadding + 24), int(kHeight));
}

void TextLinkButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, Radius::pill, Palette::white);
    // Never negative, even when the box is narrower than its two paddings. The height is then
    // measured at this width to centre the line vertically.
    const qreal w = std::max<qreal>(0, box.width() - 2 * kPadding);
    const qreal h = m_label.sizeFor(w).height();
    m_label.paint(p, QRectF(kPadding, (box.height() - h) / 2, w, h));
}
