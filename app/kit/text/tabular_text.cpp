/*
 * Draws a line of text one character at a time, giving all digits one shared cell width. Setting
 * the style measures that width, so it must be set again whenever the font changes. Measuring and
 * painting step through the text with the same per-character advance, so the line ends where its
 * measured width says.
 */
#include "kit/text/tabular_text.h"
#include "kit/text/shown_texts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

TabularText::TabularText(const TextStyle& style)
{
    setStyle(style);
}

void TabularText::setStyle(const TextStyle& style)
{
    m_style = style;
    m_font = style.font();
    const QFontMetricsF metrics(m_font);
    m_digitWidth = 0;
    // Latin and Persian digits are both measured, so a text keeps its width when it switches
    // between them.
    for (int d = 0; d < 10; ++d) {
        m_digitWidth = std::max(m_digitWidth, metrics.horizontalAdvance(QChar(u'0' + d)));
        m_digitWidth = std::max(m_digitWidth, metrics.horizontalAdvance(QChar(0x06F0 + d)));
    }
}

qreal TabularText::advanceOf(QChar c) const
{
    return c.isDigit() ? m_digitWidth : QFontMetricsF(m_font).horizontalAdvance(c);
}

qreal TabularText::width() const
{
    qreal w = 0;
    for (const QChar c : m_text)
        w += advanceOf(c);
    return w;
}

void TabularText::paint(QPainter& painter, const QRectF& box, Qt::Alignment align) const
{
    if (m_text.isEmpty())
        return;
    const QFontMetricsF metrics(m_font);
    const qreal total = width();
    qreal x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() - total;
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - total) / 2;
    const qreal line = lineHeight();
    const qreal top = box.top() + (box.height() - line) / 2;
    const qreal baseline = top + (line - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    notePaintedText(painter, m_text);
    painter.save();
    painter.setFont(m_font);
    painter.setPen(m_style.color);
    for (const QChar c : m_text) {
        const qreal cell = advanceOf(c);
        // A digit sits in the middle of its cell.
        const qreal own = metrics.horizontalAdvance(c);
        painter.drawText(QPointF(x + (cell - own) / 2, baseline), QString(c));
        x += cell;
    }
    painter.restore();
}
