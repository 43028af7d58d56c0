#include "kit/paint/backdrop.h"
#include "kit/paint/blur.h"

#include <QPainter>
#include <algorithm>
#include <QWidget>
#include <cmath>
#include <vector>

namespace {
int g_captureDepth = 0;

bool paintsOpaque(const QWidget* w)
{
    return w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)
        || w->testAttribute(Qt::WA_NoSystemBackground);
}

// Renders `w` (alone, or with its children) into the painter whose coordinates are
// those of `self`, restricted to `selfRect`.
void renderPiece(QPainter& p, const QWidget* self, const QWidget* w, const QRect& selfRect, bool withChildren,
                 bool background)
{
    const QWidget* top = self->window();
    const QPoint wInTop = w == top ? QPoint() : w->mapTo(top, QPoint());
    const QPoint selfInTop = self == top ? QPoint() : self->mapTo(top, QPoint());
    const QPoint offset = wInTop - selfInTop;
    const QRegion source = QRegion(selfRect.translated(-offset)).intersected(w->rect());
    if (source.isEmpty())
        return;
    QWidget::RenderFlags flags;
    if (background)
        flags |= QWidget::DrawWindowBackground;
    if (withChildren)
        flags |= QWidget::DrawChildren;
    // render() puts the top-left of the source region at the target offset.
    const_cast<QWidget*>(w)->render(&p, offset + source.boundingRect().topLeft(), source, flags);
}
// `image` placed at `at` in a picture of `size`, its edge pixels repeated
// outward to fill the rest.
QImage extendEdges(const QImage& image, const QSize& size, const QPoint& at)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.width() == 0 || image.height() == 0) {
        out.fill(Qt::transparent);
        return out;
    }
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const int sy = std::clamp(y - at.y(), 0, source.height() - 1);
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = in[std::clamp(x - at.x(), 0, source.width() - 1)];
    }
    return out;
}
} // namespace

bool Backdrop::isCapturing()
{
    return g_captureDepth > 0;
}

QImage Backdrop::capture(const QWidget* self, const QRect& localRect, qreal scale)
{
    scale = std::clamp<qreal>(scale, 0.01, 1.0);
    const QSize size(std::max(1, int(std::ceil(localRect.width() * scale))),
                     std::max(1, int(std::ceil(localRect.height() * scale))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!self || localRect.isEmpty())
        return image;

    // The chain from the window down to self; painting starts at the nearest
    // opaque ancestor, since nothing below it can show through.
    std::vector<const QWidget*> chain;
    for (const QWidget* w = self; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.insert(chain.begin(), w);
    size_t start = 0;
    for (size_t i = chain.size() - 1; i-- > 0;) {
        if (paintsOpaque(chain[i])) {
            start = i;
            break;
        }
    }

    ++g_captureDepth;
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        p.translate(-localRect.topLeft());
        for (size_t i = start; i + 1 < chain.size(); ++i) {
            const QWidget* w = chain[i];
            const QWidget* next = chain[i + 1];
            renderPiece(p, self, w, localRect, false, i == start);
            // Children of w stacked below the next link of the chain.
            for (QObject* o : w->children()) {
                if (o == next)
                    break;
                if (!o->isWidgetType())
                    continue;
                auto* child = static_cast<QWidget*>(o);
                if (child->isWindow() || child->isHidden())
                    continue;
                renderPiece(p, self, child, localRect, true, true);
            }
        }
    }
    --g_captureDepth;
    return image;
}

void Backdrop::paintBlurred(QPainter& painter, const QWidget* self, const QRect& target, qreal sigma, const QRect& clip)
{
    const QRect needed = target.intersected(clip.isNull() ? target : clip);
    if (needed.isEmpty() || g_captureDepth > 0)
        return;
    if (sigma < 0.3) {
        const QImage plain = capture(self, needed, 1.0);
        painter.drawImage(needed, plain);
        return;
    }
    // From sigma 3 the work is done on a grid of at least 2 pixels: a frosted
    // backdrop blurred by 1.5 pixels or more on that grid looks the same,
    // for a quarter of the pixels (the first frames of a dialog's barrier).
    const int f = std::max(blurReduction(sigma), sigma >= 3 ? 2 : 1);
    // Work on a grid of f pixels anchored at self's origin, so that separate
    // partial repaints line up, and take enough around the area for the blur.
    const int reach = int(std::ceil(3 * sigma));
    QRect area = needed.adjusted(-reach, -reach, reach, reach);
    const auto down = [f](int v) { return int(std::floor(qreal(v) / f)) * f; };
    const auto up = [f](int v) { return int(std::ceil(qreal(v) / f)) * f; };
    area = QRect(QPoint(down(area.left()), down(area.top())), QPoint(up(area.right() + 1) - 1, up(area.bottom() + 1) - 1));
    // Nothing lies beyond the window: capture only inside it (on the same
    // grid) and extend its edge pixels outward, so a bar at the window's edge
    // is frosted to the edge instead of blurring in transparency.
    const QWidget* window = self->window();
    const QRect windowRect(self == window ? QPoint() : self->mapFrom(window, QPoint()), window->size());
    QRect inside = area.intersected(windowRect);
    inside = QRect(QPoint(up(inside.left()), up(inside.top())), QPoint(down(inside.right() + 1) - 1, down(inside.bottom() + 1) - 1));
    QImage small;
    if (inside == area || inside.isEmpty()) {
        small = capture(self, area, 1.0 / f);
    } else {
        small = extendEdges(capture(self, inside, 1.0 / f), QSize(area.width() / f, area.height() / f),
                            (inside.topLeft() - area.topLeft()) / f);
    }
    gaussianBlurInPlace(small, sigma / f);
    painter.save();
    painter.setClipRect(needed, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area.topLeft(), QSizeF(small.width() * f, small.height() * f)), small);
    painter.restore();
}
