/*
 * Draws an endless carousel of title cards turned as on a ring, with a blurred poster glow behind
 * it, the current title's details and page dots below, and arrows on wide windows. HotCarousel
 * holds the state its parts share: a fractional position and the whole page nearest to it. Ring
 * drags and the move clock both go through setPosition, which repaints the ring and, when the
 * nearest page changes, hands the new title to the glow, details and dots. Pages have no bounds
 * and are folded onto title indexes. updateMetrics must run before relayout, which reads the item
 * width it sets.
 */
#include "catalogue/rows/hot_carousel.h"

#include "catalogue/rows/row_actions.h"
#include "catalogue/rows/row_heading.h"
#include "core/base/digits.h"
#include "kit/media/app_network_image.h"
#include "kit/media/blurred_picture.h"
#include "kit/media/rating_text.h"
#include "kit/paint/blur.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {
constexpr qreal kGlowSigma = 70;
constexpr int kGlowFadeMs = 700;
constexpr int kSwapMs = 520;
constexpr qreal kCardRadius = 16;
// Room on each side of a card's cached picture for its shadow. pictureOf insets the card by it and
// paintRing takes it off again when placing the picture.
constexpr qreal kCardShadowRoom = 40;
constexpr qreal kRingTopRoom = 15; // half of the ring area's 30 px beyond the cards
constexpr qreal kArrowSize = 46;
constexpr qreal kDotHeight = 6;
constexpr qreal kDotLong = 22;
constexpr qreal kDotSide = 2.5;
constexpr qreal kTapSlop = 6;
const QString kHotSubtitle = QStringLiteral("بکشید و بچرخانید");
const QString kMetaJoin = QStringLiteral("  •  ");

SectionStyle hotStyle()
{
    return SectionStyle{QStringLiteral("local_fire_department"), Palette::brandRed, QStringLiteral("داغ")};
}
} // namespace

// ---- CarouselGlow ----

CarouselGlow::CarouselGlow(QWidget* parent)
    : QWidget(parent)
    , m_fade(this, 1.0, [this] { update(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF CarouselGlow::glowBox() const
{
    const qreal w = std::min(0.8 * m_windowWidth, 3.4 * m_itemWidth);
    const qreal h = 1.2 * m_itemWidth;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

// Layers are kept by title id, so a title that comes round again reuses its layer. The size is
// passed on at each call, but the cross-fade starts only for a different id, so resizing does not
// restart it.
void CarouselGlow::setTitle(const Title& title, qreal itemWidth, qreal windowWidth)
{
    const bool resized = itemWidth != m_itemWidth || windowWidth != m_windowWidth;
    m_itemWidth = itemWidth;
    m_windowWidth = windowWidth;
    if (!m_layers.contains(title.id)) {
        AppNetworkImageSpec spec;
        spec.url = title.posterUrl.value_or(QString());
        spec.placeholderColor = Palette::brandRed;
        spec.width = 120;
        auto* layer = new BlurredPictureLayer(spec, kGlowSigma, 1.0, true, this, this);
        connect(layer, &PaintLayer::changed, this, qOverload<>(&QWidget::update));
        m_layers.insert(title.id, layer);
    }
    Q_UNUSED(resized);
    // The blur is made at the glow's own size, once per title and size.
    m_layers.value(title.id)->setBoxSize(glowBox().size().toSize());
    if (title.id != m_currentId) {
        m_previousId = m_currentId;
        m_currentId = title.id;
        m_fade.jumpTo(0.0);
        m_fade.animateTo(1.0, m_previousId.isEmpty() ? 0 : kGlowFadeMs);
    }
    update();
}

void CarouselGlow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF box = glowBox();
    const qreal t = m_fade.value();
    // The two opacities add up to 0.75 throughout: at t = 0.4 the old glow has 0.45 and the new
    // one 0.30.
    if (t < 1 && !m_previousId.isEmpty())
        if (BlurredPictureLayer* old = m_layers.value(m_previousId)) {
            p.setOpacity(0.75 * (1 - t));
            old->paint(p, box);
        }
    if (BlurredPictureLayer* now = m_layers.value(m_currentId)) {
        p.setOpacity(0.75 * t);
        now->paint(p, box);
    }
}

// ---- CarouselDetails ----

CarouselDetails::CarouselDetails(QWidget* parent)
    : QWidget(parent)
    , m_swap(this, 1.0, [this] { update(); })
{
    for (TextBlock* name : {&m_name, &m_oldName}) {
        name->setStyle(textStyle(18, 800).withHeight(1.35));
        name->setMaxLines(1);
        name->setSoftWrap(false);
        name->setAlign(TextAlign::center);
    }
    for (TextBlock* meta : {&m_meta, &m_oldMeta}) {
        meta->setStyle(textStyle(12, 600, Palette::textSecondary).withHeight(1.35));
        meta->setMaxLines(1);
        meta->setSoftWrap(false);
        meta->setAlign(TextAlign::center);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The kind is the one part sure to be there: a year of 0 or less and an empty rating are left out,
// and at most two genres follow. Joining a list leaves no stray bullet where a part is missing.
QString CarouselDetails::metaLine(const Title& title)
{
    QStringList parts;
    if (title.year > 0)
        parts << formatPersianDigits(title.year);
    parts << (title.isSeries() ? QStringLiteral("سریال") : QStringLiteral("فیلم"));
    const QString rating = ratingText(title);
    if (!rating.isEmpty())
        parts << QStringLiteral("★ ") + rating;
    parts << localizedGenreNames(title.genres).mid(0, 2);
    return parts.join(kMetaJoin);
}

// Ignoring the id already shown keeps the text still when setData hands over the current title
// again.
void CarouselDetails::setTitle(const Title& title)
{
    if (title.id == m_id && !m_id.isEmpty())
        return;
    const bool first = m_id.isEmpty();
    m_id = title.id;
    // The shown texts must be copied before the new ones overwrite them, since paintEvent fades
    // the copies out.
    m_oldName.setText(m_name.text());
    m_oldMeta.setText(m_meta.text());
    m_name.setText(title.titleFa.isEmpty() ? title.titleEn : title.titleFa);
    m_meta.setText(metaLine(title));
    m_swap.jumpTo(0.0);
    m_swap.animateTo(1.0, first ? 0 : kSwapMs);
}

QSize CarouselDetails::sizeHint() const
{
    return QSize(300, int(std::ceil(m_name.lineHeight() + 2 + m_meta.lineHeight())));
}

void CarouselDetails::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal t = m_swap.value();
    const qreal w = width();
    auto paintPair = [&](const TextBlock& name, const TextBlock& meta, qreal shift) {
        name.paint(p, QRectF(0, shift, w, name.lineHeight()));
        meta.paint(p, QRectF(0, shift + name.lineHeight() + 2, w, meta.lineHeight()));
    };
    if (t < 1) {
        p.setOpacity(1 - t); // the outgoing details fade linearly
        paintPair(m_oldName, m_oldMeta, 0);
    }
    // The new details rise from a quarter of the height below: at 48 px tall they start 12 px
    // down, are 6 px down when the curve reaches 0.5, and end in place.
    const qreal in = Motion::emphasizedDecelerate().valueForProgress(t);
    p.setOpacity(in);
    paintPair(m_name, m_meta, 0.25 * height() * (1 - in));
}

// ---- PageDots ----

PageDots::PageDots(QWidget* parent)
    : QWidget(parent)
    , m_move(this, 1.0, [this] { update(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A count of 0 marks dots that have had no state yet, so the first call places the long dot
// without animating. Later a changed count needs a new size hint, and a changed page starts a move
// away from the dot that was current.
void PageDots::setState(int count, int current)
{
    const bool firstState = m_count == 0;
    const bool changed = current != m_current;
    if (firstState) {
        m_count = count;
        m_current = current;
        updateGeometry();
        update();
        return;
    }
    if (count != m_count) {
        m_count = count;
        updateGeometry();
    }
    if (changed) {
        m_previous = m_current;
        m_current = current;
        m_move.jumpTo(0.0);
        m_move.animateTo(1.0, kSwapMs, Motion::emphasizedDecelerate());
    }
    update();
}

QSize PageDots::sizeHint() const
{
    // Each dot takes 11 px with its side gaps and the long one 16 more, so five dots need 5 x 11 +
    // 16 = 71 px.
    const qreal w = m_count * (kDotHeight + 2 * kDotSide) + (kDotLong - kDotHeight);
    return QSize(int(std::ceil(w)), int(kDotHeight + 20)); // room for the glow
}

void PageDots::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_move.value();
    QList<qreal> widths;
    qreal total = 0;
    for (int i = 0; i < m_count; ++i) {
        // The growing and the shrinking dot share one length: at t = 0.25 the current dot is 10 px
        // and the previous one 18, together 28 as at rest (22 + 6), so the row does not change
        // width while moving.
        qreal share = i == m_current ? t : (i == m_previous ? 1 - t : 0);
        widths << kDotHeight + (kDotLong - kDotHeight) * share;
        total += widths.last() + 2 * kDotSide;
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = (width() - total) / 2;
    const qreal y = (height() - kDotHeight) / 2;
    for (int k = 0; k < m_count; ++k) {
        const int i = rtl ? m_count - 1 - k : k;
        const qreal share = i == m_current ? t : (i == m_previous ? 1 - t : 0);
        const QRectF dot(x + kDotSide, y, widths[i], kDotHeight);
        if (share > 0.01)
            paintBoxShadow(p, dot, 3, withAlpha(Palette::brandRed, 0.6 * share), QPointF(0, 0), 10);
        fillRounded(p, dot, 3, lerpColor(whiteAt(0.18), Palette::brandRed, share));
        x += widths[i] + 2 * kDotSide;
    }
}

// ---- CarouselArrow ----

CarouselArrow::CarouselArrow(const QString& icon, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_icon(icon)
    , m_opacity(this, 1.0, [this] { update(); })
{
    setHoverScale(1.1);
    setPressScale(0.96);
    setRingRadius(Radius::pill);
    setOnTap(std::move(onTap));
    setFixedSize(sizeHint());
}

QSize CarouselArrow::sizeHint() const
{
    return QSize(int(kArrowSize), int(kArrowSize));
}

// A disabled arrow fades out, but lets the mouse through to the ring at once, before the fade
// ends. Visibility is left to relayout, which hides both arrows on narrow windows.
void CarouselArrow::setEnabledState(bool enabled)
{
    m_enabled = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    m_opacity.animateTo(enabled ? 1.0 : 0.0, Motion::hoverMs);
}

void CarouselArrow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity.value());
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(blackAt(0.5));
    p.setPen(QPen(whiteAt(0.2), Stroke::hairline));
    p.drawEllipse(box);
    paintIcon(p, box, Icon(m_icon), 28, Palette::textPrimary, layoutDirection());
}

// ---- CarouselRing ----

CarouselRing::CarouselRing(HotCarousel* carousel, QWidget* parent)
    : QWidget(parent)
    , m_carousel(carousel)
{
}

// Pictures and images are keyed by title index and made for one card width, so they must go when
// the titles or the metrics change. No repaint is requested here; that is up to the caller.
void CarouselRing::dropPictures()
{
    m_ringDirty = true;
    m_pictures.clear();
    qDeleteAll(m_images);
    m_images.clear();
}

QRectF CarouselRing::cardBox() const
{
    const qreal I = m_carousel->itemWidth();
    return QRectF(-I / 2, -0.75 * I, I, 1.5 * I); // about the card's centre
}

// Maps cardBox coordinates to the widget; paintRing draws with it and pageAt inverts it, so hits
// match what is seen. Page 8 at position 7.25 has its centre 0.75 page widths right of the middle,
// or left of it in a right-to-left layout.
QTransform CarouselRing::transformOf(qint64 page) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const CarouselRingPose pose = carouselRingTransform(page, m_carousel->position(), rtl);
    const double d = double(page) - m_carousel->position();
    const qreal cx = width() / 2.0 + (rtl ? -d : d) * m_carousel->pageWidth();
    const qreal cy = kRingTopRoom + 0.75 * m_carousel->itemWidth();
    const qreal s = pose.scale;
    const qreal c = std::cos(pose.rotation);
    const qreal sn = std::sin(pose.rotation);
    // Rotation about the vertical axis, then the scale, then the perspective entry.
    const QTransform ring(s * c, 0, -kCarouselPerspective * s * sn, 0, s, 0, 0, 0, 1);
    // Qt applies the left factor first, so the card turns about its own centre and is moved into
    // place afterwards; the other order would swing it about the widget's corner.
    return ring * QTransform::fromTranslate(cx, cy);
}

// Builds a card's picture on first use and returns a reference into the cache, to be used before
// the cache next changes; paintRing draws each one before asking for the next. The image object
// outlives its picture, so a rebuild does not create it again.
const QPixmap& CarouselRing::pictureOf(int index) const
{
    auto it = m_pictures.constFind(index);
    if (it != m_pictures.constEnd())
        return *it;
    const Title& title = m_carousel->titles().at(index);
    AppNetworkImage* image = m_images.value(index);
    if (!image) {
        AppNetworkImageSpec spec;
        spec.url = title.posterUrl.value_or(QString());
        spec.placeholderColor = title.accentColor.isValid() ? title.accentColor : Palette::imagePlaceholder;
        spec.width = m_carousel->itemWidth();
        image = new AppNetworkImage(spec, const_cast<CarouselRing*>(this), const_cast<CarouselRing*>(this));
        // When the image changes, the finished card and the ring picture are both out of date;
        // dropping the card alone would leave the old ring on screen.
        connect(image, &PaintLayer::changed, this, [this, index] {
            m_pictures.remove(index);
            auto* self = const_cast<CarouselRing*>(this);
            self->m_ringDirty = true;
            self->update();
        });
        m_images.insert(index, image);
    }
    const qreal dpr = devicePixelRatioF();
    // The card with its shadow around it, so that a page is one transformed copy.
    const QRectF box(QPointF(kCardShadowRoom, kCardShadowRoom), cardBox().size());
    QPixmap picture(((box.size() + QSizeF(2 * kCardShadowRoom, 2 * kCardShadowRoom)) * dpr).toSize());
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow is painted before the clip, which would cut it off, and the border after clipping
    // ends, so that the rounded edge does not trim it.
    paintBoxShadow(p, box, kCardRadius, blackAt(0.45), QPointF(0, 10), 24);
    p.setClipPath(roundedPath(box, kCardRadius));
    p.fillRect(box, Palette::imagePlaceholder);
    image->paint(p, box);
    p.setClipping(false);
    strokeRounded(p, box.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, whiteAt(0.12), Stroke::hairline);
    p.end();
    return *m_pictures.insert(index, picture);
}

void CarouselRing::paintEvent(QPaintEvent*)
{
    if (m_carousel->count() < 1)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize size = (QSizeF(this->size()) * dpr).toSize();
    // The finished ring is kept as one picture, so a repaint that leaves size, position and cards
    // alone, such as one set off by the glow fading beneath, is a single copy.
    if (m_ringDirty || m_ringPicture.size() != size || m_ringPosition != m_carousel->position()) {
        m_ringPicture = QPixmap(size);
        m_ringPicture.setDevicePixelRatio(dpr);
        m_ringPicture.fill(Qt::transparent);
        QPainter rp(&m_ringPicture);
        paintRing(rp);
        m_ringPosition = m_carousel->position();
        m_ringDirty = false;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_ringPicture);
}

void CarouselRing::paintRing(QPainter& p)
{
    const int count = m_carousel->count();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const double pos = m_carousel->position();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QList<qint64> pages;
    // Whole pages around the fractional position: 7.25 gives 3 to 12. With few titles the same
    // index turns up on several pages.
    for (qint64 n = qint64(std::floor(pos)) - 4; n <= qint64(std::ceil(pos)) + 4; ++n)
        pages << n;
    // The farthest first, so the nearer cards lie on top.
    std::sort(pages.begin(), pages.end(), [pos](qint64 a, qint64 b) {
        return std::abs(double(a) - pos) > std::abs(double(b) - pos);
    });
    const QRectF box = cardBox();
    for (qint64 n : pages) {
        const CarouselRingPose pose = carouselRingTransform(n, pos, rtl);
        if (pose.opacity <= 0)
            continue;
        p.setOpacity(pose.opacity);
        p.setTransform(transformOf(n));
        p.drawPixmap(box.topLeft() - QPointF(kCardShadowRoom, kCardShadowRoom), pictureOf(carouselIndexOf(n, count)));
    }
}

// Cards can overlap, so of those under the point the one nearest the current position wins,
// matching the drawing order that puts it on top. Empty when the point hits no card that takes
// input.
std::optional<qint64> CarouselRing::pageAt(const QPointF& point) const
{
    if (m_carousel->count() < 1)
        return std::nullopt;
    const double pos = m_carousel->position();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    std::optional<qint64> best;
    double bestDistance = 1e9;
    for (qint64 n = qint64(std::floor(pos)) - 3; n <= qint64(std::ceil(pos)) + 3; ++n) {
        if (!carouselRingTransform(n, pos, rtl).takesInput)
            continue;
        bool invertible = false;
        const QTransform inverse = transformOf(n).inverted(&invertible);
        // A card turned edge on collapses to a line and has no inverse, so it cannot be hit.
        if (!invertible || !cardBox().contains(inverse.map(point)))
            continue;
        const double distance = std::abs(double(n) - pos);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = n;
        }
    }
    return best;
}

void CarouselRing::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position();
    m_pressPosition = m_carousel->position();
    m_dragging = false;
    event->accept();
}

void CarouselRing::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt)
        return;
    const qreal dx = event->position().x() - m_pressAt->x();
    // Only sideways travel counts, and less than 6 px of it is still a tap. Once past that, the
    // press stays a drag even if the pointer comes back.
    if (!m_dragging && std::abs(dx) < kTapSlop)
        return;
    m_dragging = true;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The cards follow the pointer: with pages 300 px wide, 150 px to the left adds 0.5 to the
    // position at the press, or takes off 0.5 in a right-to-left layout.
    m_carousel->setPosition(m_pressPosition + (rtl ? dx : -dx) / m_carousel->pageWidth());
}

void CarouselRing::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressAt)
        return;
    const bool wasDrag = m_dragging;
    m_pressAt.reset();
    m_dragging = false;
    if (!wasDrag) {
        if (const std::optional<qint64> page = pageAt(event->position()))
            m_carousel->tapPage(*page);
        return;
    }
    // Snap to the nearest page; a drag of a fifth of a page turns at least one.
    const double pos = m_carousel->position();
    // Pressed at 7.0 and let go at 7.3, the nearest page is still 7, but 0.3 exceeds 0.2 and the
    // target becomes 8. At 7.15 the ring goes back to 7; at 7.6 the nearest page is already 8 and
    // nothing is added.
    qint64 target = carouselNearestPage(pos);
    const double moved = pos - m_pressPosition;
    if (target == carouselNearestPage(m_pressPosition) && std::abs(moved) > 0.2)
        target += moved > 0 ? 1 : -1;
    m_carousel->animateToPage(target);
}

// ---- HotCarousel ----

HotCarousel::HotCarousel(const HotCarouselData& data, QWidget* parent)
    : QWidget(parent)
    , m_heading(new RowHeading(data.title, hotStyle(), kHotSubtitle, seeAllAction(data.seeAll, data.title, this), this))
    , m_glow(new CarouselGlow(this))
    , m_ring(new CarouselRing(this, this))
    , m_details(new CarouselDetails(this))
    , m_dots(new PageDots(this))
    , m_move(new AnimationClock(this, 650))
{
    m_startArrow = new CarouselArrow(QStringLiteral("chevron_left"), [this] { animateToPage(m_page - 1); }, this);
    m_endArrow = new CarouselArrow(QStringLiteral("chevron_right"), [this] { animateToPage(m_page + 1); }, this);
    m_move->setCurve(Motion::standardCurve());
    connect(m_move, &AnimationClock::valueChanged, this,
            [this] { setPosition(lerpValue(m_moveFrom, m_moveTo, m_move->curvedValue())); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_titles = data.titles;
    m_page = carouselStartPage(count());
    m_position = double(m_page);
    updateMetrics();
    currentChanged();
}

// Titles are compared by id and order. The same ids keep position and pictures; another list of
// equal length keeps the position alone; a different length returns to the start page, since the
// index a page stands for depends on the count.
void HotCarousel::setData(const HotCarouselData& data)
{
    m_heading->update(data.title, hotStyle(), kHotSubtitle, seeAllAction(data.seeAll, data.title, this));
    QStringList before, after;
    for (const Title& t : m_titles)
        before << t.id;
    for (const Title& t : data.titles)
        after << t.id;
    m_titles = data.titles;
    if (before != after) {
        // Other titles: the ring keeps its page where the count allows.
        m_ring->dropPictures();
        if (before.size() != after.size()) {
            m_page = carouselStartPage(count());
            m_position = double(m_page);
        }
    }
    currentChanged();
    m_ring->update();
}

qreal HotCarousel::pageWidth() const
{
    // At least 1 because drags divide by it and the widget's width can be 0.
    return std::max(1.0, width() * m_fraction);
}

// The details change as soon as another page is nearest, so in an animated turn they swap about
// halfway along, while the cards are still moving.
void HotCarousel::setPosition(double position)
{
    m_position = position;
    const qint64 nearest = carouselNearestPage(position);
    if (nearest != m_page) {
        m_page = nearest;
        currentChanged();
    }
    m_ring->update();
}

void HotCarousel::dragBy(qreal dx)
{
    m_move->stop();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    setPosition(double(m_page) + (rtl ? dx : -dx) / pageWidth());
}

void HotCarousel::animateToPage(qint64 page)
{
    // Starting from the present position rather than the page lets a turn begun after a drag or
    // during another move carry on without a jump.
    m_moveFrom = m_position;
    m_moveTo = double(page);
    m_move->setDuration(pageMs);
    m_move->forward(0);
}

bool HotCarousel::isAnimating() const
{
    return m_move->isRunning();
}

// A side card is only brought to the middle; the middle card opens its title, through onOpenTitle
// when that is set.
void HotCarousel::tapPage(qint64 page)
{
    if (page != m_page) {
        animateToPage(page);
        return;
    }
    const Title& title = m_titles.at(currentIndex());
    if (onOpenTitle)
        onOpenTitle(title);
    else
        openTitleFrom(this, title);
}

// Runs also when setData leaves the current title in place; the parts compare id or index
// themselves, so nothing fades again. With no titles they keep what they last showed.
void HotCarousel::currentChanged()
{
    if (count() < 1)
        return;
    const Title& title = m_titles.at(currentIndex());
    m_glow->setTitle(title, m_itemWidth, ScreenMetrics::of(this).width);
    m_details->setTitle(title);
    m_dots->setState(count(), currentIndex());
}

void HotCarousel::updateMetrics()
{
    const qreal w = ScreenMetrics::of(this).width;
    m_itemWidth = carouselItemWidth(w);
    const qreal v = carouselViewportFraction(w);
    if (v != m_fraction) {
        // A new controller on the current page, so resizing keeps the title.
        m_fraction = v;
        // The clock is stopped first, or its next tick would overwrite the position with one from
        // the old move.
        m_move->stop();
        m_position = double(m_page);
        ++m_controllers;
        m_ring->dropPictures();
    }
}

// Adds up the same bands that relayout places, so the two must change together. On a wide window
// with items 200 wide they come to 22 + 30 + 300 + 12 + 10 + 26 = 400 px, plus the heading and the
// details.
QSize HotCarousel::sizeHint() const
{
    const bool wide = ScreenMetrics::of(this).isWide();
    const qreal h = m_heading->sizeHint().height() + (wide ? 22 : 14) + 30 + 1.5 * m_itemWidth + 12
        + m_details->sizeHint().height() + 10 + m_dots->sizeHint().height();
    return QSize(400, int(std::ceil(h)));
}

void HotCarousel::relayout()
{
    m_heading->syncMetrics();
    const ScreenMetrics metrics = ScreenMetrics::of(this);
    const qreal g = pageGutter(metrics);
    const bool wide = metrics.isWide();
    setFixedHeight(sizeHint().height());
    const int headerH = m_heading->sizeHint().height();
    m_heading->setGeometry(int(g), 0, std::max(0, int(width() - 2 * g)), headerH);
    const int ringTop = headerH + (wide ? 22 : 14);
    const int ringH = int(std::ceil(30 + 1.5 * m_itemWidth));
    // The glow reaches 40 px beyond the ring above and below and so runs under the heading, which
    // is why the heading is raised at the end.
    m_glow->setGeometry(0, ringTop - 40, width(), ringH + 80);
    m_ring->setGeometry(0, ringTop, width(), ringH);
    // For an empty list value() gives a default title, where at() would fail.
    m_glow->setTitle(m_titles.value(currentIndex()), m_itemWidth, metrics.width);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int arrowY = ringTop + (ringH - int(kArrowSize)) / 2;
    // Earlier pages lie to the right in a right-to-left layout, so the start arrow changes sides
    // with them.
    const int startX = rtl ? int(width() - g - kArrowSize) : int(g);
    const int endX = rtl ? int(g) : int(width() - g - kArrowSize);
    m_startArrow->move(startX, arrowY);
    m_endArrow->move(endX, arrowY);
    m_startArrow->setVisible(wide);
    m_endArrow->setVisible(wide);
    m_startArrow->setEnabledState(count() >= 2);
    m_endArrow->setEnabledState(count() >= 2);
    m_startArrow->raise();
    m_endArrow->raise();
    const int detailsTop = ringTop + ringH + 12;
    const int detailsH = m_details->sizeHint().height();
    m_details->setGeometry(int(g), detailsTop, std::max(0, int(width() - 2 * g)), detailsH);
    // The dots' widget keeps 10 px of glow room above the dots, so starting it right under the
    // details leaves the dots themselves 10 px below them.
    m_dots->setGeometry(0, detailsTop + detailsH + 10 - 10, width(), m_dots->sizeHint().height());
    m_heading->raise();
}

void HotCarousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMetrics();
    relayout();
}

void HotCarousel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateMetrics();
    relayout();
}
