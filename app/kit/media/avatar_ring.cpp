/*
 * Shows an avatar from a cached pixmap, so that repaints and fades don't draw the mascot again.
 * Setters that change the picture clear the cache key, and the next paint event builds the pixmap
 * anew; opacity is applied only when the pixmap is drawn. UserAvatar merely turns a name and
 * address into a spec and feeds it through the same path.
 */
#include "kit/media/avatar_ring.h"
#include "kit/tokens/tokens.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// At size 100 the ring is 4.5 wide and the gap 3, which leaves 100 x (1 - 0.15) = 85 for the
// avatar.
constexpr qreal kRingWidth = 0.045; // of the size
constexpr qreal kRingGap = 0.03;    // of the size
} // namespace

AvatarRing::AvatarRing(AvatarSpec spec, qreal size, bool ring, QWidget* parent)
    : QWidget(parent), m_spec(spec), m_size(size), m_ring(ring)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AvatarRing::setSpec(const AvatarSpec& spec)
{
    if (MascotAvatarPainter(spec).shouldRepaint(MascotAvatarPainter(m_spec)) == false)
        return;
    m_spec = spec;
    invalidate();
}

void AvatarRing::setAvatarSize(qreal size)
{
    // The tolerance is relative, so any change to or from exactly 0 counts as a change.
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    // The size hint follows m_size and the size policy is fixed, so the layout must be told to ask
    // again.
    updateGeometry();
    invalidate();
}

void AvatarRing::setRing(bool ring)
{
    if (ring == m_ring)
        return;
    m_ring = ring;
    invalidate();
}

void AvatarRing::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    // A plain update() is enough: opacity isn't part of the cache key, so the pixmap is reused.
    update();
}

void AvatarRing::invalidate()
{
    // A real key is never empty, since it starts with the spec's prefix, so clearing it forces a
    // rebuild.
    m_cacheKey.clear();
    update();
}

QSize AvatarRing::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void AvatarRing::paintAvatarRing(QPainter& painter, const QRectF& square, const AvatarSpec& spec, bool ring)
{
    if (!ring) {
        paintMascotAvatar(painter, square, spec);
        return;
    }
    const qreal size = std::min(square.width(), square.height());
    const QPointF centre = square.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // The ring: a sweep from the right, clockwise, red - orange - gold - red.
    // (A conical gradient turns counter-clockwise, so its stops run backwards.)
    QConicalGradient sweep(centre, 0);
    // Both ends are red, which hides the seam at the right. Gold at 1/3 counter-clockwise is
    // reached last when going clockwise.
    sweep.setColorAt(0, Palette::brandRed);
    sweep.setColorAt(1.0 / 3, Palette::gold);
    sweep.setColorAt(2.0 / 3, Palette::orange);
    sweep.setColorAt(1, Palette::brandRed);
    painter.setBrush(sweep);
    painter.drawEllipse(centre, size / 2, size / 2);
    // The sweep fills the whole disc; a background disc of radius 45.5 (at size 100) then leaves
    // only the ring.
    const qreal gapRadius = size / 2 - kRingWidth * size;
    painter.setBrush(Palette::background);
    painter.drawEllipse(centre, gapRadius, gapRadius);
    painter.restore();
    const qreal inner = size * (1 - 2 * (kRingWidth + kRingGap));
    paintMascotAvatar(painter, QRectF(centre.x() - inner / 2, centre.y() - inner / 2, inner, inner), spec);
}

void AvatarRing::paintEvent(QPaintEvent*)
{
    // When the layout gives less room than asked for, the avatar shrinks to fit.
    const qreal side = std::min<qreal>(m_size, std::min(width(), height()));
    if (side <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    // Holds everything the pixmap depends on, including the pixel ratio, so a move to another
    // screen rebuilds it.
    const QString key = avatarSpecKey(m_spec) + QLatin1Char('/') + QString::number(side) + QLatin1Char('/')
        + QString::number(dpr) + (m_ring ? QLatin1String("/ring") : QLatin1String(""));
    if (key != m_cacheKey) {
        const int pixels = int(std::ceil(side * dpr));
        QPixmap pixmap(pixels, pixels);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paintAvatarRing(p, QRectF(0, 0, side, side), m_spec, m_ring);
        p.end();
        m_cache = pixmap;
        m_cacheKey = key;
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // Rounded down to whole logical units: a spare 3 gives an offset of 1, not 1.5, which would
    // blur the pixmap.
    const QPointF topLeft(std::floor((width() - side) / 2), std::floor((height() - side) / 2));
    painter.drawPixmap(topLeft, m_cache);
}

UserAvatar::UserAvatar(const QString& name, qreal size, bool ring, std::optional<QString> avatarUrl, QWidget* parent)
    : AvatarRing(avatarForUser(name, avatarUrl), size, ring, parent), m_name(name), m_avatarUrl(std::move(avatarUrl))
{
}

void UserAvatar::setUser(const QString& name, std::optional<QString> avatarUrl)
{
    m_name = name;
    m_avatarUrl = std::move(avatarUrl);
    setSpec(avatarForUser(m_name, m_avatarUrl));
}
