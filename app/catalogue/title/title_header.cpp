/*
 * Paints a poster's backdrop under gradient shades and places the poster and, in the wide form, a
 * block with the name and buttons over it. setData brings in new content and sizes,
 * setScrollOffset the page's position, and place() derives the children's positions from the
 * resulting height. paintEvent draws one flattened picture at rest, and otherwise the backdrop and
 * the shades from two separate caches. All these pixmaps are made for the rest height, so
 * scrolling and pulling reuse them, while a new width, height or image makes them stale. Clicks
 * leave through onPlay and onToggleMyList, which may be unset.
 */
#include "catalogue/title/title_header.h"
#include "catalogue/title/poster_frame.h"
#include "kit/controls/icon_label_button.h"
#include "kit/controls/play_button.h"
#include "kit/media/backdrop_image.h"
#include "kit/media/title_name.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/hidden_release.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr qreal kWidePosterShare = 0.42;
constexpr qreal kWidePosterMin = 160;
constexpr qreal kWidePosterMax = 260;
constexpr qreal kWidePosterEndGap = 12;
constexpr qreal kWidePosterLift = 0.18;
constexpr qreal kCompactPosterShare = 0.52;
constexpr qreal kCompactPosterMin = 120;
constexpr qreal kCompactPosterMax = 190;
constexpr qreal kCompactPosterLift = 28;
constexpr qreal kBlockEndGap = 36;
constexpr qreal kBlockLift = 36;
constexpr int kNameGap = 20;
constexpr int kButtonGap = 12;
constexpr qreal kNameSize = 40;
constexpr qreal kBlockRise = 24;
constexpr int kBlockEntranceMs = 600;
// Room around the title block's content for its buttons' hover growth, which
// the block's edges would otherwise cut (the play button lost its rounded
// bottom corners); the block is placed so that its content stays where it was.
constexpr int kHoverRoom = 6;

// The physical left of a box `size` wide that lies `fromStart` from the start edge.
qreal fromStartEdge(qreal total, qreal fromStart, qreal size, bool rtl)
{
    // For a box 300 wide, 40 from the start of a total of 1000, the left is 40, or 1000 - 40 - 300
    // = 660 from right to left.
    return rtl ? total - fromStart - size : fromStart;
}

Icon myListIcon(bool inList)
{
    return Icon(inList ? "check" : "add");
}

QString myListTooltip(bool inList)
{
    return inList ? QStringLiteral("حذف از فهرست من") : QStringLiteral("افزودن به فهرست من");
}
} // namespace

TitleHeader::TitleHeader(const TitleHeaderData& data, const std::optional<PosterHeroSpec>& hero, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("TitleHeader"));
    // Qt no longer clears the widget before painting, so every path through paintEvent has to
    // cover the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_backdropUrl = fullPosterUrl(data.title);
    m_backdrop = new BackdropImageLayer(m_backdropUrl, Palette::imagePlaceholder, this, this);
    // Both pictures that contain the image are dropped when the layer changes; the shade cache
    // holds none of it and stays.
    connect(m_backdrop, &PaintLayer::changed, this, [this] {
        m_backdropDirty = true;
        m_restPicture = QPixmap();
        update();
    });
    m_poster = new PosterFrame(data.title, posterWidth(), hero, this);
    buildTitleBlock();
    // place() measures from height(), so the height has to be set before it.
    setFixedHeight(int(std::ceil(data.height)));
    place();
    m_release = std::make_unique<HiddenRelease>(this, [this] { releasePictures(); });
}

// Defined here because the header only forward-declares HiddenRelease, and unique_ptr needs the
// full type to delete it.
TitleHeader::~TitleHeader() = default;

// Gives up the three pixmaps, which can all be drawn again from m_backdrop and m_data. The flags
// make the caches redraw on their next use; the rest picture needs no flag, as being null is its
// sign to be rebuilt.
void TitleHeader::releasePictures()
{
    m_backdropCache = QPixmap();
    m_shadeCache = QPixmap();
    m_restPicture = QPixmap();
    m_backdropDirty = m_shadeDirty = true;
}

QWidget* TitleHeader::titleBlock() const
{
    return m_block;
}

qreal TitleHeader::wideTitlePosterWidth(qreal height)
{
    // A height of 500 gives 210; 300 would give 126 and is raised to 160, 700 would give 294 and
    // is cut to 260.
    return std::clamp(kWidePosterShare * height, kWidePosterMin, kWidePosterMax);
}

qreal TitleHeader::compactPosterWidth(qreal height, qreal topInset)
{
    // Only the part below the inset counts: height 420 with an inset of 100 gives 0.52 * 320 =
    // 166.4.
    return std::clamp(kCompactPosterShare * (height - topInset), kCompactPosterMin, kCompactPosterMax);
}

qreal TitleHeader::posterWidth() const
{
    return m_data.wide ? wideTitlePosterWidth(m_data.height) : compactPosterWidth(m_data.height, m_data.topInset);
}

// For a box of 1000 by 500, an offset of -50 gives the scale 1.1 and a rectangle of 1100 by 550
// starting at x = -50. An offset of 100 puts the top at 40, so the backdrop has moved up by 60
// while the page moved by 100. The height must not be zero when the offset is negative, as it is
// the divisor.
QRectF TitleHeader::backdropRect(qreal width, qreal height, qreal offset)
{
    if (offset < 0) {
        // Pulled past the top: the box has grown by the pull; the backdrop
        // keeps its top at the view's top and scales about its bottom centre.
        const qreal scale = 1 + (-offset) / height;
        const qreal w = width * scale;
        return QRectF((width - w) / 2, 0, w, height * scale);
    }
    return QRectF(0, kParallax * offset, width, height);
}

void TitleHeader::buildTitleBlock()
{
    // Starts from nothing each time, and clears every pointer into the old block along with it. In
    // the compact form they stay null, which is what place(), updateButtons() and setData() test
    // before touching the block.
    delete m_block;
    m_block = nullptr;
    m_blockContent = nullptr;
    m_name = nullptr;
    m_play = nullptr;
    m_myList = nullptr;
    m_buttons = nullptr;
    if (!m_data.wide)
        return;
    m_blockContent = new QWidget;
    auto* column = new QVBoxLayout(m_blockContent);
    column->setContentsMargins(kHoverRoom, kHoverRoom, kHoverRoom, kHoverRoom);
    column->setSpacing(0);
    m_name = new TitleName(m_data.title, kNameSize, Qt::AlignLeading, std::nullopt, m_blockContent);
    m_name->setMaximumWidth(kTitleMaxWidth);
    column->addWidget(m_name, 0, Qt::AlignLeading);
    column->addSpacing(kNameGap);
    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(0);
    column->addLayout(m_buttons);
    m_block = new FadeSlideIn(m_blockContent, 0, kBlockRise, kBlockEntranceMs, true, this);
    updateButtons();
    m_block->show();
}

// Brings the button row in line with m_data without rebuilding it. The row is play, gap, my list,
// stretch for a title with links, and my list, stretch without them. Repeated calls add nothing
// twice, because each button is made only while its pointer is null.
void TitleHeader::updateButtons()
{
    if (!m_buttons)
        return;
    const bool hasLinks = !m_data.title.links.isEmpty();
    if (hasLinks && !m_play) {
        // Inserted at 0 with the gap at 1, so play comes first even when the my-list button is
        // already there.
        m_play = new PlayButton(m_data.playLabel, [this] {
            if (onPlay)
                onPlay();
        });
        m_buttons->insertWidget(0, m_play);
        m_buttons->insertSpacing(1, kButtonGap);
    } else if (!hasLinks && m_play) {
        delete m_play;
        m_play = nullptr;
        // Deleting the play button has also removed its layout item, so the gap has moved up to
        // index 0.
        delete m_buttons->takeAt(0); // the gap
    }
    if (m_play)
        m_play->setLabel(m_data.playLabel);
    if (!m_myList) {
        m_myList = new IconLabelButton(myListIcon(m_data.inMyList), [this] {
            if (onToggleMyList)
                onToggleMyList();
        }, kMyListSize, myListTooltip(m_data.inMyList));
        m_buttons->addWidget(m_myList);
        // Added once, together with the my-list button; it takes up the spare width and keeps the
        // buttons at the start side.
        m_buttons->addStretch(1);
    }
    m_myList->setIcon(myListIcon(m_data.inMyList));
    m_myList->setToolTip(plainToolTip(myListTooltip(m_data.inMyList)));
}

void TitleHeader::setData(const TitleHeaderData& data)
{
    // The differences are worked out before m_data is overwritten, since the old values are gone
    // afterwards.
    const bool formChanged = data.wide != m_data.wide;
    const bool nameChanged = data.title.titleEn != m_data.title.titleEn;
    // qFuzzyCompare is relative and fails when one side is zero and the other merely close to it.
    // Gutter and inset can be 0, so both sides are shifted by 1.
    const bool sizeChanged = !qFuzzyCompare(data.height, m_data.height) || !qFuzzyCompare(data.gutter + 1, m_data.gutter + 1)
        || !qFuzzyCompare(data.topInset + 1, m_data.topInset + 1);
    m_data = data;
    const QString url = fullPosterUrl(data.title);
    if (url != m_backdropUrl) {
        m_backdropUrl = url;
        delete m_backdrop;
        m_backdrop = new BackdropImageLayer(m_backdropUrl, Palette::imagePlaceholder, this, this);
        // The earlier connection went away with the deleted layer, so the new one needs its own.
        connect(m_backdrop, &PaintLayer::changed, this, [this] {
            m_backdropDirty = true;
            m_restPicture = QPixmap();
            update();
        });
        m_backdropDirty = true;
        m_restPicture = QPixmap();
    }
    // Comes after m_data is replaced, because posterWidth() reads the form and the height from
    // there.
    m_poster->setPoster(data.title, posterWidth());
    if (formChanged)
        buildTitleBlock();
    else if (nameChanged && m_name) {
        // Only the name is exchanged, so the block stays and does not play its entrance again, as
        // a change of form does.
        auto* name = new TitleName(data.title, kNameSize, Qt::AlignLeading, std::nullopt, m_blockContent);
        name->setMaximumWidth(kTitleMaxWidth);
        m_blockContent->layout()->replaceWidget(m_name, name);
        delete m_name;
        m_name = name;
    }
    updateButtons();
    if (sizeChanged || formChanged) {
        m_shadeDirty = true;
        m_backdropDirty = true;
        m_restPicture = QPixmap();
    }
    // The same offset is applied again because the fixed height also depends on the new rest
    // height. place() follows in any case, as a new gutter or poster width moves the children even
    // when the height stays.
    setScrollOffset(m_offset);
    place();
    update();
}

void TitleHeader::setScrollOffset(qreal offset)
{
    const qreal before = m_offset;
    m_offset = offset;
    // With a rest height of 500, an offset of -30 gives 530, while 0 and 200 both give 500.
    const int height = int(std::ceil(m_data.height + std::max<qreal>(0, -offset)));
    // maximumHeight() is compared as well, since the widget may have the right height without
    // being fixed to it.
    if (height != this->height() || height != maximumHeight())
        setFixedHeight(height);
    // Scrolled away, the header is not painted.
    if (offset < m_data.height || before < m_data.height)
        update();
}

QSize TitleHeader::sizeHint() const
{
    return QSize(width(), int(std::ceil(m_data.height)));
}

void TitleHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A pull changes only the height, and the pictures are made for the rest height, so only a new
    // width makes them stale.
    if (event->oldSize().width() != width()) {
        m_backdropDirty = m_shadeDirty = true;
        m_restPicture = QPixmap();
    }
    place();
}

// Poster and block hang from the bottom edge, so they move down with it while the page is pulled.
// The lifts do not grow with the pull, which keeps the distance to that edge constant.
void TitleHeader::place()
{
    const qreal w = width();
    const qreal h = height(); // the rest height plus the pull
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal posterW = posterWidth();
    const qreal posterH = 1.5 * posterW;
    QPointF posterAt;
    if (m_data.wide) {
        // With a width of 1000, a gutter of 40 and a poster 210 wide, the distance from the end
        // edge is 52, so the left is 52 from right to left and 738 otherwise.
        const qreal fromEnd = m_data.gutter + kWidePosterEndGap;
        const qreal left = rtl ? fromEnd : w - fromEnd - posterW;
        posterAt = QPointF(left, h - kWidePosterLift * m_data.height - posterH);
    } else {
        posterAt = QPointF((w - posterW) / 2, h - kCompactPosterLift - posterH);
    }
    // The frame is larger than the poster by this margin, so it is moved back by as much to put
    // the poster itself on posterAt.
    const int margin = m_poster->margin();
    m_poster->move(int(std::lround(posterAt.x())) - margin, int(std::lround(posterAt.y())) - margin);

    if (m_block) {
        // Continuing with those numbers, the poster's side takes 210 + 40 + 36 = 286 and leaves
        // the block 1000 - 40 - 286 = 674. The lower bound of 0 keeps a very narrow window from
        // giving a negative width.
        const qreal endRoom = posterW + m_data.gutter + kBlockEndGap;
        const qreal blockW = std::max<qreal>(0, w - m_data.gutter - endRoom);
        // This height includes the hover room above and below. Moving the box down by one
        // kHoverRoom puts its bottom at h - 30, and the content's bottom at h - 36 as kBlockLift
        // asks.
        const int blockH = m_blockContent->layout()->totalHeightForWidth(int(blockW) + 2 * kHoverRoom);
        const qreal left = fromStartEdge(w, m_data.gutter, blockW, rtl);
        m_block->setGeometry(int(std::lround(left)) - kHoverRoom,
                             int(std::lround(h - kBlockLift - blockH)) + kHoverRoom, int(blockW) + 2 * kHoverRoom,
                             blockH);
    }
}

void TitleHeader::refreshBackdropCache()
{
    const qreal dpr = devicePixelRatioF();
    // At least one pixel each way, as a painter cannot work on an empty pixmap.
    const QSize size(std::max(1, width()), std::max(1, int(std::ceil(m_data.height))));
    // The size is compared in device pixels, so a move to a screen with another pixel ratio
    // redraws the cache without any flag.
    if (!m_backdropDirty && m_backdropCache.size() == size * dpr)
        return;
    QPixmap cache(size * dpr);
    cache.setDevicePixelRatio(dpr);
    cache.fill(Palette::background);
    {
        // The inner block ends the painter before the pixmap is assigned to the member.
        QPainter p(&cache);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        m_backdrop->paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    m_backdropCache = cache;
    m_backdropDirty = false;
}

void TitleHeader::refreshShadeCache()
{
    const qreal dpr = devicePixelRatioF();
    const QSize size(std::max(1, width()), std::max(1, int(std::ceil(m_data.height))));
    if (!m_shadeDirty && m_shadeCache.size() == size * dpr)
        return;
    QPixmap cache(size * dpr);
    cache.setDevicePixelRatio(dpr);
    // Has to start transparent, because paintEvent lays this cache over the backdrop.
    cache.fill(Qt::transparent);
    {
        QPainter p(&cache);
        paintShades(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    m_shadeCache = cache;
    m_shadeDirty = false;
}

void TitleHeader::paintShades(QPainter& p, const QRectF& box) const
{
    if (m_data.wide) {
        // From the bottom corner of the start side to the top corner of the end side.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient diagonal(rtl ? box.bottomRight() : box.bottomLeft(), rtl ? box.topLeft() : box.topRight());
        diagonal.setColorAt(0, blackAt(0.7));
        diagonal.setColorAt(0.45, blackAt(0.35));
        diagonal.setColorAt(0.8, blackAt(0));
        diagonal.setColorAt(1, blackAt(0));
        p.fillRect(box, diagonal);
    }
    // Drawn in both forms, over the diagonal in the wide one: the light darkening at the top is
    // gone by the middle, and from there the page's colour grows in.
    QLinearGradient vertical(box.topLeft(), box.bottomLeft());
    vertical.setColorAt(0, blackAt(0.25));
    vertical.setColorAt(0.5, blackAt(0));
    vertical.setColorAt(1, Palette::background);
    p.fillRect(box, vertical);
}

QPixmap TitleHeader::restPicture() const
{
    // Only the picture as it stays (not while it fades in).
    AppNetworkImage* picture = m_backdrop->picture();
    // A picture caught in its fade would be kept half faded. Returning null sends paintEvent to
    // the caches instead, and the next paint at rest asks again.
    if (!picture->isShowingPicture() || picture->image()->isFading())
        return QPixmap();
    const qreal dpr = devicePixelRatioF();
    const QSize size(std::max(1, width()), std::max(1, int(std::ceil(m_data.height))));
    QPixmap rest(size * dpr);
    rest.setDevicePixelRatio(dpr);
    QPainter p(&rest);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    p.fillRect(box, Palette::background);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    m_backdrop->paint(p, box);
    paintShades(p, box);
    p.end();
    return rest;
}

void TitleHeader::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRect(event->rect());
    // The height is checked too, because the rest picture is drawn unscaled and fits only a box of
    // exactly the rest height.
    if (m_offset == 0 && height() == int(std::ceil(m_data.height))) {
        // At rest (as every page opens): one picture, the backdrop with its shades.
        if (m_restPicture.isNull())
            m_restPicture = restPicture();
        if (!m_restPicture.isNull()) {
            p.drawPixmap(QPointF(0, 0), m_restPicture);
            return;
        }
    }
    // The backdrop does not always cover the box: at an offset of 100 it starts at 40 and leaves
    // the rows above it bare.
    p.fillRect(event->rect(), Palette::background);
    refreshBackdropCache();
    refreshShadeCache();
    const QRectF drop = backdropRect(width(), m_data.height, m_offset);
    // Equal sizes allow a plain copy without scaling. A pull takes the other path, and so does a
    // fractional rest height such as 500.5, whose cache is 501 high.
    if (drop.size() == QSizeF(m_backdropCache.size()) / m_backdropCache.devicePixelRatio()) {
        p.drawPixmap(drop.topLeft(), m_backdropCache);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(drop, m_backdropCache, QRectF(m_backdropCache.rect()));
    }
    // The shades cover the whole box, stretched while the page is pulled.
    const QRectF box(0, 0, width(), height());
    if (box.height() == m_shadeCache.height() / m_shadeCache.devicePixelRatio())
        p.drawPixmap(QPointF(0, 0), m_shadeCache);
    else
        p.drawPixmap(box, m_shadeCache, QRectF(m_shadeCache.rect()));
}
