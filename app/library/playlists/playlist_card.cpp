/*
 * Shows a playlist summary as a card whose face rises on highlight. The child widgets sit on
 * m_face and are placed by hand in place(), while the card itself paints the surface and border
 * behind them at the face's position. m_lift, from 0 to 1, drives the face's position, the shadow
 * and the border colour; pressableStateChanged starts it and applyLift runs on its steps. The
 * shadow, the resize handling and the cached picture use the same threshold of 0.001 for "at
 * rest", so they should be changed together.
 */
#include "library/playlists/playlist_card.h"
#include "core/chrome/author_avatar.h"
#include "kit/text/name_text.h"
#include "kit/controls/status_chip.h"

#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/motion_tokens.h"
#include "kit/tokens/type_styles.h"
#include "library/playlists/hover_sheen.h"
#include "library/playlists/playlist_cover.h"
#include "library/playlists/playlist_rules.h"
#include "kit/paint/shadow_underlay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int kPad = 12;
constexpr int kChipInset = 10;
constexpr int kAvatarSize = 20;
constexpr qreal kShadeAlpha = 0.55;

// The darkening of the cover towards its bottom.
class CoverShade : public QWidget
{
public:
    explicit CoverShade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The gradient depends on nothing but the widget's size, so it can go through the cache.
        m_cache.paint(this, p, false, [this](QPainter& painter) {
            QLinearGradient g(0, 0, 0, height());
            // Clear down to 45% of the height, then darker to the bottom edge: on a cover 200 high
            // the shade begins at 90, behind the count badge but not the chip at the top.
            g.setColorAt(0.45, blackAt(0));
            g.setColorAt(1, blackAt(kShadeAlpha));
            painter.fillRect(rect(), g);
        });
    }

private:
    PaintCache m_cache;
};

// The count badge: a film icon and "<n> عنوان" on a dark pill.
class CountBadge : public QWidget
{
public:
    CountBadge(const QString& text, QWidget* parent) : QWidget(parent), m_text(text, textStyle(11, 700))
    {
        m_text.setMaxLines(1);
        m_text.setSoftWrap(false);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Two paddings of 8, an icon of 14 and a gap of 4 come on top of the text, the same numbers
    // paintEvent uses. A text of 40.2 gives 41 + 34 = 75.
    QSize sizeHint() const override { return {int(std::ceil(m_text.naturalWidth())) + 16 + 14 + 4, 24}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        fillRounded(p, box, box.height() / 2, blackAt(0.6));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF icon(rtl ? width() - 8 - 14 : 8, (height() - 14) / 2.0, 14, 14);
        paintIcon(p, icon, Icon("movie_rounded"), 14, Palette::textPrimary, layoutDirection());
        // At a width of 75 this gives back the 41 for the text. Under right-to-left it runs from 8
        // to 49 and the icon starts at 53, again 4 apart.
        const qreal textWidth = width() - 16 - 14 - 4;
        const qreal h = m_text.sizeFor(textWidth).height();
        m_text.paint(p, QRectF(rtl ? 8 : 8 + 14 + 4, (height() - h) / 2, textWidth, h));
    }

private:
    TextBlock m_text;
};

// The layout reparents both widgets to the line, so they may be created without a parent. The text
// takes the width the lead leaves over.
QWidget* iconLine(QWidget* lead, TextView* text, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(lead, 0, Qt::AlignVCenter);
    row->addWidget(text, 1, Qt::AlignVCenter);
    return line;
}
} // namespace

PlaylistCard::PlaylistCard(const Json& summary, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent), m_lift(this, 0.0, [this] { applyLift(); })
{
    setObjectName(QStringLiteral("PlaylistCard"));
    const QString title = playlistText(summary, "title");
    const QString owner = playlistText(summary, "owner");
    // Derived from the title and used for the shadow and the border of the lifted card.
    m_accent = colorForText(title);
    m_countText = playlistTitleCount(playlistNumber(summary, "item_count"));
    // Hovering does not scale the card; the lift is its answer to the pointer.
    setHoverScale(1);
    setPressScale(0.98);
    setRingRadius(Radius::card);
    setAccessibleName(title);

    m_face = new QWidget(this);
    // The attribute also covers the face's children, so presses anywhere on the card reach the
    // card itself.
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cover = new PlaylistCover(title, playlistCovers(summary), m_face);
    m_cover->setCornerRadius(Radius::card, false);
    m_shade = new CoverShade(m_face);
    const PlaylistChipSpec chip = playlistStatusChipSpec(summary);
    m_chip = new StatusChip(chip.text, chip.tone, chip.icon.isEmpty() ? Icon() : Icon(chip.icon), m_face);
    m_badge = new CountBadge(m_countText, m_face);

    m_title = new TextView(QString(), textStyle(15, 800), m_face);
    m_title->setMaxLines(1);
    m_title->setSoftWrap(false);
    showName(m_title, title);
    m_owner = new TextView(QString(), textStyle(12, 500, Palette::textSecondary));
    m_owner->setMaxLines(1);
    m_owner->setSoftWrap(false);
    // Without an owner name the line shows a general label, and the avatar below falls back to the
    // title.
    showName(m_owner, owner.isEmpty() ? QStringLiteral("لیست پخش") : owner);
    // The signed-in user's own playlists show the avatar they chose.
    m_ownerAvatar = new AuthorAvatar(owner.isEmpty() ? title : owner, kAvatarSize,
                                     AuthorAvatar::byUserId(playlistText(summary, "user_id")));
    m_ownerLine = iconLine(m_ownerAvatar, m_owner, m_face);
    m_followers = new TextView(playlistFollowerCount(playlistNumber(summary, "followers")),
                               textStyle(12, 500, Palette::textMuted));
    m_followers->setMaxLines(1);
    m_followersLine = iconLine(new IconView(Icon("people_alt_rounded"), 16, Palette::textMuted), m_followers, m_face);
    // Created last, so it lies above the cover, the chip and the texts.
    m_sheen = new HoverSheen(m_face);
    setOnTap(std::move(onTap));
}

// The face is shorter than the card by kRise. That strip stays free above the resting face, so it
// can rise without leaving the widget.
void PlaylistCard::place()
{
    const int w = width();
    const int h = height() - int(kRise);
    m_face->setGeometry(0, faceTop(), w, h);
    // The text block has a fixed height and the cover takes the rest, down to nothing on a very
    // low card.
    const int coverHeight = std::max(0, h - kTextBlockHeight);
    m_cover->setGeometry(0, 0, w, coverHeight);
    m_shade->setGeometry(0, 0, w, coverHeight);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QSize chip = m_chip->sizeHint();
    // The chip sits in the upper start corner and the badge in the lower end corner, so under
    // right-to-left they swap sides.
    m_chip->setGeometry(rtl ? w - kChipInset - chip.width() : kChipInset, kChipInset, chip.width(), chip.height());
    const QSize badge = m_badge->sizeHint();
    m_badge->setGeometry(rtl ? kChipInset : w - kChipInset - badge.width(), coverHeight - kChipInset - badge.height(),
                         badge.width(), badge.height());
    // From here y runs down the text block. With a title 24 high the rows end 12 + 24 + 8 + 22 + 6
    // + 20 = 92 below the cover, and kTextBlockHeight has to leave room for that.
    int y = coverHeight + kPad;
    const int inner = std::max(0, w - 2 * kPad);
    const int titleHeight = m_title->heightForWidth(inner);
    m_title->setGeometry(kPad, y, inner, titleHeight);
    y += titleHeight + 8;
    m_ownerLine->setGeometry(kPad, y, inner, kAvatarSize + 2);
    y += kAvatarSize + 2 + 6;
    m_followersLine->setGeometry(kPad, y, inner, 20);
    m_sheen->setGeometry(0, 0, w, h);
}

void PlaylistCard::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    place();
    // The shadow's box is taken from the face's geometry, so a raised card needs it set again
    // after a resize. At rest there is no shadow to correct.
    if (m_lift.value() > 0.001)
        applyLift();
}

void PlaylistCard::pressableStateChanged()
{
    // The lift follows the highlighted state and the sheen the hovered one, so a card can be
    // raised without the sweep.
    m_lift.animateTo(isHighlighted() ? 1.0 : 0.0, hoverDurationMs, Motion::standardCurve());
    m_sheen->setActive(isHovered());
    update();
}

int PlaylistCard::faceTop() const
{
    // Falls from kRise at rest to 0 when fully lifted. With a rise of 6, half a lift gives 6 - 3 =
    // 3.
    return int(kRise) - qRound(kRise * m_lift.value());
}

void PlaylistCard::applyLift()
{
    // The face itself moves up (whole pixels): a shift through the effect
    // would render the card into a picture on every frame of the lift.
    const qreal t = m_lift.value();
    // Has to come before the shadow, which reads the face's new geometry.
    m_face->move(0, faceTop());
    if (t <= 0.001) {
        clearShadowsOf(this);
    } else {
        // The shadow fades in with the lift: its opacity is 0.175 halfway and 0.35 at the top.
        shadowOf(this)->setShadows(QRectF(m_face->geometry()), Radius::card,
                                 {BoxShadow{withAlpha(m_accent, 0.35 * t), QPointF(0, 10), 24}});
    }
    update();
}

void PlaylistCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal t = m_lift.value();
    // At rest the card's face is one kept picture; it is painted live while it lifts.
    m_faceCache.paint(this, p, t > 0.001, [this, t](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Taken from the face's geometry, so the painted surface moves together with the widgets
        // on it.
        const QRectF box = QRectF(m_face->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        fillRounded(painter, box, Radius::card, Palette::surface);
        fillRounded(painter, box, Radius::card, sheenGradient(1 + 0.6 * t));
        // The border blends from faint white at rest to the accent colour at 0.6 opacity when
        // fully lifted.
        strokeRounded(painter, box, Radius::card, lerpColor(whiteAt(0.08), withAlpha(m_accent, 0.6), t), 1);
    });
}
