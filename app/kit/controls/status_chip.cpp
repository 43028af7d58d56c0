/*
 * Sizes and paints a pill that holds a dot or an icon, followed by one line of text. The tone
 * gives the fill, the border, the lead and the text colour, while the text and the choice of icon
 * or dot decide the size. sizeHint() and paintEvent() add up the same paddings and gap, so a
 * change to one must be made in the other.
 */
#include "kit/controls/status_chip.h"
#include "kit/text/shown_texts.h"
#include "kit/paint/blur.h"
#include "kit/paint/paint_helpers.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kPadH = 10;
constexpr qreal kPadV = 4;
constexpr qreal kDot = 6;
constexpr qreal kIcon = 13;
constexpr qreal kGap = 6;
} // namespace

StatusChip::StatusChip(const QString& text, Tone tone, const Icon& icon, QWidget* parent)
    : QWidget(parent), m_tone(tone), m_icon(icon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_text.setText(text);
    setShownTexts(this, {text});
    m_text.setMaxLines(1);
    // textColour() reads m_tone, which the initializer list has already set.
    m_text.setStyle(textStyle(12, 700, textColour()));
}

QColor StatusChip::textColour() const
{
    return lerpColor(toneColor(m_tone), Palette::white, 0.35);
}

void StatusChip::setText(const QString& text)
{
    m_text.setText(text);
    setShownTexts(this, {text});
    updateGeometry();
    update();
}

void StatusChip::setTone(Tone tone)
{
    m_tone = tone;
    // The text style holds a finished colour, so it has to be derived again for the new tone. Only
    // the colour changes, so the size hint stays valid.
    m_text.setStyle(m_text.style().withColor(textColour()));
    update();
}

void StatusChip::setIcon(const Icon& icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

QSize StatusChip::sizeHint() const
{
    const qreal lead = m_icon.isNull() ? kDot : kIcon;
    // With a dot and text 40 wide this is 20 + 6 + 6 + 40 = 72.
    const qreal w = 2 * kPadH + lead + kGap + m_text.naturalWidth();
    const qreal h = 2 * kPadV + std::max(m_text.lineHeight(), lead);
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void StatusChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = toneColor(m_tone);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, Radius::pill, withAlpha(c, 0.14));
    strokeRounded(p, box, Radius::pill, withAlpha(c, 0.32), 1);

    const qreal lead = m_icon.isNull() ? kDot : kIcon;
    // In a box narrower than the hint the text gives way, down to 0, while the lead and the gap
    // keep their size.
    const qreal textW = std::min(m_text.naturalWidth(), std::max<qreal>(0, box.width() - 2 * kPadH - lead - kGap));
    const qreal rowW = lead + kGap + textW;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal start = (box.width() - rowW) / 2;
    // Right to left mirrors the places within the centred row. In a box of 100 with a dot and text
    // 40 wide, the row is 52 and start is 24: the dot sits at 24 and the text at 36, or mirrored
    // at 70 and 24.
    const qreal leadX = rtl ? box.width() - start - lead : start;
    const qreal textX = rtl ? box.width() - start - lead - kGap - textW : start + lead + kGap;
    const QRectF leadBox(leadX, (box.height() - lead) / 2, lead, lead);
    if (m_icon.isNull()) {
        // The shadow in the dot's own colour, without an offset, makes the glow; it goes first so
        // that the dot covers its middle.
        paintBoxShadow(p, leadBox, kDot / 2, c, QPointF(), 6);
        fillRounded(p, leadBox, kDot / 2, c);
    } else {
        paintIcon(p, leadBox, m_icon, kIcon, c, layoutDirection());
    }
    const qreal h = m_text.sizeFor(textW).height();
    m_text.paint(p, QRectF(textX, (box.height() - h) / 2, textW, h));
}
