/*
 * Draws a pill-shaped button whose look is chosen at paint time from whether it can be tapped,
 * whether it is busy and the layout direction. The busy flag starts and stops a repeating clock,
 * and its ticks repaint the widget so that the spinner turns. The size hint measures the label
 * with the same font and constants that painting uses, so the centred row fits between the
 * paddings.
 */
#include "kit/controls/gradient_pill_button.h"
#include "kit/motion/animation.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/type_styles.h"
#include "kit/text/shown_texts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr qreal kIconSize = 16;
constexpr qreal kGap = 6;
constexpr qreal kSpinnerStroke = 2;
constexpr int kTurnMs = 900;
} // namespace

GradientPillButton::GradientPillButton(const Icon& icon, const QString& label, std::function<void()> onTap,
                                       QWidget* parent)
    : Pressable(parent)
    , m_icon(icon)
    , m_label(label)
    , m_turn(new AnimationClock(this, kTurnMs))
{
    setPressScale(0.96);
    setRingRadius(kHeight / 2);
    setRingOnAccent(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The label is painted, not a child widget, so assistive tools get it through the accessible
    // name.
    setAccessibleName(label);
    setOnTap(std::move(onTap));
    connect(m_turn, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
}

void GradientPillButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_turn->repeat();
    else
        m_turn->stop();
    // Swaps the label and the spinner at once, without waiting for a tick of the clock.
    update();
}

void GradientPillButton::changeEvent(QEvent* event)
{
    Pressable::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

QSize GradientPillButton::sizeHint() const
{
    const QFontMetricsF metrics(appFont(13, 700));
    // Rounded up below so that a fractional text width is not cut: a label 60 wide with an icon
    // gives 36 + 60 + 22 = 118.
    qreal w = 2 * kPadding + metrics.horizontalAdvance(m_label);
    if (!m_icon.isNull())
        w += kIconSize + kGap;
    return QSize(int(std::ceil(w)), int(kHeight));
}

void GradientPillButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // A button without an action looks disabled even when the widget is enabled; being busy keeps
    // the gradient in either case.
    const bool enabled = isEnabled() && hasTap();
    if (enabled || m_busy) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, Palette::brandRedLight);
        gradient.setColorAt(1, Palette::brandRedDark);
        fillRounded(p, box, box.height() / 2, gradient);
    } else {
        fillRounded(p, box, box.height() / 2, whiteAt(0.08));
    }
    if (m_busy) {
        const QRectF ring(box.center().x() - kIconSize / 2, box.center().y() - kIconSize / 2, kIconSize, kIconSize);
        p.setPen(QPen(Palette::white, kSpinnerStroke, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arcs in sixteenths of a degree, counter-clockwise, so the negative start
        // turns the three-quarter arc clockwise: at 0.25 it starts at -90 degrees. The inset of 1
        // is half the stroke and keeps the pen inside the ring.
        p.drawArc(ring.adjusted(1, 1, -1, -1), int(-m_turn->value() * 360 * 16), 270 * 16);
        return;
    }
    const QColor content = enabled ? Palette::white : Palette::textSecondary;
    const QFont font = appFont(13, 700);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(m_label);
    const qreal total = textWidth + (m_icon.isNull() ? 0 : kIconSize + kGap);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // x is the leading edge of the row and moves towards its end, leftwards under right-to-left. A
    // row of 82 in a box 118 wide starts at 18, or at 100 when mirrored.
    qreal x = box.center().x() + (rtl ? total / 2 : -total / 2);
    if (!m_icon.isNull()) {
        const QRectF iconBox(rtl ? x - kIconSize : x, box.center().y() - kIconSize / 2, kIconSize, kIconSize);
        paintIcon(p, iconBox, m_icon, kIconSize, content, layoutDirection());
        x += rtl ? -(kIconSize + kGap) : kIconSize + kGap;
    }
    const QRectF textBox(rtl ? x - textWidth : x, box.top(), textWidth, box.height());
    p.setFont(font);
    p.setPen(content);
    p.drawText(textBox, Qt::AlignCenter, m_label);
    notePaintedText(p, m_label);
}
