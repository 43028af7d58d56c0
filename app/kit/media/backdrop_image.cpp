/*
 * Fills a box with an enlarged, blurred and dimmed network picture. The constructor settles from
 * the absolute address who blurs, and that choice stands for the layer's life. A picture blurred
 * by the service is painted straight from AppNetworkImage, while others are first painted into a
 * small image that is blurred and kept until the picture or the box's pixel size changes.
 * BackdropImage only puts this layer into a widget.
 */
#include "kit/media/backdrop_image.h"
#include "core/base/origin.h"
#include "kit/paint/blur.h"

#include <QPainter>

BackdropImageLayer::BackdropImageLayer(const QString& url, const QColor& placeholderColor, QWidget* context,
                                       QObject* parent)
    : PaintLayer(parent), m_serviceBlur(isProxiedImageUrl(absoluteUrl(url)))
{
    AppNetworkImageSpec spec;
    spec.url = url;
    spec.placeholderColor = placeholderColor;
    spec.blurred = m_serviceBlur;
    m_picture = new AppNetworkImage(std::move(spec), context, this);
    connect(m_picture, &PaintLayer::changed, this, [this] {
        // The flag is set before the signal goes out, so that a listener painting at once does not
        // get the old blur.
        m_dirty = true;
        Q_EMIT changed();
    });
}

void BackdropImageLayer::paintScaled(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.translate(rect.center());
    // Scaling about the centre lets the picture overlap the box evenly: one 200 wide is painted
    // 230 wide, 15 over at either side. The clip in paint() cuts this off.
    painter.scale(kScale, kScale);
    painter.translate(-rect.center());
    m_picture->paint(painter, rect);
    painter.restore();
}

void BackdropImageLayer::paint(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (m_serviceBlur) {
        paintScaled(painter, rect);
    } else {
        // Blur what the picture paints, at a reduced resolution; again only when it changed.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const int reduction = blurReduction(kClientBlurSigma * dpr);
        const QSize small(qMax(1, qRound(rect.width() * dpr / reduction)), qMax(1, qRound(rect.height() * dpr / reduction)));
        if (m_dirty || m_blurredSize != small) {
            QImage source(small, QImage::Format_ARGB32_Premultiplied);
            source.fill(Qt::transparent);
            {
                QPainter p(&source);
                p.scale(qreal(small.width()) / rect.width(), qreal(small.height()) / rect.height());
                paintScaled(p, QRectF(QPointF(0, 0), rect.size()));
            }
            gaussianBlurInPlace(source, kClientBlurSigma * dpr / reduction);
            m_blurred = source;
            m_blurredSize = small;
            m_dirty = false;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, m_blurred);
    }
    painter.fillRect(rect, blackAt(kDimAlpha));
    painter.restore();
}

BackdropImage::BackdropImage(const QString& url, const QColor& placeholderColor, QWidget* parent)
    : PaintLayerView(parent), m_layer(new BackdropImageLayer(url, placeholderColor, this))
{
    setLayer(m_layer);
}
