/*
 * Lays out a title's short facts as a wrapping line and draws the small badges used in it. The
 * constructor of TitleMetaLine creates the items once, in a fixed order, leaves out those without
 * a value and notes the text of each in m_items. Every badge keeps its text in a one-line
 * TextBlock, works out its size from it in sizeHint and paints with the same paddings, so the two
 * have to be changed together.
 */
#include "catalogue/title/title_meta_line.h"
#include "catalogue/title/title_texts.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/rating_text.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/shown_texts.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kChipRadius = 3;
constexpr qreal kChipPadX = 5;
constexpr qreal kChipPadY = 1;
constexpr qreal kStarGap = 3;
constexpr qreal kBadgePadX = 4;
constexpr int kItemGap = 10;
constexpr int kLineGap = 6;

// With one line and no wrapping, lineHeight() is the height of the whole text, which the badges'
// size hints rely on.
TextBlock oneLine(const QString& text, const TextStyle& style)
{
    TextBlock block(text, style);
    block.setMaxLines(1);
    block.setSoftWrap(false);
    return block;
}
} // namespace

// ---- MetaChip -------------------------------------------------------------------------

MetaChip::MetaChip(const QString& text, qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_text(oneLine(text, textStyle(fontSize, 600, Palette::textSecondary)))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setShownTexts(this, {text});
}

QSize MetaChip::sizeHint() const
{
    // The extra 2 is one pixel on each side for the outline. A text 20.3 wide needs 20.3 + 10 + 2
    // = 32.3 and gets 33, since rounding down would cut it.
    return QSize(int(std::ceil(m_text.naturalWidth() + 2 * kChipPadX + 2)),
                 int(std::ceil(m_text.lineHeight() + 2 * kChipPadY + 2)));
}

void MetaChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so without the half-pixel inset a line one pixel wide would
    // lie partly outside the widget and be clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Palette::textMuted, Stroke::hairline));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, kChipRadius, kChipRadius);
    // Starts 6 in and is 12 narrower than the widget, the same padding and outline that sizeHint
    // added.
    m_text.paint(p, QRectF(kChipPadX + 1, kChipPadY + 1, width() - 2 * kChipPadX - 2, m_text.lineHeight()));
}

// ---- RatingBadge ----------------------------------------------------------------------

RatingBadge::RatingBadge(const QString& rating, qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_text(oneLine(rating, textStyle(fontSize, 700, Palette::textPrimary)))
    , m_fontSize(fontSize)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setShownTexts(this, {rating});
}

qreal RatingBadge::starSize() const
{
    // Slightly larger than the text: 18 for a font size of 15.
    return m_fontSize + 3;
}

QSize RatingBadge::sizeHint() const
{
    // At font size 15, a rating 24.2 wide gives 18 + 3 + 24.2 = 45.2, so 46. The height is that of
    // the taller of star and text.
    return QSize(int(std::ceil(starSize() + kStarGap + m_text.naturalWidth())),
                 int(std::ceil(std::max(starSize(), m_text.lineHeight()))));
}

void RatingBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal star = starSize();
    // The star leads: at the start edge of the reading direction.
    const QRectF starBox(rtl ? width() - star : 0, (height() - star) / 2, star, star);
    paintIcon(p, starBox, Icon("star"), star, Palette::gold, layoutDirection());
    // In a badge 46 wide with a star of 18, the text gets 25: from 0 when the star is on the
    // right, from 21 when it is on the left.
    const qreal textWidth = width() - star - kStarGap;
    m_text.paint(p, QRectF(rtl ? 0 : star + kStarGap, (height() - m_text.lineHeight()) / 2, textWidth,
                           m_text.lineHeight()));
}

// ---- UltraHdBadge -----------------------------------------------------------------------

UltraHdBadge::UltraHdBadge(qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_text(oneLine(QStringLiteral("4K"), textStyle(fontSize, 800, Palette::white)))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setShownTexts(this, {m_text.text()});
}

QSize UltraHdBadge::sizeHint() const
{
    // The 2 added to the height is one pixel above and one below, which is why the text is painted
    // at y = 1.
    return QSize(int(std::ceil(m_text.naturalWidth() + 2 * kBadgePadX)), int(std::ceil(m_text.lineHeight() + 2)));
}

void UltraHdBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillRounded(p, QRectF(rect()), kChipRadius, whiteAt(0.22));
    m_text.paint(p, QRectF(kBadgePadX, 1, width() - 2 * kBadgePadX, m_text.lineHeight()));
}

// ---- TitleMetaLine ----------------------------------------------------------------------

TitleMetaLine::TitleMetaLine(const Title& title, qreal fontSize, QWidget* parent)
    : QWidget(parent)
{
    auto* line = new WrapLayout(this, kItemGap, kLineGap);
    line->setContentsMargins(0, 0, 0, 0);
    auto plain = [&](const QString& text) {
        auto* view = new TextView(text, textStyle(fontSize, 500, Palette::textSecondary), this);
        view->setMaxLines(1);
        view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The width is cut to a whole number and raised by 1, so 41.3 becomes 42 and the single
        // line keeps its full text.
        view->setFixedSize(int(view->block().naturalWidth()) + 1, int(std::ceil(view->block().lineHeight())));
        line->addWidget(view);
    };
    // Each item added to the line also goes into m_items, in the same order. isEmpty() looks only
    // at that list, so an item without its entry would leave the line reported as empty.
    const QString rating = ratingText(title);
    if (!rating.isEmpty()) {
        line->addWidget(new RatingBadge(rating, fontSize, this));
        m_items << rating;
    }
    // A year of 0 or below counts as not known and is left out.
    if (title.year > 0) {
        plain(formatPersianDigits(title.year));
        m_items << formatPersianDigits(title.year);
    }
    if (!title.ageRating.isEmpty()) {
        // The badges are set smaller than the plain texts: at 15 the chip uses 12 and the 4K badge
        // 11, at 13 they use 10 and 9.
        line->addWidget(new MetaChip(ageRatingChipText(title.ageRating), fontSize - 3, this));
        m_items << ageRatingChipText(title.ageRating);
    }
    const QString meta = titleMetaText(title);
    if (!meta.isEmpty()) {
        plain(meta);
        m_items << meta;
    }
    if (title.has4K) {
        line->addWidget(new UltraHdBadge(fontSize - 4, this));
        m_items << QStringLiteral("4K");
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapping onto more lines makes the widget taller, so the policy says that its height follows
    // from its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}
