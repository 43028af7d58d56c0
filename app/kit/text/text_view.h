#pragma once
// The kit's text view: plain text on QTextLayout with a line height, a
// maximum line count with an ellipsis, a direction taken from the content
// (or fixed by the caller) and shadows. It never interprets markup.
#include "kit/text/text_block.h"

#include <QWidget>

class TextView : public QWidget
{
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    TextView(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_block.text(); }
    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return m_block.style(); }
    void setColor(const QColor& color);
    void setMaxLines(int lines);          // 0 = no limit
    void setSoftWrap(bool wrap);
    void setAlign(TextAlign align);       // start by default (of the text's direction)
    // Visual left or right as startAlignOf() gives it (right under right-to-left).
    void setAlignment(Qt::Alignment alignment);
    void setDirection(std::optional<Qt::LayoutDirection> direction);
    void setShadows(std::vector<TextShadow> shadows);
    void setColorSpans(std::vector<TextColorSpan> spans);
    // Vertical placement inside a taller box (top by default).
    void setVerticalAlignment(Qt::Alignment alignment);
    // When set, a cut text shows its full form as a tooltip.
    void setToolTipWhenTruncated(bool on);

    const TextBlock& block() const { return m_block; }
    bool isTruncated() const { return m_block.isTruncated(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A one-line text has one height whatever its width.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void changed();
    TextBlock m_block;
    Qt::Alignment m_vertical = Qt::AlignTop;
    bool m_tooltipWhenTruncated = false;
};
