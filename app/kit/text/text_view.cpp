/*
 * Shows one TextBlock as a widget. Setters pass their value to the block, then call changed() when
 * the size or the cut may differ, or plain update() when only the look does. Qt's layout asks the
 * size methods for room, and paintEvent lays the text out again for the width it was really given.
 * A cut depends on that width, so resizeEvent repeats the tooltip check that changed() makes.
 */
#include "kit/text/text_view.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

TextView::TextView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // An empty text has no content to take a direction from, so it follows the widget instead of
    // the block's own right-to-left default.
    m_block.setFallbackDirection(layoutDirection());
}

TextView::TextView(const QString& text, const TextStyle& style, QWidget* parent) : TextView(parent)
{
    m_block.setText(text);
    m_block.setStyle(style);
}

// The cut is judged at the present width; if the new geometry alters that width, resizeEvent
// judges it again. While the option is on, a text that fits clears the tooltip, including one set
// from outside.
void TextView::changed()
{
    updateGeometry();
    update();
    if (m_tooltipWhenTruncated)
        setToolTip(isTruncated() ? plainToolTip(m_block.text()) : QString());
}

void TextView::setText(const QString& text)
{
    if (text == m_block.text())
        return;
    m_block.setText(text);
    changed();
}

void TextView::setStyle(const TextStyle& style)
{
    m_block.setStyle(style);
    changed();
}

void TextView::setColor(const QColor& color)
{
    if (color == m_block.style().color)
        return;
    // Colour moves no glyph, so neither geometry nor the cut needs another look.
    m_block.setStyle(m_block.style().withColor(color));
    update();
}

void TextView::setMaxLines(int lines)
{
    m_block.setMaxLines(lines);
    changed();
}

void TextView::setSoftWrap(bool wrap)
{
    m_block.setSoftWrap(wrap);
    changed();
}

void TextView::setAlign(TextAlign align)
{
    m_block.setAlign(align);
    update();
}

void TextView::setAlignment(Qt::Alignment alignment)
{
    // The first match wins, and no horizontal flag at all means left. Qt::AlignRight |
    // Qt::AlignVCenter gives right here and the vertical centre below.
    if (alignment & Qt::AlignHCenter)
        setAlign(TextAlign::center);
    else if (alignment & Qt::AlignRight)
        setAlign(TextAlign::right);
    else if (alignment & Qt::AlignJustify)
        setAlign(TextAlign::justify);
    else
        setAlign(TextAlign::left);
    // Without a vertical flag the earlier vertical placement stays.
    if (alignment & Qt::AlignVertical_Mask)
        setVerticalAlignment(alignment & Qt::AlignVertical_Mask);
}

void TextView::setDirection(std::optional<Qt::LayoutDirection> direction)
{
    m_block.setDirection(direction);
    changed();
}

void TextView::setColorSpans(std::vector<TextColorSpan> spans)
{
    m_block.setColorSpans(std::move(spans));
    update();
}

void TextView::setShadows(std::vector<TextShadow> shadows)
{
    m_block.setShadows(std::move(shadows));
    update();
}

void TextView::hideEvent(QHideEvent* event)
{
    // Shadow pictures are only worth their memory while the text can be seen.
    m_block.releasePictures();
    QWidget::hideEvent(event);
}

void TextView::setVerticalAlignment(Qt::Alignment alignment)
{
    m_vertical = alignment & Qt::AlignVertical_Mask;
    update();
}

void TextView::setToolTipWhenTruncated(bool on)
{
    m_tooltipWhenTruncated = on;
    changed();
}

QSize TextView::sizeHint() const
{
    const qreal natural = m_block.naturalWidth();
    // At least 1, so that an empty text is not laid out for a width of zero. Rounding up below
    // keeps a line of 100.2 from wrapping in 100 pixels.
    const QSizeF s = m_block.sizeFor(std::max<qreal>(1, natural));
    return QSize(int(std::ceil(natural)), int(std::ceil(s.height())));
}

QSize TextView::minimumSizeHint() const
{
    // A one-line text may shrink to its ellipsis; wrapped text to a few characters.
    const qreal lines = m_block.maxLines() > 0 ? m_block.maxLines() : 1;
    // At size 16 the least width is 24. A limit of three lines reserves three even for a shorter
    // text; no limit reserves one.
    return QSize(int(std::ceil(m_block.style().size * 1.5)), int(std::ceil(m_block.heightOfLines(int(lines)))));
}

bool TextView::hasHeightForWidth() const
{
    return m_block.maxLines() != 1;
}

int TextView::heightForWidth(int width) const
{
    return int(std::ceil(m_block.sizeFor(width).height()));
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A text taller than the widget gets a negative top unless it is top-aligned: 60 centred in 40
    // starts at -10 and loses 10 at both ends.
    const qreal h = m_block.sizeFor(width()).height();
    qreal top = 0;
    if (m_vertical & Qt::AlignVCenter)
        top = (height() - h) / 2;
    else if (m_vertical & Qt::AlignBottom)
        top = height() - h;
    m_block.paint(p, QRectF(0, top, width(), h));
}

void TextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        m_block.setFallbackDirection(layoutDirection());
        update();
    }
    QWidget::changeEvent(event);
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_tooltipWhenTruncated)
        setToolTip(isTruncated() ? plainToolTip(m_block.text()) : QString());
}
