#include "core/signin/poster_wall.h"
#include "core/service/api_client.h"
#include "core/state/app_state.h"
#include "kit/motion/animation.h"
#include "kit/media/app_network_image.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QSet>
#include <QtMath>
#include <cmath>

namespace {
constexpr qreal kWidePoster = 132;
constexpr qreal kNarrowPoster = 92;
constexpr qreal kWideFrom = 600;
constexpr qreal kPosterAspect = 1.5;
constexpr qreal kGap = 12;
constexpr qreal kDiagonalMargin = 1.1;
constexpr int kExtraPerRow = 9;
constexpr qreal kBaseScale = 1.1;
constexpr qreal kPulse = 0.05;
constexpr qreal kPosterRadius = 8;
} // namespace

QStringList authPosterUrlsOf(const QList<Title>& banners, const QList<Title>& titles)
{
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const Title& title) {
        if (out.size() >= kAuthPosterLimit)
            return;
        const std::optional<QString>& url = title.posterUrl;
        if (!isUsableImageUrl(url) || seen.contains(*url))
            return;
        seen.insert(*url);
        out << *url;
    };
    for (const Title& t : banners)
        add(t);
    for (const Title& t : titles)
        add(t);
    return out;
}

QStringList authPosterUrls(const AppState& state)
{
    return authPosterUrlsOf(state.homeFeed().banners, state.homeFeedTitles());
}

PosterWallGeometry posterWallGeometry(qreal width, qreal height)
{
    PosterWallGeometry g;
    g.posterWidth = width >= kWideFrom ? kWidePoster : kNarrowPoster;
    g.posterHeight = kPosterAspect * g.posterWidth;
    g.gap = kGap;
    g.diagonal = kDiagonalMargin * std::sqrt(width * width + height * height);
    const qreal rowStep = g.posterHeight + kGap;
    g.rows = int(std::ceil(g.diagonal / rowStep));
    g.perRow = int(std::ceil(g.diagonal / (g.posterWidth + kGap))) + kExtraPerRow;
    g.box = QSizeF(g.diagonal, g.rows * rowStep);
    g.period = kPosterWallPattern * (g.posterWidth + kGap);
    return g;
}

int posterWallAddressIndex(int row, int k, int count)
{
    if (count <= 0)
        return -1;
    return (5 * row + (k % kPosterWallPattern)) % count;
}

qreal posterWallRowShift(int row, qreal t, qreal period)
{
    if (period <= 0)
        return 0;
    const qreal s = std::fmod(t * period, period);
    return row % 2 == 0 ? -s : s - period;
}

qreal posterWallScale(qreal t)
{
    return kBaseScale + kPulse * std::sin(2 * M_PI * t);
}

AuthSidePanel::AuthSidePanel(const QStringList& posters, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_clock = new AnimationClock(this, kDefaultPeriodMs);
    connect(m_clock, &AnimationClock::valueChanged, this, &AuthSidePanel::onTick);
    setPosters(posters);
}

AuthSidePanel::~AuthSidePanel() = default;

void AuthSidePanel::setPeriodMs(int ms)
{
    m_clock->setDuration(std::max(1, ms));
    if (m_clock->isRunning())
        m_clock->repeat();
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

void AuthSidePanel::rebuildImages()
{
    for (AppNetworkImage* image : m_images)
        delete image;
    m_images.clear();
    m_tiles.assign(size_t(m_posters.size()), QPixmap());
    m_tileDirty.assign(size_t(m_posters.size()), true);
    const PosterWallGeometry g = posterWallGeometry(width(), height());
    m_tileWidth = g.posterWidth;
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
            if (i < int(m_tileDirty.size()))
                m_tileDirty[size_t(i)] = true;
            update();
        });
        m_images.push_back(image);
    }
}

void AuthSidePanel::resizeEvent(QResizeEvent*)
{
    // Posters are asked for at the width they are shown.
    const PosterWallGeometry g = posterWallGeometry(width(), height());
    if (g.posterWidth != m_tileWidth && !m_posters.isEmpty())
        rebuildImages();
}

void AuthSidePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    for (AppNetworkImage* image : m_images)
        image->refresh();
    if (!m_posters.isEmpty() && !m_clock->isRunning())
        m_clock->repeat();
}

void AuthSidePanel::onTick()
{
    const qint64 now = AnimationDriver::instance().nowMs();
    if (m_lastFrameMs >= 0 && now - m_lastFrameMs < m_frameIntervalMs && now >= m_lastFrameMs)
        return;
    m_lastFrameMs = now;
    update();
}

const QPixmap& AuthSidePanel::tile(int index, const PosterWallGeometry& g)
{
    QPixmap& pm = m_tiles[size_t(index)];
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(int(std::ceil(g.posterWidth * dpr)), int(std::ceil(g.posterHeight * dpr)));
    if (!m_tileDirty[size_t(index)] && pm.size() == pixels)
        return pm;
    m_tileDirty[size_t(index)] = false;
    pm = QPixmap(pixels);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, g.posterWidth, g.posterHeight);
    m_images[size_t(index)]->paint(p, box);
    // Rounded corners with smooth edges: keep only what lies inside the rounded box.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    fillRounded(p, box, kPosterRadius, Qt::black);
    return pm;
}

void AuthSidePanel::paintEvent(QPaintEvent*)
{
    if (m_posters.isEmpty() || m_images.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const PosterWallGeometry g = posterWallGeometry(width(), height());
    const qreal t = m_clock->value();
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    p.rotate(qRadiansToDegrees(kPosterWallAngle));
    p.scale(posterWallScale(t), posterWallScale(t));
    p.translate(-centre);

    const QRectF box(centre.x() - g.box.width() / 2, centre.y() - g.box.height() / 2, g.box.width(), g.box.height());
    const int n = int(m_images.size());
    const qreal step = g.posterWidth + g.gap;
    for (int r = 0; r < g.rows; ++r) {
        const qreal y = box.top() + r * (g.posterHeight + g.gap);
        const qreal shift = posterWallRowShift(r, t, g.period);
        for (int k = 0; k < g.perRow; ++k) {
            const int index = posterWallAddressIndex(r, k, n);
            const QRectF target(box.left() + shift + k * step, y, g.posterWidth, g.posterHeight);
            const QPixmap& pm = tile(index, g);
            p.drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
        }
    }
}
