#pragma once
// The small rating pill of poster cards and rows: an amber star and the rating.
#include "kit/text/text_block.h"

#include <QWidget>

// Lays out and paints the chip; views that paint themselves keep one.
class RatingChipPainter
{
public:
    explicit RatingChipPainter(const QString& text = QString());
    void setText(const QString& text);
    const QString& text() const { return m_text.text(); }
    QSizeF size() const;
    // Paints the chip with its top-left corner at topLeft; the star leads in `direction`.
    void paint(QPainter& painter, const QPointF& topLeft, Qt::LayoutDirection direction) const;

private:
    TextBlock m_text;
};

class RatingChip : public QWidget
{
    Q_OBJECT
public:
    explicit RatingChip(const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RatingChipPainter m_chip;
};
