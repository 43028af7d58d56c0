/*
 * Derives the widget's fixed size from the shared picture's proportions and paints a scaled copy,
 * which paintEvent keeps between paints.
 */
#include "kit/paint/brand_mark.h"

#include <QPainter>
#include <cmath>

const char* const BrandMark::kWordmarkPath = ":/brand/quorvane_wordmark.png";

BrandMark::BrandMark(qreal size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

const QImage& BrandMark::wordmark()
{
    static const QImage image(QString::fromLatin1(kWordmarkPath));
    return image;
}

QSizeF BrandMark::markBox() const
{
    const qreal height = kHeightFactor * m_size;
    const QImage& image = wordmark();
    // Without a usable picture the box is a square, so layouts still get a size. With m_size 20
    // and a 400 x 100 picture, the height is 26 and the width 104.
    const qreal width = image.isNull() || image.height() == 0 ? height : height * image.width() / image.height();
    return QSizeF(width, height);
}

QSize BrandMark::sizeHint() const
{
    const QSizeF box = markBox();
    return QSize(int(std::ceil(box.width())), int(std::ceil(box.height())));
}

void BrandMark::paintEvent(QPaintEvent*)
{
    const QImage& image = wordmark();
    if (image.isNull())
        return;
    const QSizeF box = markBox();
    const qreal dpr = devicePixelRatioF();
    const QSize device(qRound(box.width() * dpr), qRound(box.height() * dpr));
    // Compared in device pixels, so a change of pixel ratio also rescales: a 104 x 26 box needs
    // 208 x 52 at ratio 2.
    if (m_scaled.isNull() || m_scaled.size() != device) {
        m_scaled = QPixmap::fromImage(image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(dpr);
    }
    QPainter painter(this);
    painter.drawPixmap(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), m_scaled);
}
