#include "core/signin/auth_side_panel.h"
#include "kit/images/network_image_cache.h"
#include "kit/motion/animation.h"
#include "kit/media/app_network_image.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kPosterRadius = 8;
} // namespace

AuthSidePanel::AuthSidePanel(const QStringList& posters, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_clock = new AnimationClock(this, kDefaultPeriodMs);
    connect(m_clock, &AnimationClock::valueChanged, this, &AuthSidePanel::advance);
    setPosters(posters);
}

void AuthSidePanel::setStillArea(std::function<QRegion()> area, int refreshMs)
{
    m_stillArea = std::move(area);
    m_stillRefreshMs = std::max(0, refreshMs);
    m_fullFrameAtMs = -1;
}

void AuthSidePanel::advance()
{
    const QRegion still = m_stillArea ? m_stillArea().intersected(rect()) : QRegion();
    const qint64 now = AnimationDriver::instance().nowMs();
    if (still.isEmpty() || m_fullFrameAtMs < 0 || now < m_fullFrameAtMs || now - m_fullFrameAtMs >= m_stillRefreshMs) {
        m_fullFrameAtMs = now;
        m_lastFrame = QRegion(rect());
        update();
        return;
    }
    m_lastFrame = QRegion(rect()).subtracted(still);
    update(m_lastFrame);
}

AuthSidePanel::~AuthSidePanel()
{
    releasePictures(true);
}

void AuthSidePanel::releasePictures(bool fromCache)
{
    for (AppNetworkImage* image : m_images) {
        // The wall's posters were decoded at its own width for it alone: they
        // leave the shared cache with it instead of waiting to be pushed out.
        const NetworkImagePlan& plan = image->plan();
        if (fromCache && plan.usable)
            DecodedImageCache::shared().remove(DecodedImageCache::keyFor(plan.address, plan.decodeWidth));
        delete image;
    }
    m_images.clear();
    m_sprites.clear();
}

void AuthSidePanel::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void AuthSidePanel::setPeriodMs(int ms)
{
    m_clock->setDuration(std::max(1, ms));
    updatePacing();
    if (m_clock->isRunning())
        m_clock->repeat();
}

int AuthSidePanel::frameIntervalMs() const
{
    const PosterWallGeometry g = posterWallGeometry(width(), height());
    // The fastest poster moves one period of its row, at the largest scale, per period of the clock.
    const qreal pixelsPerMs = g.period * posterWallScale(0.25) * devicePixelRatioF() / std::max(1, m_clock->duration());
    if (pixelsPerMs <= 0)
        return kMaxFrameIntervalMs;
    return int(std::clamp<qreal>(kPixelsPerFrame / pixelsPerMs, AnimationDriver::instance().intervalMs(),
                                 kMaxFrameIntervalMs));
}

void AuthSidePanel::updatePacing()
{
    m_clock->setFrameIntervalMs(frameIntervalMs());
}

void AuthSidePanel::setPosters(const QStringList& posters)
{
    if (posters == m_posters && !m_images.empty())
        return;
    m_posters = posters.mid(0, kAuthPosterLimit);
    rebuildImages();
    if (m_posters.isEmpty())
        m_clock->stop();
    else if (!m_clock->isRunning())
        m_clock->repeat();
    update();
}

AppNetworkImage* AuthSidePanel::posterImage(int index) const
{
    return index >= 0 && index < int(m_images.size()) ? m_images[size_t(index)] : nullptr;
}

int AuthSidePanel::spriteCount() const
{
    return int(std::count_if(m_sprites.begin(), m_sprites.end(), [](const Sprite& s) { return !s.image.isNull(); }));
}

QImage AuthSidePanel::spriteImage(int index) const
{
    return index >= 0 && index < int(m_sprites.size()) ? m_sprites[size_t(index)].image : QImage();
}

void AuthSidePanel::rebuildImages()
{
    // New addresses keep the decoded pictures: most of them come back.
    releasePictures(false);
    m_sprites.resize(size_t(m_posters.size()));
    const PosterWallGeometry g = posterWallGeometry(width(), height());
    m_posterWidth = g.posterWidth;
    for (int i = 0; i < m_posters.size(); ++i) {
        AppNetworkImageSpec spec;
        spec.url = m_posters[i];
        spec.placeholderColor = Palette::surfaceRaised;
        spec.fit = ImageFit::cover;
        spec.alignment = QPointF(0, 0);
        spec.width = g.posterWidth;
        spec.blurred = false;
        auto* image = new AppNetworkImage(spec, this, this);
        connect(image, &PaintLayer::changed, this, [this, i] {
            if (i < int(m_sprites.size()))
                m_sprites[size_t(i)].stale = true;
            update();
        });
        m_images.push_back(image);
    }
}

void AuthSidePanel::resizeEvent(QResizeEvent*)
{
    updatePacing();
    // Posters are asked for at the width they are shown.
    const PosterWallGeometry g = posterWallGeometry(width(), height());
    if (g.posterWidth != m_posterWidth && !m_posters.isEmpty())
        rebuildImages();
}

void AuthSidePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    for (AppNetworkImage* image : m_images)
        image->refresh();
    updatePacing();
    if (!m_posters.isEmpty() && !m_clock->isRunning())
        m_clock->repeat();
}

const QImage& AuthSidePanel::sprite(int index, const PosterWallGeometry& g, int& budget)
{
    Sprite& sprite = m_sprites[size_t(index)];
    if (!sprite.stale && !sprite.image.isNull())
        return sprite.image;
    // A sprite takes about a millisecond: when the pulse has outdated them
    // all, a frame makes only a few again and the rest follow in the next
    // frames (the difference does not show).
    if (!sprite.image.isNull() && budget <= 0)
        return sprite.image;
    --budget;
    sprite.stale = false;
    const qreal dpr = m_spriteRatio;
    const qreal k = m_spriteScale * dpr;
    const qreal cos = std::abs(std::cos(kPosterWallAngle));
    const qreal sin = std::abs(std::sin(kPosterWallAngle));
    // The tilted poster's bounding box, a pixel of room for its smooth edges.
    const QSize pixels(int(std::ceil(k * (g.posterWidth * cos + g.posterHeight * sin))) + 2,
                       int(std::ceil(k * (g.posterWidth * sin + g.posterHeight * cos))) + 2);
    if (sprite.image.size() != pixels)
        sprite.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    sprite.image.setDevicePixelRatio(dpr);
    sprite.image.fill(Qt::transparent);
    QPainter p(&sprite.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(pixels.width() / (2 * dpr), pixels.height() / (2 * dpr));
    p.rotate(qRadiansToDegrees(kPosterWallAngle));
    p.scale(m_spriteScale, m_spriteScale);
    p.translate(-g.posterWidth / 2, -g.posterHeight / 2);
    const QRectF box(0, 0, g.posterWidth, g.posterHeight);
    // The rounded box first; the picture then lands only on it, keeping its smooth edges.
    fillRounded(p, box, kPosterRadius, Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    m_images[size_t(index)]->paint(p, box);
    return sprite.image;
}

void AuthSidePanel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (m_posters.isEmpty() || m_images.empty()) {
        if (m_background.isValid())
            p.fillRect(event->rect(), m_background);
        return;
    }
    const PosterWallGeometry g = posterWallGeometry(width(), height());
    const qreal t = m_clock->value();
    const qreal scale = posterWallScale(t);
    const qreal dpr = devicePixelRatioF();
    // Sprites made at a scale the pulse has since left by more than a hair are made again.
    if (std::abs(scale - m_spriteScale) > kSpriteScaleTolerance * scale || dpr != m_spriteRatio) {
        // Another pixel ratio or poster width outdates the pictures at once.
        if (dpr != m_spriteRatio)
            for (Sprite& sprite : m_sprites)
                sprite.image = QImage();
        m_spriteScale = scale;
        m_spriteRatio = dpr;
        for (Sprite& sprite : m_sprites)
            sprite.stale = true;
    }
    const QPointF centre = QRectF(rect()).center();
    QTransform wall;
    wall.translate(centre.x(), centre.y());
    wall.rotateRadians(kPosterWallAngle);
    wall.scale(scale, scale);
    wall.translate(-centre.x(), -centre.y());

    // The largest sprite in logical pixels, to skip posters outside what is repainted.
    const qreal reach = 0.5 * m_spriteScale * (g.posterWidth + g.posterHeight) + 2;
    const QRectF box(centre.x() - g.box.width() / 2, centre.y() - g.box.height() / 2, g.box.width(), g.box.height());
    const int n = int(m_images.size());
    const qreal step = g.posterWidth + g.gap;
    int budget = kSpritesPerFrame;
    // Rectangle by rectangle: under a clip of several (a frame that leaves the
    // still area alone) Qt would blend every picture span by span.
    const QRegion region = event->region();
    for (const QRect& part : region) {
        if (region.rectCount() > 1)
            p.setClipRect(part);
        if (m_background.isValid())
            p.fillRect(part, m_background);
        const QRectF dirty = QRectF(part).adjusted(-reach, -reach, reach, reach);
        for (int r = 0; r < g.rows; ++r) {
            const qreal y = box.top() + r * (g.posterHeight + g.gap) + g.posterHeight / 2;
            const qreal shift = posterWallRowShift(r, t, g.period);
            for (int k = 0; k < g.perRow; ++k) {
                const QPointF at = wall.map(QPointF(box.left() + shift + k * step + g.posterWidth / 2, y));
                if (!dirty.contains(at))
                    continue;
                const QImage& picture = sprite(posterWallAddressIndex(r, k, n), g, budget);
                // Laid down at a whole device pixel: a plain copy, no resampling.
                const QPointF corner = at * dpr - QPointF(picture.width() / 2.0, picture.height() / 2.0);
                p.drawImage(QPointF(std::round(corner.x()) / dpr, std::round(corner.y()) / dpr), picture);
            }
        }
    }
}
