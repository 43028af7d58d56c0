/*
 * Holds a still of the window in m_picture and paints it over the incoming page at a falling
 * opacity. The navigator takes the still with shownPicture before the new page is mounted, then
 * lowers the opacity on each step of the transition, while redraw repaints parts of the still from
 * live widgets. Sizes are compared in logical units: the picture's pixels divided by its device
 * pixel ratio.
 */
#include "kit/layers/fade_cover.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>

FadeCover::FadeCover(QImage picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fully opaque, it hides the page below it from the paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(parent->rect());
}

void FadeCover::setCoverOpacity(qreal opacity)
{
    opacity = std::clamp<qreal>(opacity, 0, 1);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    // Below 1 the page shows through, so Qt has to paint it under the cover again.
    setAttribute(Qt::WA_OpaquePaintEvent, m_opacity >= 1);
    update();
}

void FadeCover::redraw(const std::vector<QWidget*>& layers, const QRect& area)
{
    const QRect inside = area & rect();
    // After a resize the still no longer matches the cover's coordinates, so it is left as it was.
    if (inside.isEmpty() || m_picture.isNull() || QSizeF(m_picture.size()) / m_picture.devicePixelRatio() != size())
        return;
    QPainter p(&m_picture);
    for (QWidget* layer : layers)
        layer->render(&p, inside.topLeft(), QRegion(inside), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.end();
    update(inside);
}

QImage FadeCover::shownPicture(QWidget* widget)
{
    QWidget* window = widget->window();
    QBackingStore* store = window->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image) {
        const auto* pixels = static_cast<const QImage*>(device);
        const qreal dpr = window->devicePixelRatioF();
        const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // At ratio 1.5 a widget at (10, 20) sized 200x100 maps to pixels (15, 30), 300x150.
        const QRect inPixels((QRectF(area).topLeft() * dpr).toPoint(), (QSizeF(area.size()) * dpr).toSize());
        if (pixels->size() == (QSizeF(window->size()) * dpr).toSize() && !inPixels.isEmpty()
            && pixels->rect().contains(inPixels)) {
            // A deep copy, since the window goes on drawing into the store's own image.
            QImage picture = pixels->copy(inPixels);
            picture.setDevicePixelRatio(dpr);
            return picture;
        }
    }
    return widget->grab().toImage();
}

void FadeCover::paintEvent(QPaintEvent* event)
{
    if (m_opacity <= 0 || m_picture.isNull())
        return;
    QPainter p(this);
    p.setOpacity(m_opacity);
    const QRectF box(rect());
    const QSizeF shown = QSizeF(m_picture.size()) / m_picture.devicePixelRatio();
    if (shown == box.size()) {
        p.drawImage(event->rect(), m_picture, QRectF(QPointF(event->rect().topLeft()) * m_picture.devicePixelRatio(),
                                                     QSizeF(event->rect().size()) * m_picture.devicePixelRatio()));
    } else {
        // The window was resized meanwhile.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, m_picture);
    }
}
