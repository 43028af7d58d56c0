#pragma once
// One line of short left-to-right text (clock times, counters) drawn with
// tabular digits: every digit, Persian or Latin, takes the width of the
// widest digit of the font, so a running number does not wobble as its
// digits change. Other characters keep their own width.
#include "kit/tokens/type_styles.h"

#include <QFont>
#include <QString>

class QPainter;
class QRectF;

class TabularText
{
public:
    explicit TabularText(const TextStyle& style = TextStyle());

    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return m_style; }
    void setText(const QString& text) { m_text = text; }
    const QString& text() const { return m_text; }

    // The width every digit takes.
    qreal digitWidth() const { return m_digitWidth; }
    // The width of the whole text.
    qreal width() const;
    qreal lineHeight() const { return m_style.lineHeight(); }

    // Paints the line inside `box`, vertically centred, aligned left, right or centred.
    void paint(QPainter& painter, const QRectF& box, Qt::Alignment align = Qt::AlignLeft) const;

private:
    qreal advanceOf(QChar c) const;

    TextStyle m_style;
    QFont m_font;
    QString m_text;
    qreal m_digitWidth = 0;
};
