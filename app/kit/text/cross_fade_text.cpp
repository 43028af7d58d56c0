/*
 * Draws two single-line texts over each other and trades their opacity as a clock runs from 0 to
 * 1. setText moves the shown text to the leaving slot and starts the clock, each step repaints,
 * and settle drops the spare width or hides the view at the end. The size hint follows the same
 * clock value, so the layout must be told when a fade starts and ends.
 */
#include "kit/text/cross_fade_text.h"

#include "kit/text/shown_texts.h"

#include <QPainter>
#include <cmath>

CrossFadeText::CrossFadeText(const TextStyle& style, QWidget* parent)
    : QWidget(parent), m_text(QString(), style), m_old(QString(), style), m_fade(new AnimationClock(this))
{
    m_text.setMaxLines(1);
    m_old.setMaxLines(1);
    m_fade->setValue(1);
    connect(m_fade, &AnimationClock::valueChanged, this, [this] { update(); });
    connect(m_fade, &AnimationClock::finished, this, [this] { settle(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// If A is fading to B and C arrives at 0.3, A stays the leaving text and B is dropped; at 0.7, B
// becomes the leaving text.
void CrossFadeText::setText(const QString& text, bool animate)
{
    if (text == m_text.text())
        return;
    // A change in the middle of a fade starts from what shows most.
    if (m_fade->value() >= 0.5)
        m_old = m_text;
    m_text.setText(text);
    setShownTexts(this, text.isEmpty() ? QStringList() : QStringList{text});
    m_fade->setDuration(durationMs);
    if (animate && durationMs > 0) {
        m_fade->forward(0);
    } else {
        m_fade->setValue(1);
        settle();
    }
    // An emptied view stays visible while its old text fades; settle hides it afterwards.
    if (!text.isEmpty() || m_fade->isRunning())
        show();
    updateGeometry();
    update();
}

void CrossFadeText::settle()
{
    // The old text's width goes once it has faded; an empty text takes no room.
    if (m_text.text().isEmpty())
        hide();
    updateGeometry();
}

QSize CrossFadeText::sizeHint() const
{
    qreal w = m_text.text().isEmpty() ? 0 : m_text.naturalWidth();
    if (m_fade->value() < 1 && !m_old.text().isEmpty())
        w = std::max(w, m_old.naturalWidth());
    // A natural width of 40.2 gives 42: rounded up, plus one spare pixel.
    const int width = w > 0 ? int(std::ceil(w)) + 1 : 0;
    return {width, int(std::ceil(m_text.lineHeight()))};
}

void CrossFadeText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal t = m_fade->value();
    const auto paint = [&](TextBlock& block, qreal opacity) {
        if (block.text().isEmpty() || opacity <= 0)
            return;
        // Set at each paint, so a changed layout direction takes effect with the next one.
        block.setAlign(startAlignFor(layoutDirection()));
        block.setFallbackDirection(layoutDirection());
        const qreal h = block.lineHeight();
        p.setOpacity(opacity);
        block.paint(p, QRectF(0, (height() - h) / 2, width(), h));
    };
    if (t < 1)
        paint(m_old, 1 - t);
    paint(m_text, t);
}
