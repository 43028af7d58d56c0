/*
 * Paints a playlist's cover through a cache that is dropped when something drawn in it changes.
 * The constructor makes one image layer per picture, and a layer's changed signal invalidates the
 * cache and asks for a repaint; a new corner radius does the same. paintEvent hands paintCover to
 * the cache, and paintCover draws either the pictures in their boxes or, without pictures, the
 * gradient and the letter.
 */
#include "library/playlists/playlist_cover.h"
#include "kit/images/network_image.h"
#include "kit/media/app_network_image.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"
#include "library/playlists/playlist_rules.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace {
constexpr qreal kMonogramShare = 0.9;   // of the cover's height
constexpr qreal kMonogramAlpha = 0.13;
constexpr qreal kGlowAlpha = 0.14;
constexpr qreal kDarkMix = 0.72;
constexpr qreal kLightAlpha = 0.9;

// Walks clockwise from the bottom left. arcTo counts degrees counter-clockwise from three o'clock,
// so the top left corner starts at 180 and sweeps -90 to twelve o'clock, and the top right goes
// from 90 to 0.
QPainterPath roundedTop(const QRectF& r, qreal radius, bool bottomToo)
{
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    if (bottomToo) {
        path.addRoundedRect(r, radius, radius);
        return path;
    }
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}
} // namespace

PlaylistCover::PlaylistCover(const QString& seed, const QStringList& images, QWidget* parent)
    : QWidget(parent), m_seed(seed)
{
    // Rounded corners leave pixels unpainted, so the widget must not claim to fill its whole box.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QColor placeholder = colorForText(seed);
    // Pictures beyond the limit are ignored, and mid() copes with a shorter list.
    for (const QString& url : images.mid(0, kMaxPlaylistCovers)) {
        AppNetworkImageSpec spec;
        spec.url = url;
        spec.placeholderColor = placeholder;
        spec.fit = ImageFit::cover;
        spec.alignment = QPointF(0, -1);
        auto* image = new AppNetworkImage(spec, this, this);
        connect(image, &PaintLayer::changed, this, [this] {
            m_cache.invalidate();
            update();
        });
        m_images << image;
    }
}

void PlaylistCover::setCornerRadius(qreal radius, bool bottomToo)
{
    m_radius = radius;
    m_bottomToo = bottomToo;
    m_cache.invalidate();
    update();
}

QString PlaylistCover::monogram() const
{
    return playlistMonogram(m_seed);
}

// Shares the width left after the gaps. Three pictures in 304 px get (304 - 4) / 3 = 100 each, so
// picture 0 stands at x = 0 from left to right and at 2 * 102 = 204 from right to left. An index
// out of range gives an empty box.
QRectF PlaylistCover::imageBox(int index) const
{
    const int n = int(m_images.size());
    if (n == 0 || index < 0 || index >= n)
        return {};
    const qreal share = (width() - (n - 1) * kGap) / qreal(n);
    // The first picture stands at the reading start.
    const int slot = layoutDirection() == Qt::RightToLeft ? n - 1 - index : index;
    return QRectF(slot * (share + kGap), 0, share, height());
}

void PlaylistCover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    for (AppNetworkImage* image : std::as_const(m_images))
        image->refresh();
}

void PlaylistCover::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The direction decides the order of the pictures and the letter's side, both of which are
    // part of the cached picture.
    if (event->type() == QEvent::LayoutDirectionChange)
        m_cache.invalidate();
}

void PlaylistCover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A picture still loading or fading in animates: painted as it goes.
    const bool moving = std::any_of(m_images.cbegin(), m_images.cend(), [](const AppNetworkImage* image) {
        const NetworkImage* picture = image->image();
        return picture && (picture->isFading() || picture->state() == NetworkImage::State::loading);
    });
    m_cache.paint(this, p, moving, [this](QPainter& painter) { paintCover(painter); });
}

void PlaylistCover::paintCover(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    p.setClipPath(roundedTop(box, m_radius, m_bottomToo));
    if (!m_images.isEmpty()) {
        for (int i = 0; i < m_images.size(); ++i) {
            p.save();
            const QRectF r = imageBox(i);
            // Intersecting keeps the rounded corners, which a replaced clip would lose. The
            // restore() below brings back the cover's clip; without it the second picture would be
            // cut to the first one's box and vanish.
            p.setClipRect(r, Qt::IntersectClip);
            m_images[i]->paint(p, r);
            p.restore();
        }
        return;
    }
    const QColor c = colorForText(m_seed);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, withAlpha(c, kLightAlpha));
    fill.setColorAt(1, lerpColor(c, Palette::black, kDarkMix));
    // The gradient is slightly see-through at its start, so the background colour goes under it
    // first.
    p.fillRect(box, Palette::background);
    p.fillRect(box, fill);
    // In a 300 by 200 cover the glow is centred at (75, 40) with a radius of 180.
    QRadialGradient glow(QPointF(box.width() * 0.25, box.height() * 0.2), std::max(box.width(), box.height()) * 0.6);
    glow.setColorAt(0, whiteAt(kGlowAlpha));
    glow.setColorAt(1, whiteAt(0));
    p.fillRect(box, glow);
    // The letter, very large and faint, towards the end edge.
    p.setFont(appFont(box.height() * kMonogramShare, 900));
    p.setPen(whiteAt(kMonogramAlpha));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Raising only the top edge moves the middle line up: at a height of 200 the box runs from -20
    // to 200, so the letter centres on 90 instead of 100.
    const QRectF letterBox = box.adjusted(box.width() * 0.06, -box.height() * 0.1, -box.width() * 0.06, 0);
    p.drawText(letterBox, Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight), monogram());
}
