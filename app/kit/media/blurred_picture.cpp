/*
 * Blurs a loaded network picture at reduced size, then keeps it scaled up for painting. Nothing is
 * prepared until setBoxSize() gives a box that is not empty. From then on prepare() takes the blur
 * from the shared cache or makes it with blurredOf(), fills m_blurred and m_shown together and
 * announces the change. Without a blur, paint() draws the placeholder colour.
 */
#include "kit/media/blurred_picture.h"

#include "kit/images/network_image.h"
#include "kit/paint/blur.h"
#include "kit/paint/hidden_release.h"

#include <QCache>
#include <QPainter>

namespace {
int g_blurs = 0;

// Blurs already made, by picture, box and blur; limited by their pixels (cost in KiB).
constexpr qsizetype kKeptBlurKiB = 8 * 1024;

QCache<QString, QImage>& cache()
{
    static QCache<QString, QImage> kept(kKeptBlurKiB);
    return kept;
}

QImage blurredOf(const QPixmap& source, const QSize& box, qreal sigma, bool fadeEdges)
{
    // The sigma shrinks with the image, so the blur looks equally wide once scaled up. With a
    // reduction of 4, a 400 by 300 box gives 100 by 75 pixels and a quarter of the sigma.
    const int reduction = std::max(1, blurReduction(sigma));
    const QSize small(std::max(1, box.width() / reduction), std::max(1, box.height() / reduction));
    QImage out(small, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(QPointF(0, 0), QSizeF(small));
        p.drawPixmap(target, source, coverSourceRect(source.size(), target.size(), QPointF(0, 0)));
    }
    gaussianBlurInPlace(out, sigma / reduction);
    if (fadeEdges) {
        QPainter p(&out);
        // DestinationIn keeps the blurred colours and multiplies them by the mask's alpha. In
        // object coordinates the circle stretches to an ellipse when the box is not square, and
        // the corners beyond it become transparent.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const QRectF r(QPointF(0, 0), QSizeF(small));
        QRadialGradient mask(r.center(), 0.5);
        mask.setCoordinateMode(QGradient::ObjectMode);
        mask.setCenter(0.5, 0.5);
        mask.setFocalPoint(0.5, 0.5);
        mask.setRadius(0.5);
        mask.setColorAt(0, QColor(0, 0, 0, 255));
        mask.setColorAt(0.6, QColor(0, 0, 0, 200));
        mask.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(r, mask);
    }
    ++g_blurs;
    return out;
}
} // namespace

int BlurredPictureLayer::blurCount()
{
    return g_blurs;
}

// m_spec is declared before m_picture, so it is copied before the spec is moved away. Swapping the
// two declarations would leave m_spec with a moved-from value.
BlurredPictureLayer::BlurredPictureLayer(AppNetworkImageSpec spec, qreal sigma, qreal scale, bool fadeEdges,
                                         QWidget* context, QObject* parent)
    : PaintLayer(parent)
    , m_spec(spec)
    , m_sigma(sigma)
    , m_scale(scale)
    , m_fadeEdges(fadeEdges)
    , m_picture(new AppNetworkImage(std::move(spec), context, this))
{
    connect(m_picture, &PaintLayer::changed, this, [this] {
        // A blur already held is kept: later changes of the picture do not redo it.
        if (m_blurred.isNull())
            prepare();
    });
    prepare();
    m_release = std::make_unique<HiddenRelease>(
        context,
        [this] {
            m_blurred = QImage();
            m_shown = QPixmap();
        },
        [this] { prepare(); });
}

// Defined here, where HiddenRelease is complete, because unique_ptr has to delete it.
BlurredPictureLayer::~BlurredPictureLayer() = default;

void BlurredPictureLayer::setBoxSize(const QSize& size)
{
    if (size == m_box)
        return;
    m_box = size;
    m_blurred = QImage();
    m_shown = QPixmap();
    prepare();
}

void BlurredPictureLayer::prepare()
{
    if (m_box.isEmpty())
        return;
    NetworkImage* image = m_picture->image();
    if (!image || image->state() != NetworkImage::State::loaded || image->pixmap().isNull())
        return;
    // The scale is left out of the key because only m_shown depends on it, so layers that differ
    // in scale share a blur.
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(image->address())
                            .arg(m_box.width())
                            .arg(m_box.height())
                            .arg(m_sigma)
                            .arg(m_fadeEdges);
    if (QImage* hit = cache().object(key)) {
        m_blurred = *hit;
    } else {
        m_blurred = blurredOf(image->pixmap(), m_box, m_sigma, m_fadeEdges);
        // The cache owns the inserted copy and deletes it at once if it costs more than the whole
        // limit, so m_blurred stays a separate image object. A 100 by 75 blur takes 30000 bytes
        // and costs 29.
        cache().insert(key, new QImage(m_blurred), qMax<qsizetype>(1, m_blurred.sizeInBytes() / 1024));
    }
    // Scaled up once here, so that painting is a plain copy.
    const QSize shown(qRound(m_box.width() * m_scale), qRound(m_box.height() * m_scale));
    m_shown = QPixmap::fromImage(m_blurred.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Q_EMIT changed();
}

void BlurredPictureLayer::paint(QPainter& painter, const QRectF& rect)
{
    const QPointF c = rect.center();
    const QRectF scaled(c.x() - rect.width() * m_scale / 2, c.y() - rect.height() * m_scale / 2,
                        rect.width() * m_scale, rect.height() * m_scale);
    if (m_blurred.isNull()) {
        // Until the picture arrives: its colour, soft at the edges when they fade.
        if (m_fadeEdges) {
            QRadialGradient glow(rect.center(), std::max(rect.width(), rect.height()) / 2);
            glow.setColorAt(0, withAlpha(m_spec.placeholderColor, 0.5));
            glow.setColorAt(1, withAlpha(m_spec.placeholderColor, 0));
            painter.fillRect(rect, glow);
        } else {
            painter.fillRect(rect, m_spec.placeholderColor);
        }
        return;
    }
    // A box of the prepared size needs no resampling; other sizes stretch m_shown to fit.
    if (scaled.size().toSize() == m_shown.size()) {
        painter.drawPixmap(scaled.topLeft(), m_shown);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(scaled, m_shown, QRectF(m_shown.rect()));
    painter.restore();
}
