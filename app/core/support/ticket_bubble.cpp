/*
 * Draws one message of a ticket conversation: an avatar at one edge and a bubble with sender
 * label, text and date beside it. The outer widget subtracts avatar, gap and free side from its
 * width, asks the body how wide it wants to be within the rest, and takes its height from that.
 * Sizing and placing repeat the same arithmetic, so a change to one must be made in the other. The
 * sender decides avatar, label and label colour, while the own-side flag decides edge, fill and
 * outline.
 */
#include "core/support/ticket_bubble.h"

#include "kit/media/avatar_ring.h"
#include "kit/paint/icon.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/tokens.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kLabelGap = 4;
constexpr int kDateGap = 6;

// A rounded rectangle whose top corner on the `sharpLeft` side is small.
QPainterPath bubblePath(const QRectF& r, qreal radius, qreal small, bool sharpLeft)
{
    // Only the top corners can differ; both bottom corners use the full radius.
    const qreal tl = sharpLeft ? small : radius;
    const qreal tr = sharpLeft ? radius : small;
    QPainterPath path;
    // The outline runs clockwise from the top edge. Qt measures angles counter-clockwise from
    // three o'clock, so each corner sweeps -90 degrees.
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // The arc's box is twice the radius wide, which makes the arc begin where the line ended: with
    // the right edge at 100 and a radius of 4 the box spans 92 to 100 and its top point is at 96.
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - 2 * radius, r.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}
} // namespace

// ---- TicketBubbleBody ----------------------------------------------------------------

TicketBubbleBody::TicketBubbleBody(const TicketMessage& message, bool ownSide, QWidget* parent)
    : QWidget(parent), m_own(ownSide)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts call heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const bool staff = message.isFromStaff();
    const QColor labelColour = staff ? lerpColor(Palette::teal, Palette::white, 0.3)
                                     : lerpColor(Palette::brandRed, Palette::white, 0.4);
    m_label = new TextView(staff ? QStringLiteral("پشتیبانی") : QStringLiteral("کاربر"),
                           textStyle(12.5, 800, labelColour), this);
    m_label->setMaxLines(1);
    m_body = new TextView(message.body, textStyle(14).withHeight(1.65), this);
    m_date = new TextView(dateTimeText(message.createdAt), textStyle(11, 400, Palette::textMuted), this);
    m_date->setMaxLines(1);
    // Sizing asks isHidden() rather than isVisible(), because a date that will be shown is still
    // not visible until the whole bubble is; its height would be missing before the first show.
    m_date->setVisible(!m_date->text().isEmpty());
    for (TextView* t : {m_label, m_date})
        t->setAlign(startAlignFor(layoutDirection()));
}

int TicketBubbleBody::widthFor(int available) const
{
    // The widest of the three texts sets the width, so a short message under a long date is as
    // wide as the date.
    const qreal natural = std::max({m_label->block().naturalWidth(), m_body->block().naturalWidth(),
                                    m_date->isHidden() ? 0.0 : m_date->block().naturalWidth()});
    // Rounded up with one spare pixel: a natural width of 120.3 leaves 122 between the paddings,
    // enough for the text to stay unwrapped.
    const int content = int(std::ceil(natural)) + 2 * kPaddingX + 1;
    // The outer max turns a negative available width into 0.
    return std::max(0, std::min({content, int(kMaxWidth), available}));
}

int TicketBubbleBody::heightForWidth(int width) const
{
    // A bubble narrower than its paddings still measures its texts at width 1 instead of zero or
    // less.
    const int inner = std::max(1, width - 2 * kPaddingX);
    // Adds up the same heights and gaps that resizeEvent stacks, or the last text would be cut off
    // or leave a hole.
    int h = kPaddingY + m_label->heightForWidth(inner) + kLabelGap + m_body->heightForWidth(inner);
    if (!m_date->isHidden())
        h += kDateGap + m_date->heightForWidth(inner);
    return h + kPaddingY;
}

QSize TicketBubbleBody::sizeHint() const
{
    // Measured at the maximum width: a short message hints its natural width, a long one the cap.
    const int w = widthFor(int(kMaxWidth));
    return {w, heightForWidth(w)};
}

void TicketBubbleBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inner = std::max(1, width() - 2 * kPaddingX);
    int y = kPaddingY;
    const int lh = m_label->heightForWidth(inner);
    m_label->setGeometry(kPaddingX, y, inner, lh);
    y += lh + kLabelGap;
    const int bh = m_body->heightForWidth(inner);
    m_body->setGeometry(kPaddingX, y, inner, bh);
    y += bh + kDateGap;
    // A hidden date is placed too, although heightForWidth reserves no room for it.
    m_date->setGeometry(kPaddingX, y, inner, m_date->heightForWidth(inner));
}

void TicketBubbleBody::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The small corner is the top one next to the avatar: at the start edge
    // for the own side, at the end edge for the other.
    const bool avatarOnLeft = m_own ? !rtl : rtl;
    // The outline is one pixel wide and centred on the path; at 0.5 it covers 0 to 1, a full pixel
    // inside the widget instead of half outside.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = bubblePath(box, kRadius, kAvatarCorner, avatarOnLeft);
    if (m_own) {
        // Runs from the top start corner to the opposite bottom corner, so it is mirrored in
        // right-to-left layouts.
        QLinearGradient g(rtl ? box.topRight() : box.topLeft(), rtl ? box.bottomLeft() : box.bottomRight());
        g.setColorAt(0, withAlpha(Palette::brandRed, 0.30));
        g.setColorAt(1, withAlpha(Palette::brandRedDark, 0.22));
        p.fillPath(path, g);
        p.setPen(QPen(withAlpha(Palette::brandRed, 0.35), 1));
    } else {
        QLinearGradient g = sheenGradient(1.4);
        // Makes the gradient's points relative to the shape being filled, so it stretches with the
        // bubble.
        g.setCoordinateMode(QGradient::ObjectMode);
        p.fillPath(path, g);
        p.setPen(QPen(whiteAt(0.10), 1));
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// ---- StaffAvatar ----------------------------------------------------------------------

StaffAvatar::StaffAvatar(int size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
}

void StaffAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();   // the icon is drawn with a fresh pen state
    QLinearGradient g = panelGradient(Palette::teal, layoutDirection());
    g.setCoordinateMode(QGradient::ObjectMode);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(rect()));
    p.restore();
    paintIcon(p, QRectF(rect()), Icon("support_agent_rounded"), 18, Palette::white, layoutDirection());
}

// ---- TicketMessageBubble -----------------------------------------------------------

TicketMessageBubble::TicketMessageBubble(const TicketMessage& message, bool ownSide, const QString& userSideName,
                                         const std::optional<QString>& userSideAvatarUrl, QWidget* parent)
    : QWidget(parent), m_message(message), m_own(ownSide)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The name and picture passed in are used only for messages not from staff.
    if (message.isFromStaff())
        m_avatar = new StaffAvatar(kAvatarSize, this);
    else
        m_avatar = new UserAvatar(userSideName, kAvatarSize, false, userSideAvatarUrl, this);
    m_body = new TicketBubbleBody(message, ownSide, this);
}

int TicketMessageBubble::heightForWidth(int width) const
{
    // The free side stays empty at the edge opposite the avatar, so even a long message shows
    // which side it belongs to.
    const int available = std::max(0, width - kAvatarSize - kAvatarGap - kFreeSide);
    // A one-line message can be lower than the avatar, which then sets the row's height.
    return std::max(kAvatarSize, m_body->heightForWidth(m_body->widthFor(available)));
}

QSize TicketMessageBubble::sizeHint() const
{
    // Reserves the body's maximum width even for a short message; the body itself still shrinks to
    // its text.
    const int w = kAvatarSize + kAvatarGap + int(TicketBubbleBody::kMaxWidth) + kFreeSide;
    return {w, heightForWidth(w)};
}

void TicketMessageBubble::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int available = std::max(0, width() - kAvatarSize - kAvatarGap - kFreeSide);
    const int bw = m_body->widthFor(available);
    const int bh = m_body->heightForWidth(bw);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Positions from the start edge (own side) or from the end edge (other side).
    const bool fromLeft = m_own ? !rtl : rtl;
    const int avatarX = fromLeft ? 0 : width() - kAvatarSize;
    // From the right, the body's own width is subtracted as well, so a narrow bubble still ends
    // one gap before the avatar.
    const int bodyX = fromLeft ? kAvatarSize + kAvatarGap : width() - kAvatarSize - kAvatarGap - bw;
    m_avatar->setGeometry(avatarX, 0, kAvatarSize, kAvatarSize);
    // Both start at the top, which keeps the small corner level with the avatar however tall the
    // text grows.
    m_body->setGeometry(bodyX, 0, bw, bh);
}
