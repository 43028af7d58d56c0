/*
 * Draws a still base and copies two ready-made glow sprites over it, so an animation step costs
 * little. The constructor starts a repeating clock, and onTick() works out where the glows now lie
 * and asks for a repaint of the touched areas only. paintEvent() rebuilds the base when the
 * picture, size or pixel ratio has changed, then records the glows' boxes for the next tick to
 * compare with.
 */
#include "kit/media/loading_backdrop.h"
#include "kit/motion/animation.h"
#include "kit/media/backdrop_image.h"
#include "kit/tokens/tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <cmath>

namespace {
constexpr qreal kImageOpacity = 0.55;
constexpr qreal kGlowAlpha = 0.22;
constexpr qreal kPrimaryDiameter = 560;
constexpr qreal kSecondaryDiameter = 620;
} // namespace

LoadingBackdrop::LoadingBackdrop(const QString& imageUrl, const QColor& primaryGlow, const QColor& secondaryGlow,
                                 QWidget* parent)
    : QWidget(parent), m_imageUrl(imageUrl), m_primary(primaryGlow), m_secondary(secondaryGlow),
      m_clock(new AnimationClock(this, kCycleMs))
{
    // Qt does not clear the widget before painting, so m_base has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!m_imageUrl.isEmpty()) {
        m_image = new BackdropImageLayer(m_imageUrl, Palette::brandRed, this, this);
        connect(m_image, &PaintLayer::changed, this, [this] {
            m_baseDirty = true;
            update();
        });
    }
    connect(m_clock, &AnimationClock::valueChanged, this, &LoadingBackdrop::onTick);
    m_clock->setFrameIntervalMs(Motion::ambientGlowFrameMs);
    m_clock->repeat();
}

QRectF LoadingBackdrop::primaryGlowRect(qreal t)
{
    // The box moves on an ellipse: its corner is at (-80, -180) for t = 0 and at (-140, -140) for
    // t = 0.25. Values 0 and 1 give the same place, so the loop has no jump.
    const qreal a = 2 * M_PI * t;
    return QRectF(60 * std::cos(a) - 140, 40 * std::sin(a) - 180, kPrimaryDiameter, kPrimaryDiameter);
}

QRectF LoadingBackdrop::secondaryGlowRect(qreal width, qreal t)
{
    const qreal a = 2 * M_PI * t;
    // Positions count from the right edge. With a width of 1000 and t = 0, right is 1200, so the
    // box starts at x = 580 and y = 170.
    const qreal right = width - (50 * std::sin(a) - 200);
    return QRectF(right - kSecondaryDiameter, 50 * std::cos(a) + 120, kSecondaryDiameter, kSecondaryDiameter);
}

void LoadingBackdrop::resizeEvent(QResizeEvent* event)
{
    m_baseDirty = true;
    QWidget::resizeEvent(event);
}

void LoadingBackdrop::onTick()
{
    // Each glow is repainted where it was and where it now is: the two lie in
    // opposite corners, and the box around both would be the whole backdrop.
    const qreal t = m_clock->value();
    const QRect primary = primaryGlowRect(t).toAlignedRect();
    const QRect secondary = secondaryGlowRect(width(), t).toAlignedRect();
    // The last boxes are set by paintEvent(), not here, so ticks that pass without a painting
    // still clear the place last drawn. Before the first painting they are null, and uniting with
    // a null rectangle gives the other one.
    QRegion dirty;
    if (primary != m_lastPrimary)
        dirty += primary | m_lastPrimary;
    if (secondary != m_lastSecondary)
        dirty += secondary | m_lastSecondary;
    if (!dirty.isEmpty())
        update(dirty & rect());
}

const QPixmap& LoadingBackdrop::glowSprite(const QColor& color, qreal diameter, QPixmap& cache)
{
    const qreal dpr = devicePixelRatioF();
    const int side = int(std::ceil(diameter * dpr));
    // Only the pixel side is compared, not the colour, so a cache must serve one colour. At a
    // pixel ratio of 1.5 a diameter of 560 gives a side of 840.
    if (cache.isNull() || cache.width() != side) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(QPointF(side / 2.0, side / 2.0), side / 2.0);
        gradient.setColorAt(0, withAlpha(color, kGlowAlpha));
        gradient.setColorAt(1, withAlpha(color, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(QRectF(0, 0, side, side));
        p.end();
        cache = QPixmap::fromImage(image);
        cache.setDevicePixelRatio(dpr);
    }
    return cache;
}

void LoadingBackdrop::paintEvent(QPaintEvent* event)
{
    const qreal dpr = devicePixelRatioF();
    if (m_baseDirty || m_base.size() != size() * dpr) {
        QPixmap base(size() * dpr);
        base.setDevicePixelRatio(dpr);
        base.fill(Palette::background);
        if (m_image) {
            QPainter p(&base);
            const QRectF box(QPointF(0, 0), QSizeF(size()));
            p.setOpacity(kImageOpacity);
            m_image->paint(p, box);
            // Opacity goes back to 1 first, or the shade would be weakened too and the picture
            // would show through at the bottom.
            p.setOpacity(1);
            QLinearGradient shade(box.topLeft(), box.bottomLeft());
            shade.setColorAt(0, blackAt(0.4));
            shade.setColorAt(0.55, withAlpha(Palette::background, 0.9));
            shade.setColorAt(1, Palette::background);
            p.fillRect(box, shade);
        }
        m_base = base;
        m_baseDirty = false;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, m_base);
    const qreal t = m_clock->value();
    const QRectF primary = primaryGlowRect(t);
    const QRectF secondary = secondaryGlowRect(width(), t);
    // At whole pixels: the glows are too soft for a fraction of one to show,
    // and a plain copy costs far less than a resampled one.
    painter.drawPixmap(primary.topLeft().toPoint(), glowSprite(m_primary, kPrimaryDiameter, m_primarySprite));
    painter.drawPixmap(secondary.topLeft().toPoint(), glowSprite(m_secondary, kSecondaryDiameter, m_secondarySprite));
    // The aligned box reaches out to whole pixels, so it also covers a sprite shifted by rounding.
    m_lastPrimary = primary.toAlignedRect();
    m_lastSecondary = secondary.toAlignedRect();
}
