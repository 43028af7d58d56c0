/*
 * Shows a one-line heading and paints a short underline below it that fades out toward the end of
 * the text. The child text view draws the words, while this widget paints only the bar, whose
 * width follows the animation clock. The first show event starts that clock, and each new value
 * triggers a repaint.
 */
#include "kit/controls/accent_heading.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kBarRadius = 2;
}

AccentHeading::AccentHeading(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(new TextView(text, displayFontStyle(24), this))
    , m_grow(new AnimationClock(this, kGrowMs))
{
    m_text->setMaxLines(1);
    m_text->setSoftWrap(false);
    m_grow->setCurve(Motion::emphasizedDecelerate());
    connect(m_grow, &AnimationClock::valueChanged, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Room for the text, the gap and the bar: a line height of 33.6 gives 34 + 6 + 3 = 43.
    // resizeEvent() rounds the line height up the same way, so the text never covers the bar.
    setFixedHeight(int(std::ceil(m_text->block().lineHeight())) + kBarGap + int(kBarHeight));
}

QString AccentHeading::text() const
{
    return m_text->text();
}

qreal AccentHeading::growth() const
{
    return m_grow->curvedValue();
}

QSize AccentHeading::sizeHint() const
{
    // int() drops the fraction, so the extra pixel keeps the last glyph from being cut: 120.4
    // becomes 121.
    return QSize(int(m_text->block().naturalWidth()) + 1, height());
}

void AccentHeading::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the widget is hidden and shown, and this flag keeps the bar
    // from growing anew.
    if (m_started)
        return;
    m_started = true;
    m_grow->forward(0.0);
}

void AccentHeading::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_text->setGeometry(0, 0, width(), int(std::ceil(m_text->block().lineHeight())));
}

void AccentHeading::paintEvent(QPaintEvent*)
{
    const qreal w = kBarWidth * growth();
    if (w <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar sits under the text's start, fading toward its end.
    const bool rtl = textDirectionOf(text()) == Qt::RightToLeft;
    const qreal top = height() - kBarHeight;
    const QRectF bar(rtl ? width() - w : 0, top, w, kBarHeight);
    QLinearGradient fill(rtl ? bar.topRight() : bar.topLeft(), rtl ? bar.topLeft() : bar.topRight());
    fill.setColorAt(0, Palette::brandRed);
    fill.setColorAt(1, withAlpha(Palette::brandRed, 0));
    fillRounded(p, bar, kBarRadius, fill);
}
