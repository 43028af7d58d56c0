#pragma once
// The brand wordmark picture at a height of 1.3 x its size, its width
// following the picture's proportions.
#include <QPixmap>
#include <QWidget>

class BrandMark : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kHeightFactor = 1.3;
    static const char* const kWordmarkPath;

    explicit BrandMark(qreal size, QWidget* parent = nullptr);
    qreal markSize() const { return m_size; }
    QSizeF markBox() const;
    QSize sizeHint() const override;

    // The wordmark picture, loaded once.
    static const QImage& wordmark();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    QPixmap m_scaled; // the picture at the shown size and pixel ratio
};
