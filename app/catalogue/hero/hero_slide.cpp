#include "catalogue/hero/hero_slide.h"

#include "kit/paint/row_bands.h"
#include "catalogue/hero/hero_layout.h"
#include "core/base/origin.h"
#include "kit/media/backdrop_image.h"
#include "kit/paint/hidden_release.h"
#include "kit/motion/animation.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

const QColor HeroSlide::kPlaceholder(0x2B, 0x2E, 0x3B);

HeroSlide::HeroSlide(const Title& slide, AnimationClock* timer, QWidget* parent)
    : QWidget(parent)
    , m_titleId(slide.id)
    , m_timer(timer)
    , m_backdrop(new BackdropImageLayer(fullImageUrl(slide.posterUrl.value_or(QString())), kPlaceholder, this, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_backdrop, &PaintLayer::changed, this, [this] {
        m_frameDirty = true;
        update();
    });
    m_release = std::make_unique<HiddenRelease>(this, [this] {
        m_frame = QPixmap();
        m_frameDirty = true;
    });
}

HeroSlide::~HeroSlide() = default;

void HeroSlide::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    disconnect(m_tick);
    if (current && m_timer)
        m_tick = connect(m_timer, &AnimationClock::valueChanged, this, &HeroSlide::timerMoved);
    m_shownZoom = zoomStep();
    update();
}

void HeroSlide::setParallax(qreal offset)
{
    if (qFuzzyCompare(offset + 1, m_parallax + 1))
        return;
    m_parallax = offset;
    update();
}

qreal HeroSlide::zoom() const
{
    if (!m_current || !m_timer)
        return 1;
    return 1 + HeroMeasure::kZoom * Motion::easeOut().valueForProgress(m_timer->value());
}

qreal HeroSlide::zoomStep() const
{
    const qreal z = zoom();
    // A step of 1 / the longer side moves each edge by half a pixel.
    const int side = std::max({width(), height(), 1});
    return 1 + std::round((z - 1) * side) / side;
}

void HeroSlide::timerMoved()
{
    // The zoom moves with the timer's frames only: a repaint for another
    // reason in between (the pager moving, a view over the slide) copies the
    // kept frame instead of drawing the next step out of turn. Between steps
    // the picture would not move: nothing to repaint.
    const qreal step = zoomStep();
    if (qFuzzyCompare(step, m_shownZoom))
        return;
    m_shownZoom = step;
    update();
}

void HeroSlide::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRectF box = rect();
    const qreal s = m_shownZoom;
    const qreal dpr = devicePixelRatioF();
    // The zoomed box, about the centre, moved down by the parallax.
    const QSizeF zoomed = box.size() * s;
    const QSize zoomedPixels = (zoomed * dpr).toSize().expandedTo(QSize(1, 1));
    if (m_frameDirty || m_frameBox != size() || !qFuzzyCompare(m_frameZoom, s) || m_frame.devicePixelRatioF() != dpr) {
        // One picture for the whole zoom, the size of its largest step: each
        // step paints into its top-left corner, so that no step allocates
        // (and faults in) a window-wide picture of its own.
        const QSize largest = (QSizeF(size()) * (1 + HeroMeasure::kZoom) * dpr).toSize() + QSize(2, 2);
        if (m_frame.isNull() || m_frame.devicePixelRatioF() != dpr || m_frame.width() < zoomedPixels.width()
            || m_frame.height() < zoomedPixels.height() || m_frameBox != size()) {
            m_frame = QPixmap(largest.expandedTo(zoomedPixels));
            m_frame.setDevicePixelRatio(dpr);
        }
        QPainter f(&m_frame);
        f.setCompositionMode(QPainter::CompositionMode_Source);
        f.fillRect(QRect(QPoint(0, 0), zoomed.toSize() + QSize(1, 1)), kPlaceholder);
        f.setCompositionMode(QPainter::CompositionMode_SourceOver);
        RowBands::paintInBands(f, QRect(QPoint(0, 0), zoomed.toSize()), dpr, [&] {
            f.translate(zoomed.width() / 2, zoomed.height() / 2);
            f.scale(s, s);
            f.translate(-box.center());
            m_backdrop->paint(f, box);
        });
        m_frameBox = size();
        m_frameZoom = s;
        m_frameDirty = false;
        ++m_frames;
    }
    const QPoint at(int(std::lround(box.center().x() - zoomed.width() / 2)),
                    int(std::lround(box.center().y() - zoomed.height() / 2 + m_parallax)));
    // The parallax may uncover a strip at the top.
    if (at.y() > 0)
        p.fillRect(QRect(0, 0, width(), at.y()).intersected(event->rect()), kPlaceholder);
    const QRect frame(at, (QSizeF(zoomedPixels) / dpr).toSize());
    const QRect dirty = frame.intersected(event->rect());
    RowBands::drawPixmap(p, dirty, m_frame, QRectF(QPointF(dirty.topLeft() - at) * dpr, QSizeF(dirty.size()) * dpr));
}
