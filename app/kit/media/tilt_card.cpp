/*
 * Draws a poster card that tilts with the pointer and lights up while highlighted. Everything
 * inside the poster box is painted into a cached pixmap; paintEvent() draws that through the
 * current tilt and then paints the caption straight onto the widget. Animations that show inside
 * the box mark the cache dirty, while the tilt and the caption tint only ask for a repaint, so
 * following the pointer does not redraw the poster's contents. The shadow is kept outside the
 * widget's own painting and follows the glow.
 */
#include "kit/media/tilt_card.h"
#include "kit/text/shown_texts.h"
#include "kit/paint/blur.h"
#include "kit/paint/hidden_release.h"

#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"
#include "kit/paint/shadow_underlay.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>

namespace {
constexpr qreal kTiltAngle = 0.09;      // radians at full tilt
constexpr qreal kPerspective = 0.0014;  // how much depth shrinks what lies behind
constexpr qreal kHoverPosterScale = 1.09;
constexpr int kPosterScaleMs = 700;
constexpr int kSheenMs = 900;
// Sheen positions are relative to the card: -1 puts the band's left edge at the card's left, 1
// puts its right edge at the card's right. The values 3 and -3 lie well beyond those ends.
constexpr qreal kSheenRest = -3;
constexpr qreal kSheenLit = 3;
constexpr qreal kSheenWidth = 0.45;
constexpr qreal kSheenHeight = 1.6;
constexpr qreal kSheenTurn = 0.38;      // radians
constexpr qreal kBorderWidth = 1.4;
constexpr qreal kPlaySize = 50;
constexpr qreal kPlayIconSize = 30;
constexpr qreal kPlayRestScale = 0.4;
constexpr qreal kChipInset = 8;
constexpr qreal kNameInsetSide = 10;
constexpr qreal kNameInsetBottom = 12;
constexpr qreal kCaptionGap = 8;
constexpr qreal kCaptionIconSize = 14;
constexpr qreal kCaptionIconGap = 4;
const QColor kSubtitleIconColor{0xAE, 0xB4, 0xBE};
const QString kDubbedTip = QStringLiteral("دوبله");
const QString kSubtitleTip = QStringLiteral("زیرنویس");

struct CardShadow
{
    QColor color;
    QPointF offset;
    qreal blur;
    qreal spread;
};

// Blends the resting shadow into the lit one by the glow, from 0 to 1. At 0.5 the offset is 10
// down, the blur 21 and the spread -3.5.
CardShadow shadowAt(qreal t)
{
    const CardShadow rest{blackAt(0.35), QPointF(0, 6), 12, -3};
    const CardShadow lit{withAlpha(posterAccentColor(), 0.5), QPointF(0, 14), 30, -4};
    return CardShadow{lerpValue(rest.color, lit.color, t), lerpValue(rest.offset, lit.offset, t),
                      lerpValue(rest.blur, lit.blur, t), lerpValue(rest.spread, lit.spread, t)};
}

const QEasingCurve& tiltCurve()
{
    static const QEasingCurve curve = Motion::cubic(0.215, 0.61, 0.355, 1);
    return curve;
}

// The last control value is above 1, so the curve passes its target before settling and the play
// button briefly grows beyond full size.
const QEasingCurve& playPopCurve()
{
    static const QEasingCurve curve = Motion::cubic(0.175, 0.885, 0.32, 1.275);
    return curve;
}
} // namespace

QColor posterAccentColor() { return lerpColor(Palette::imagePlaceholder, Palette::brandRed, 0.45); }

// Turns the card about its centre and projects it with perspective. The tilt runs from -1 to 1 on
// each axis, and the side under the pointer moves away. For tilt (1, 0) on a 172 wide card, the
// right edge lands 84.7 from the centre instead of 86, and the left edge 86.6.
QTransform posterTiltTransform(const QPointF& tilt, const QSizeF& size)
{
    const qreal theta = -kTiltAngle * tilt.x(); // about the y axis
    const qreal phi = kTiltAngle * tilt.y();    // about the x axis
    const qreal cosT = std::cos(theta), sinT = std::sin(theta);
    const qreal cosP = std::cos(phi), sinP = std::sin(phi);
    // P · Rx(phi) · Ry(theta) applied to (x, y, 0, 1), with w = 1 + k z.
    const QTransform turn(cosT, sinT * sinP, -kPerspective * sinT * cosP, 0, cosP, kPerspective * sinP, 0, 0, 1);
    const QPointF c(size.width() / 2, size.height() / 2);
    // QTransform products apply from left to right: the centre goes to the origin, the turn
    // happens there, and the card moves back.
    return QTransform::fromTranslate(-c.x(), -c.y()) * turn * QTransform::fromTranslate(c.x(), c.y());
}

// Maps a point in the poster to -1 to 1 on each axis, with the centre at 0. In a poster 200 wide
// and 300 high, (150, 75) gives (0.5, -0.5).
QPointF posterTiltAt(const QPointF& position, qreal width)
{
    if (width <= 0)
        return QPointF(0, 0);
    return QPointF(std::clamp(2 * position.x() / width - 1, -1.0, 1.0),
                   std::clamp(2 * position.y() / (1.5 * width) - 1, -1.0, 1.0));
}

QString posterMetaText(const Title& title)
{
    QStringList parts;
    // A title without a positive year shows only its kind, with no separator.
    if (title.year > 0)
        parts << formatPersianDigits(title.year);
    parts << (title.isSeries() ? QStringLiteral("سریال") : QStringLiteral("فیلم"));
    return parts.join(QStringLiteral(" · "));
}

TiltCard::TiltCard(const Title& title, qreal width, std::optional<QString> badge, bool showCaption,
                   bool showNameOverlay, QWidget* parent)
    : Pressable(parent), m_title(title), m_width(qMax<qreal>(1, width)), m_badge(std::move(badge)),
      m_showCaption(showCaption), m_showNameOverlay(showNameOverlay),
      m_shownTilt(this, QPointF(0, 0), [this] { update(); }),
      m_posterScale(this, 1.0, [this] { markLayerDirty(); }),
      m_glow(this, 0.0, [this] { markLayerDirty(); updateShadow(); }),
      m_sheen(this, kSheenRest, [this] { markLayerDirty(); }),
      m_playOpacity(this, 0.0, [this] { markLayerDirty(); }),
      m_playScale(this, kPlayRestScale, [this] { markLayerDirty(); }),
      m_captionTint(this, 0.0, [this] { update(); }),
      m_rating(ratingText(title))
{
    m_hero = new PosterHero(title.id, title.posterUrl.value_or(QString()), kCornerRadius, m_width, this,
                            [this] { return posterRect(); });
    // The cached layer holds the poster and leaves it out during a flight, so a changed picture
    // and a changed hidden state must both cause a new render.
    connect(m_hero->poster(), &PaintLayer::changed, this, &TiltCard::markLayerDirty);
    connect(m_hero->hero(), &HeroPoster::hiddenChanged, this, &TiltCard::markLayerDirty);
    // Gives up pictures the card can make again. The dirty flag makes the next paint render the
    // layer from scratch.
    m_release = std::make_unique<HiddenRelease>(this, [this] {
        m_layer = QPixmap();
        m_layerDirty = true;
        m_nameOverlay.releasePictures();
    });

    setHoverScale(1);
    setPressScale(0.96);
    setRingRadius(kCornerRadius);
    // The base class gets tapped() as its handler, which then chooses between the host's tap
    // handler and opening the title.
    Pressable::setOnTap([this] { tapped(); });
    setOnHoverChanged([this](bool hovered) { hoverChanged(hovered); });
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedSize(sizeHint());

    // The name grows with the card between two limits: 112 wide gives 11, 172 gives 12.4 and 196
    // gives 13.5.
    const qreal nameSize = std::clamp(0.072 * m_width, 11.0, 13.5);
    m_nameOverlay = TextBlock(m_title.titleEn, textStyle(nameSize, 700, Palette::textPrimary).withHeight(1.25));
    m_nameOverlay.setMaxLines(4);
    m_nameOverlay.setAlign(TextAlign::center);
    m_nameOverlay.setShadows({TextShadow{blackAt(0.75), QPointF(0, 0), 10}});

    m_captionName = TextBlock(m_title.titleEn, textStyle(13, 700, Palette::textPrimary).withHeight(1.35));
    m_captionName.setMaxLines(2);
    m_captionMeta = TextBlock(posterMetaText(m_title), textStyle(11.5, 600, Palette::textSecondary).withHeight(1.35));
    m_captionMeta.setMaxLines(2);
    m_captionName.setAlign(startAlignFor(layoutDirection()));
    m_captionMeta.setAlign(startAlignFor(layoutDirection()));
    // The card paints its texts itself, so it lists them here, leaving out the badge, name or
    // caption when its options do not show them.
    QStringList shown;
    shown << m_rating.text();
    if (m_badge)
        shown << *m_badge;
    if (m_showNameOverlay)
        shown << m_nameOverlay.text();
    if (m_showCaption)
        shown << m_captionName.text() << m_captionMeta.text();
    setShownTexts(this, shown);
    updateShadow();
}

QRectF TiltCard::posterRect() const { return QRectF(0, 0, m_width, 1.5 * m_width); }

QSize TiltCard::sizeHint() const
{
    // Rounded up so that a fractional width loses no pixels: 150.5 without a caption gives 151 by
    // 226.
    return QSize(int(std::ceil(m_width)), int(std::ceil(1.5 * m_width + (m_showCaption ? kCaptionHeight : 0))));
}

void TiltCard::tapped()
{
    // A tap handler replaces opening altogether. Only the open path passes the hero spec, which
    // carries the tag that a flight needs to find this card's poster.
    if (m_onTap) {
        m_onTap();
        return;
    }
    if (m_onOpen)
        m_onOpen(m_title, heroSpec());
}

void TiltCard::hoverChanged(bool hovered)
{
    // No move events follow once the pointer has left, so the card has to be sent back to flat
    // here.
    if (!hovered)
        setTilt(QPointF(0, 0));
    if (m_onHover)
        m_onHover(hovered);
}

void TiltCard::setTilt(const QPointF& tilt)
{
    // m_tilt is the target and m_shownTilt the animated value on its way there. Comparing targets
    // keeps an unchanged one from restarting the animation.
    if (tilt == m_tilt)
        return;
    m_tilt = tilt;
    m_shownTilt.animateTo(tilt, tiltDurationMs, tiltCurve());
}

void TiltCard::pressableStateChanged()
{
    const bool lit = isHighlighted();
    m_posterScale.animateTo(lit ? kHoverPosterScale : 1.0, kPosterScaleMs, Motion::standardCurve());
    m_glow.animateTo(lit ? 1.0 : 0.0, Motion::hoverMs, Motion::standardCurve());
    // The sheen sweeps in one direction only: it jumps back without animation, so the next
    // highlight starts from the resting side again.
    if (lit)
        m_sheen.animateTo(kSheenLit, kSheenMs, Motion::easeInOut());
    else
        m_sheen.jumpTo(kSheenRest);
    m_playOpacity.animateTo(lit ? 1.0 : 0.0, Motion::hoverMs);
    m_playScale.animateTo(lit ? 1.0 : kPlayRestScale, Motion::hoverMs, playPopCurve());
    m_captionTint.animateTo(lit ? 1.0 : 0.0, Motion::hoverMs);
    update();
}

QTransform TiltCard::currentTransform() const
{
    const QRectF box = posterRect();
    const QTransform turn = posterTiltTransform(m_shownTilt.value(), box.size());
    if (turn.isIdentity())
        return turn;
    // The side that turns toward the viewer grows a little past the card's
    // box; the whole turned poster is shrunk just enough to stay inside it.
    const QRectF turned = turn.map(QPolygonF(box)).boundingRect();
    const QPointF c = box.center();
    // Each side that overflows asks for its own shrink factor, and the smallest wins. For tilt (1,
    // 0) on a 172 by 258 card, the left edge at -0.59 asks for 86 / 86.59 = 0.993, and the top at
    // -1.41 asks for 129 / 130.41 = 0.989, which is used.
    qreal fit = 1;
    if (turned.left() < 0)
        fit = qMin(fit, c.x() / (c.x() - turned.left()));
    if (turned.right() > width())
        fit = qMin(fit, (width() - c.x()) / (turned.right() - c.x()));
    if (turned.top() < 0)
        fit = qMin(fit, c.y() / (c.y() - turned.top()));
    // The lower limit is the widget's height, so with a caption the turned poster may reach below
    // its own box without being shrunk.
    if (turned.bottom() > height())
        fit = qMin(fit, (height() - c.y()) / (turned.bottom() - c.y()));
    if (fit >= 1)
        return turn;
    // Applied after the perspective and about the same centre, so the turned shape keeps its
    // proportions.
    return turn * QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(fit, fit)
        * QTransform::fromTranslate(c.x(), c.y());
}

// Defined where HiddenRelease is a complete type, which a unique_ptr needs in order to delete it.
TiltCard::~TiltCard() = default;

void TiltCard::mouseMoveEvent(QMouseEvent* event)
{
    // The tilt follows the pointer over the poster box, as the turned box is hit.
    bool invertible = false;
    // The pointer is mapped back through the turn that is on screen now, so the tilt depends on
    // the spot of the picture under it. Without an inverse the plain position is used.
    const QTransform inverse = currentTransform().inverted(&invertible);
    const QPointF local = invertible ? inverse.map(event->position()) : event->position();
    // Over the caption the tilt keeps its last target; it returns to flat only when the hover
    // ends.
    if (posterRect().contains(local))
        setTilt(posterTiltAt(local, m_width));
    Pressable::mouseMoveEvent(event);
}

void TiltCard::markLayerDirty()
{
    m_layerDirty = true;
    update();
}

void TiltCard::updateShadow()
{
    const CardShadow s = shadowAt(m_glow.value());
    // A negative spread shrinks the shape: at rest, -3 pulls each side in by 3 and takes 3 off the
    // corner radius.
    const QRectF shape = posterRect().adjusted(-s.spread, -s.spread, s.spread, s.spread);
    shadowOf(this)->setShadows(shape, kCornerRadius + s.spread, {BoxShadow{s.color, s.offset, s.blur}});
}

void TiltCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        m_captionName.setAlign(startAlignFor(layoutDirection()));
        m_captionMeta.setAlign(startAlignFor(layoutDirection()));
        // The rating and the badge swap corners with the direction, and they are part of the
        // cached layer.
        markLayerDirty();
    }
    Pressable::changeEvent(event);
}

void TiltCard::showEvent(QShowEvent* event)
{
    Pressable::showEvent(event);
    // Once on screen the pixel ratio is the screen's own: a sharper picture may be asked for.
    m_hero->poster()->refresh();
}

// Renders the poster box at the screen's pixel density: 172 by 258 at a ratio of 1.5 needs 258 by
// 387 pixels. The pixmap is reused while that size stays the same.
void TiltCard::renderLayer(qreal dpr)
{
    const QRectF box = posterRect();
    const QSize device(qRound(box.width() * dpr), qRound(box.height() * dpr));
    if (m_layer.size() != device) {
        m_layer = QPixmap(device);
        m_layer.setDevicePixelRatio(dpr);
    }
    // A reused pixmap still holds the last render, which would show through the translucent parts
    // and the rounded corners.
    m_layer.fill(Qt::transparent);
    QPainter painter(&m_layer);
    paintPosterBox(painter, box);
    m_layerDirty = false;
}

// Paints the layers from back to front, so their order decides what covers what. During a flight
// only the poster picture is left out; the shade, the texts and the border are still drawn.
void TiltCard::paintPosterBox(QPainter& painter, const QRectF& box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const Qt::LayoutDirection direction = layoutDirection();
    const bool rtl = direction == Qt::RightToLeft;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // Keeps the enlarged poster, the shades and the sheen inside the rounded corners.
    painter.setClipPath(roundedPath(box, kCornerRadius));

    // 1. The poster, scaled about its centre while highlighted.
    if (!m_hero->hero()->isHiddenForFlight()) {
        painter.save();
        const qreal s = m_posterScale.value();
        if (s != 1) {
            painter.translate(box.center());
            painter.scale(s, s);
            painter.translate(-box.center());
        }
        m_hero->poster()->paint(painter, box);
        painter.restore();
    }

    // 2. The vertical shade.
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    // Dark at the top behind the chips and at the bottom, clear between 22 and 70 percent: from
    // about 57 to 181 in a poster 258 high.
    shade.setColorAt(0, blackAt(0.55));
    shade.setColorAt(0.22, blackAt(0));
    shade.setColorAt(0.70, blackAt(0));
    shade.setColorAt(1, blackAt(0.6));
    painter.fillRect(box, shade);

    // 3. The sheen: a turned band that sweeps across while highlighted.
    const qreal a = m_sheen.value();
    const qreal bandW = kSheenWidth * w;
    const qreal bandH = kSheenHeight * h;
    // On a 200 wide card the band is 90 wide, and its left edge runs from -110 at -3, through 55
    // at 0, to 220 at 3.
    const qreal left = box.left() + (a + 1) / 2 * (w - bandW);
    // The spare card width on each side allows for the turn, since the long band's ends reach
    // sideways past its upright box.
    if (left < box.right() + w && left + bandW > box.left() - w) {
        painter.save();
        const QPointF centre(left + bandW / 2, box.center().y());
        painter.translate(centre);
        painter.rotate(qRadiansToDegrees(kSheenTurn));
        const QRectF band(-bandW / 2, -bandH / 2, bandW, bandH);
        QLinearGradient sheen(band.topLeft(), band.topRight());
        sheen.setColorAt(0, whiteAt(0));
        sheen.setColorAt(0.5, whiteAt(0.2));
        sheen.setColorAt(1, whiteAt(0));
        painter.fillRect(band, sheen);
        painter.restore();
    }

    // 4. The name over the poster.
    if (m_showNameOverlay) {
        QLinearGradient under(box.topLeft(), box.bottomLeft());
        // Above its first stop a gradient keeps that stop's colour, here fully transparent, so the
        // upper half is untouched.
        under.setColorAt(0.5, blackAt(0));
        under.setColorAt(1, blackAt(0.8));
        painter.fillRect(box, under);
        const qreal textWidth = w - 2 * kNameInsetSide;
        // Measured first because the text stands on the bottom inset: more lines make it grow
        // upward.
        const qreal textHeight = m_nameOverlay.sizeFor(textWidth).height();
        m_nameOverlay.paint(painter, QRectF(box.left() + kNameInsetSide, box.bottom() - kNameInsetBottom - textHeight,
                                            textWidth, textHeight));
    }

    // 5. The rating at the top start corner, 6. the badge at the top end corner.
    if (!m_rating.text().isEmpty()) {
        const QSizeF size = m_rating.size();
        const qreal x = rtl ? box.right() - kChipInset - size.width() : box.left() + kChipInset;
        m_rating.paint(painter, QPointF(x, box.top() + kChipInset), direction);
    }
    if (m_badge) {
        const QSizeF size = m_newBadge.size();
        const qreal x = rtl ? box.left() + kChipInset : box.right() - kChipInset - size.width();
        m_newBadge.paint(painter, QPointF(x, box.top() + kChipInset), direction);
    }

    // 7. The play button, popping in while highlighted.
    const qreal playOpacity = m_playOpacity.value();
    if (playOpacity > 0) {
        painter.save();
        painter.setOpacity(playOpacity);
        // With the origin at the centre, the scale makes the button pop from its middle.
        painter.translate(box.center());
        const qreal s = m_playScale.value();
        painter.scale(s, s);
        const QRectF button(-kPlaySize / 2, -kPlaySize / 2, kPlaySize, kPlaySize);
        paintBoxShadow(painter, button, kPlaySize / 2, withAlpha(posterAccentColor(), 0.6), QPointF(0, 0), 24);
        painter.setPen(QPen(whiteAt(0.7), 1.5));
        painter.setBrush(blackAt(0.45));
        // Pulled in by half the 1.5 wide pen, so the ring stays within the 50 wide circle.
        painter.drawEllipse(button.adjusted(0.75, 0.75, -0.75, -0.75));
        paintIcon(painter, button, Icon("play_arrow"), kPlayIconSize, Palette::white, direction);
        painter.restore();
    }
    // Lifts the clip before the border is drawn, so the stroke along the edge is not cut.
    painter.restore();

    // The border over the poster.
    const QColor border = lerpValue(whiteAt(0.07), withAlpha(posterAccentColor(), 0.85), m_glow.value());
    strokeRounded(painter, box, kCornerRadius, border, kBorderWidth);
}

// Repeats the vertical steps of paintCaption(), and the tooltip test uses it too, so these must
// change together. The icon is centred on one line of the meta text and stays beside the first
// line when that text wraps. Without subtitles the rectangle is empty and contains no point, so no
// tooltip appears.
QRectF TiltCard::subtitleIconRect() const
{
    if (!m_title.hasSubtitle)
        return QRectF();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal top = 1.5 * m_width + kCaptionGap + m_captionName.sizeFor(m_width).height() + 2;
    const qreal rowHeight = qMax(kCaptionIconSize, m_captionMeta.lineHeight());
    const qreal y = top + (rowHeight - kCaptionIconSize) / 2;
    // The last item of the row: at its end edge.
    return QRectF(rtl ? 0 : m_width - kCaptionIconSize, y, kCaptionIconSize, kCaptionIconSize);
}

QRectF TiltCard::dubbedIconRect() const
{
    if (!m_title.hasDubbed)
        return QRectF();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal top = 1.5 * m_width + kCaptionGap + m_captionName.sizeFor(m_width).height() + 2;
    const qreal rowHeight = qMax(kCaptionIconSize, m_captionMeta.lineHeight());
    const qreal y = top + (rowHeight - kCaptionIconSize) / 2;
    // Leaves room for the subtitle icon at the end edge: on a 172 wide card the subtitle icon
    // starts at 158 and this one at 140, or at 158 when it is alone. Right to left, they start at
    // 0 and 18.
    const qreal after = m_title.hasSubtitle ? kCaptionIconSize + kCaptionIconGap : 0;
    return QRectF(rtl ? after : m_width - after - kCaptionIconSize, y, kCaptionIconSize, kCaptionIconSize);
}

void TiltCard::paintCaption(QPainter& painter)
{
    const Qt::LayoutDirection direction = layoutDirection();
    const bool rtl = direction == Qt::RightToLeft;
    qreal y = 1.5 * m_width + kCaptionGap;
    const QColor lit = lerpColor(posterAccentColor(), Palette::white, 0.55);
    // The tint changes during the highlight animation, but the caption is outside the cached
    // layer, so a plain repaint is enough.
    const QColor nameColor = lerpValue(Palette::textPrimary, lit, m_captionTint.value());
    const qreal nameHeight = m_captionName.sizeFor(m_width).height();
    m_captionName.paint(painter, QRectF(0, y, m_width, nameHeight), nameColor);
    y += nameHeight + 2;

    qreal icons = 0;
    if (m_title.hasDubbed)
        icons += kCaptionIconGap + kCaptionIconSize;
    if (m_title.hasSubtitle)
        icons += kCaptionIconGap + kCaptionIconSize;
    // The meta text gives up 18 for each icon: 172 with both leaves 136. The minimum of 1 keeps
    // the width positive on very narrow cards.
    const qreal metaWidth = qMax<qreal>(1, m_width - icons);
    const qreal metaHeight = m_captionMeta.sizeFor(metaWidth).height();
    // The row is as high as the text or, when there is an icon, at least as high as that; the text
    // is centred in it.
    const qreal rowHeight = qMax(metaHeight, m_title.hasDubbed || m_title.hasSubtitle ? kCaptionIconSize : 0);
    m_captionMeta.paint(painter, QRectF(rtl ? m_width - metaWidth : 0, y + (rowHeight - metaHeight) / 2, metaWidth,
                                        metaHeight));
    if (m_title.hasDubbed)
        paintIcon(painter, dubbedIconRect(), Icon("record_voice_over"), kCaptionIconSize, Palette::gold, direction);
    if (m_title.hasSubtitle)
        paintIcon(painter, subtitleIconRect(), Icon("subtitles"), kCaptionIconSize, kSubtitleIconColor, direction);
}

void TiltCard::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    // A changed pixel ratio, as after a move to another screen, also needs a new render; the old
    // layer would have the wrong density.
    if (m_layerDirty || m_layer.isNull() || m_layer.devicePixelRatio() != dpr)
        renderLayer(dpr);
    QPainter painter(this);
    const QPointF tilt = m_shownTilt.value();
    // At rest the layer is drawn without a transform or smoothing, which keeps it sharp.
    if (tilt.isNull()) {
        painter.drawPixmap(QPointF(0, 0), m_layer);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(currentTransform(), true);
        painter.drawPixmap(QPointF(0, 0), m_layer);
        // The caption is painted next and must not tilt with the poster.
        painter.resetTransform();
    }
    if (m_showCaption)
        paintCaption(painter);
}

bool TiltCard::event(QEvent* event)
{
    // Only the caption's icons have tooltips. The caption is never tilted, so the pointer position
    // can be compared with their rectangles directly.
    if (event->type() == QEvent::ToolTip && m_showCaption) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (dubbedIconRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), plainToolTip(kDubbedTip), this);
            return true;
        }
        if (subtitleIconRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), plainToolTip(kSubtitleTip), this);
            return true;
        }
        // Between the icons, an open tooltip is closed. Returning true keeps the base class from
        // handling the event as well.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return Pressable::event(event);
}
