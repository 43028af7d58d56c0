/*
 * Draws a pill whose width follows its content. setContent() stores the values and asks for both a
 * new layout and a repaint; sizeHint() and paintEvent() then add up the same paddings and gaps, so
 * a change to one must be made in the other.
 */
#include "playback/player/screen/gesture_feedback.h"

#include "kit/paint/icon.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"

#include <QPainter>

namespace {
constexpr qreal kIcon = 22;
constexpr qreal kBarW = 90;
constexpr qreal kBarH = 5;
constexpr qreal kPadX = 16;
constexpr qreal kPadY = 10;
constexpr qreal kGap = 10;

// Measuring and painting both build their block here, so the measured width matches the drawn
// text.
TextBlock textBlockOf(const QString& text)
{
    TextBlock block;
    block.setText(text);
    block.setStyle(textStyle(14, 700, Palette::white));
    return block;
}
} // namespace

GestureFeedback::GestureFeedback(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GestureFeedback"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GestureFeedback::setContent(const QString& icon, const QString& text, double level)
{
    m_icon = icon;
    m_text = text;
    m_level = level;
    updateGeometry();
    update();
}

// The fixed parts take 16 + 22 + 10 + 16 = 64 px, and a bar adds 10 + 90. A text 40.3 px wide
// gives 105 px without a bar, rounded up so it is not cut, and the height is 20 + 22 = 42.
QSize GestureFeedback::sizeHint() const
{
    const qreal textW = textBlockOf(m_text).naturalWidth();
    qreal w = kPadX * 2 + kIcon + kGap + textW;
    if (m_level >= 0)
        w += kGap + kBarW;
    return QSize(int(std::ceil(w)), int(kPadY * 2 + std::max<qreal>(kIcon, 20)));
}

void GestureFeedback::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(blackAt(0.6));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Laid from the start edge: icon, text, bar.
    qreal x = kPadX;
    // Returns the left edge of the next item and moves x past it, so the calls must come in
    // reading order. In a pill 200 px wide the icon lands at 16 left to right, or at 200 - 16 - 22
    // = 162 right to left.
    auto place = [&](qreal w) {
        const qreal left = rtl ? width() - x - w : x;
        x += w + kGap;
        return left;
    };
    const qreal cy = height() / 2.0;
    paintIcon(painter, QRectF(place(kIcon), cy - kIcon / 2, kIcon, kIcon), Icon(m_icon), kIcon, Palette::white,
              layoutDirection());
    const TextBlock text = textBlockOf(m_text);
    const qreal tw = text.naturalWidth();
    const QSizeF ts = text.sizeFor(tw + 1);
    text.paint(painter, QRectF(place(tw + 1), cy - ts.height() / 2, tw + 1, ts.height()));
    if (m_level >= 0) {
        const qreal left = place(kBarW);
        const QRectF track(left, cy - kBarH / 2, kBarW, kBarH);
        painter.setBrush(whiteAt(0.2));
        painter.drawRoundedRect(track, kBarH / 2, kBarH / 2);
        // The clamp keeps the fill within the track: 0.5 fills 45 px, and 1.2 fills the full 90.
        // The fill grows from the start edge, which is the right one in right-to-left layouts.
        const qreal fillW = kBarW * std::clamp(m_level, 0.0, 1.0);
        if (fillW > 0) {
            painter.setBrush(Palette::brandRed);
            painter.drawRoundedRect(QRectF(rtl ? track.right() - fillW : track.left(), track.top(), fillW, kBarH),
                                    kBarH / 2, kBarH / 2);
        }
    }
}
