/*
 * Draws a text centred on a coloured pill and keeps the previous text for as long as the change
 * between them plays. One clock value drives both: the old text shrinks by as much as the new one
 * grows, and at 1 only the new one is drawn.
 */
#include "kit/controls/count_badge.h"
#include "kit/paint/paint_helpers.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kHeight = 20;
constexpr qreal kPadding = 6;
TextStyle badgeStyle()
{
    return textStyle(11, 800, Palette::white).withHeight(1.2);
}
} // namespace

CountBadge::CountBadge(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color), m_switch(new AnimationClock(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text.setText(text);
    m_text.setStyle(badgeStyle());
    m_text.setMaxLines(1);
    m_text.setAlign(TextAlign::center);
    m_old = m_text;
    m_switch->setValue(1);
    connect(m_switch, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
}

void CountBadge::setText(const QString& text)
{
    if (text == m_text.text())
        return;
    // Copied before the new text goes in, or there would be nothing to scale out.
    m_old = m_text;
    m_text.setText(text);
    // A badge nobody sees takes its new text at once: a switch started while
    // hidden would only play out later, over a text that is no longer new.
    if (!isVisible()) {
        m_switch->setValue(1);
        updateGeometry();
        update();
        return;
    }
    // Read at each change because switchDurationMs is a public field that may be set at any time.
    m_switch->setDuration(switchDurationMs);
    m_switch->forward(0.0);
    updateGeometry();
    update();
}

void CountBadge::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize CountBadge::sizeHint() const
{
    // Never narrower than it is high, so a single digit sits in a circle: a 6 px text gives
    // max(20, 18) = 20, a 30 px one gives 42.
    const qreal w = std::max(kHeight, m_text.naturalWidth() + 2 * kPadding);
    return QSize(int(std::ceil(w)), int(kHeight));
}

void CountBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, Radius::pill, panelGradient(m_color, layoutDirection()));
    const qreal t = m_switch->value();
    const auto paintScaled = [&](const TextBlock& block, qreal scale) {
        if (scale <= 0 || block.text().isEmpty())
            return;
        const qreal w = box.width();
        const qreal h = block.sizeFor(w).height();
        p.save();
        p.translate(box.center());
        p.scale(scale, scale);
        block.paint(p, QRectF(-w / 2, -h / 2, w, h));
        p.restore();
    };
    // At t = 0.25 the old text is drawn at 0.75 of its size and the new one at 0.25, over each
    // other about the same centre.
    if (t < 1)
        paintScaled(m_old, 1 - t);
    paintScaled(m_text, t);
}
