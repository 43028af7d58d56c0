/*
 * Shows who is in the party in two forms: a compact button with overlapping avatars and a count,
 * and a list of name chips that wraps over several rows. Both keep a copy of the members and
 * ignore updates that change nothing. In the list, setMembers measures the chips, chipBoxes places
 * them for a given width and caches the result, and the height calculation and painting both read
 * those boxes, so the two agree. Right-to-left layouts are handled while painting.
 */
#include "playback/party/party_members_view.h"

#include "kit/media/avatar_ring.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/tokens/type_styles.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kCountGap = 6;
constexpr qreal kArrow = 18;
constexpr qreal kPadX = 6;
constexpr int kSummaryHeight = 34;
constexpr qreal kChipHeight = 32;
constexpr qreal kChipAvatar = 22;
constexpr qreal kChipPad = 5;
constexpr qreal kChipGap = 6;
constexpr qreal kChipTextGap = 6;
constexpr qreal kListPadX = 16;
constexpr qreal kListPadY = 6;

// Turns an empty address into nullopt, the form in which the avatar helper is told that there is
// no picture.
std::optional<QString> avatarUrlOf(const PartyMember& m)
{
    return m.avatarUrl.isEmpty() ? std::nullopt : std::optional<QString>(m.avatarUrl);
}
} // namespace

PartyMembersSummary::PartyMembersSummary(QWidget* parent) : Pressable(parent)
{
    setObjectName(QStringLiteral("PartyMembersSummary"));
    setRingRadius(kSummaryHeight / 2.0);
    m_count.setSoftWrap(false);
    m_count.setStyle(textStyle(13, 700, Palette::textPrimary));
}

void PartyMembersSummary::setMembers(const QList<PartyMember>& members, bool expanded)
{
    if (members == m_members && expanded == m_expanded)
        return;
    m_members = members;
    m_expanded = expanded;
    m_count.setText(formatPersianDigits(int(members.size())));
    const QString tip = formatPersianDigits(int(members.size())) + QStringLiteral(" نفر در دورهمی");
    setToolTip(plainToolTip(tip));
    setAccessibleName(tip);
    // The width depends on the number of avatars and on the digits of the count, so the layout has
    // to ask for the size again.
    updateGeometry();
    update();
}

QSize PartyMembersSummary::sizeHint() const
{
    const int n = shownAvatarCount();
    // The first avatar takes its full size and later ones add one step each: three need one size
    // plus two steps. paintEvent repeats this sum, so both must change together or the count and
    // arrow will no longer fit.
    const qreal avatars = n > 0 ? kAvatarSize + (n - 1) * kAvatarStep : 0;
    return QSize(int(std::ceil(2 * kPadX + avatars + kCountGap + m_count.naturalWidth() + 2 + kArrow)), kSummaryHeight);
}

void PartyMembersSummary::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF box = QRectF(rect());
    fillRounded(p, box, box.height() / 2, isHovered() ? whiteAt(0.10) : whiteAt(0.05));
    const int n = shownAvatarCount();
    const qreal top = box.center().y() - kAvatarSize / 2;
    // The first avatar at the start; each next one overlaps it from the end side.
    qreal x = rtl ? box.right() - kPadX - kAvatarSize : box.left() + kPadX;
    // The index goes straight into m_members, so the shown count must not exceed the number of
    // members.
    for (int i = 0; i < n; ++i) {
        const qreal ax = rtl ? x - i * kAvatarStep : x + i * kAvatarStep;
        const QRectF a(ax, top, kAvatarSize, kAvatarSize);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::surface);
        // A disc in the surface colour, 1.5 pixels larger on each side, cuts a thin gap between an
        // avatar and the one it overlaps.
        p.drawEllipse(a.adjusted(-1.5, -1.5, 1.5, 1.5));
        AvatarRing::paintAvatarRing(p, a, avatarForUser(m_members[i].name, avatarUrlOf(m_members[i])), false);
    }
    const qreal avatars = n > 0 ? kAvatarSize + (n - 1) * kAvatarStep : 0;
    const qreal cw = m_count.naturalWidth() + 2;
    const qreal cx = rtl ? box.right() - kPadX - avatars - kCountGap - cw : box.left() + kPadX + avatars + kCountGap;
    m_count.paint(p, QRectF(cx, box.center().y() - m_count.lineHeight() / 2, cw, m_count.lineHeight()));
    const qreal ax = rtl ? cx - kArrow : cx + cw;
    paintIcon(p, QRectF(ax, box.center().y() - kArrow / 2, kArrow, kArrow),
              Icon(m_expanded ? "keyboard_arrow_up" : "keyboard_arrow_down"), kArrow, Palette::textSecondary,
              layoutDirection());
}

PartyMemberList::PartyMemberList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PartyMemberList"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PartyMemberList::setMembers(const QList<PartyMember>& members, const QString& me)
{
    // The room refreshes on every party event; the chips change only with the members.
    if (!m_chips.isEmpty() && members == m_members && me == m_me)
        return;
    m_members = members;
    m_me = me;
    QList<Chip> chips;
    for (const PartyMember& m : members) {
        Chip chip;
        chip.member = m;
        QString label = isolateText(m.name);
        // The user's own chip gets a suffix. An empty id is ruled out first, so that a member
        // without an id is not marked as the user.
        if (!me.isEmpty() && m.id == me)
            label += QStringLiteral(" (شما)");
        chip.label = TextBlock(label, textStyle(12.5, 600, Palette::textPrimary));
        chip.label.setSoftWrap(false);
        chip.label.setMaxLines(1);
        // The parts besides the label add up to 45: 5 + 22 + 6 before it and 10 + 2 after it. A
        // label 40 wide makes a chip of 85.
        chip.width = std::ceil(kChipPad + kChipAvatar + kChipTextGap + chip.label.naturalWidth() + 2 * kChipPad + 2);
        chips.push_back(chip);
    }
    m_chips = chips;
    m_boxes.clear();
    // No real width equals -1, so the next chipBoxes call has to lay the new chips out.
    m_boxesWidth = -1;
    updateGeometry();
    update();
}

// Only the height changes, so the placed boxes remain valid and a new layout pass is enough.
void PartyMemberList::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    updateGeometry();
}

QStringList PartyMemberList::chipTexts() const
{
    QStringList out;
    for (const Chip& c : m_chips)
        out << c.label.text();
    return out;
}

// Fills rows from the start and wraps when a chip would not fit. At width 300 the usable part is
// 268: chips of 120 and 100 start at 0 and 126, and one of 90 would begin at 232 and pass the
// edge, so it goes to x 0, y 44. The returned reference points into the cache, and a call with
// another width overwrites it.
const QList<QRectF>& PartyMemberList::chipBoxes(qreal width) const
{
    if (width == m_boxesWidth)
        return m_boxes;
    m_boxesWidth = width;
    QList<QRectF>& boxes = m_boxes;
    boxes.clear();
    const qreal usable = std::max<qreal>(60, width - 2 * kListPadX);
    qreal x = 0;
    qreal y = kListPadY;
    for (const Chip& c : m_chips) {
        const qreal w = std::min(c.width, usable);
        // The first chip of a row is placed without this test, and its width is already capped to
        // the row, so no row is left empty.
        if (x > 0 && x + w > usable) {
            x = 0;
            y += kChipHeight + kChipGap;
        }
        boxes.push_back(QRectF(x, y, w, kChipHeight));
        x += w + kChipGap;
    }
    return boxes;
}

// Zero while collapsed or without members. Otherwise it is the bottom of the last row plus
// padding: two rows end at 76 and give 82.
int PartyMemberList::heightForWidth(int width) const
{
    if (!m_expanded)
        return 0;
    const QList<QRectF>& boxes = chipBoxes(width);
    return boxes.isEmpty() ? 0 : int(std::ceil(boxes.last().bottom() + kListPadY));
}

QSize PartyMemberList::sizeHint() const
{
    return QSize(300, heightForWidth(300));
}

void PartyMemberList::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Painted at its open height also while the box closes over it; only
    // the rows in the exposed part (the box and the window clip the rest).
    const QRectF exposed = QRectF(event->rect());
    const QList<QRectF>& boxes = chipBoxes(width());
    m_paintedChips = 0;
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes[i].bottom() < exposed.top())
            continue;
        if (boxes[i].top() > exposed.bottom())
            break; // rows run downwards
        QRectF b = boxes[i].translated(kListPadX, 0);
        // Mirrors the box across the widget. At width 300 a chip from 16 to 136 moves to 164 to
        // 284.
        if (rtl)
            b.moveLeft(width() - b.right());
        fillRounded(p, b, b.height() / 2, whiteAt(0.06));
        const qreal ax = rtl ? b.right() - kChipPad - kChipAvatar : b.left() + kChipPad;
        const PartyMember& m = m_chips[i].member;
        AvatarRing::paintAvatarRing(p, QRectF(ax, b.center().y() - kChipAvatar / 2, kChipAvatar, kChipAvatar),
                                    avatarForUser(m.name, avatarUrlOf(m)), false);
        // The inverse of the width sum in setMembers: a chip of 85 leaves 42 for its label of 40.
        // A chip capped to the row leaves less than its label wants.
        const qreal tw = b.width() - 3 * kChipPad - kChipAvatar - kChipTextGap;
        const qreal tx = rtl ? ax - kChipTextGap - tw : ax + kChipAvatar + kChipTextGap;
        const TextBlock& label = m_chips[i].label;
        label.paint(p, QRectF(tx, b.center().y() - label.lineHeight() / 2, tw, label.lineHeight()));
        ++m_paintedChips;
    }
}
