/*
 * Turns the party's messages into laid-out items and paints those in view. setMessages works out
 * each message's shape, takes over the items whose message is unchanged, then runs relayout before
 * syncScrollBar, because the scroll range comes from the height relayout sums. Positions are kept
 * in content coordinates; painting adds the bottom offset and subtracts the scroll value, so
 * scrolling needs no layout. Item carries measurements from layoutItem to paintItem, and both must
 * use the same paddings and gaps, or the drawing leaves the space measured for it.
 */
#include "playback/party/party_chat_list.h"

#include "kit/media/avatar_ring.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/tokens/type_styles.h"
#include "playback/party/party_texts.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// Each shape depends on the direct neighbours, so adding a message can change the shape of the one
// before it. For lines by A, A, me, an event, A: the first A shows the name, the second the
// avatar, mine neither, and the last A both, because the event ended the run.
QList<ChatLineShape> chatLineShapes(const QList<PartyChatMessage>& chat, const QString& me)
{
    QList<ChatLineShape> shapes;
    shapes.reserve(chat.size());
    for (int i = 0; i < chat.size(); ++i) {
        const PartyChatMessage& m = chat[i];
        ChatLineShape s;
        s.event = m.system;
        if (!s.event) {
            // With no known user nothing is mine, even a message whose userId is empty too.
            s.mine = m.userId == me && !me.isEmpty();
            const bool joinsPrevious = i > 0 && !chat[i - 1].system && chat[i - 1].userId == m.userId;
            const bool joinsNext = i + 1 < chat.size() && !chat[i + 1].system && chat[i + 1].userId == m.userId;
            s.showName = !s.mine && !joinsPrevious;
            s.showAvatar = !s.mine && !joinsNext;
        }
        shapes.push_back(s);
    }
    return shapes;
}

namespace {
constexpr qreal kSideMargin = 12;
constexpr qreal kTopMargin = 10;
constexpr qreal kBubblePadX = 12;
constexpr qreal kBubblePadY = 8;
constexpr qreal kBubbleRadius = 16;
constexpr qreal kAvatarGap = 6;
constexpr qreal kRunGap = 2;
constexpr qreal kGroupGap = 8;
constexpr qreal kNameGap = 2;
constexpr qreal kClockGap = 2;
constexpr qreal kEventDisc = 22;
constexpr qreal kEventIcon = 13;
constexpr qreal kEventPadX = 10;
constexpr qreal kEventPadY = 5;
constexpr qreal kEventGap = 6;
constexpr qreal kEmptyIcon = 36;

TextStyle bubbleTextStyle() { return textStyle(13.5, 400, Palette::textPrimary).withHeight(1.45); }
TextStyle nameStyle() { return textStyle(12, 700); }
TextStyle clockStyle(bool mine) { return textStyle(10, 500, mine ? whiteAt(0.7) : Palette::textMuted); }
TextStyle eventStyle() { return textStyle(12, 500, Palette::textSecondary).withHeight(1.4); }

// The name's colour: the colour picked for the name, 35 % of the way to white.
QColor nameColor(const QString& name)
{
    return lerpColor(colorForText(name), Palette::white, 0.35);
}
} // namespace

// One message with its cached layout. setMessages fills the content: look for an event, name and
// text for a chat line. layoutItem fills box, height and the event layout for `width`, where -1
// means not laid out. relayout sets top, which leaves out the scroll offset.
struct PartyChatList::Item
{
    PartyChatMessage message;
    ChatLineShape shape;
    QString clock;
    TextBlock name;
    TextBlock text;
    TextBlock clockBlock;
    PartyEventLook look;
    std::unique_ptr<QTextLayout> eventLayout;
    qreal eventTextWidth = 0;
    // Laid out for `width`; the bubble or pill's own size.
    qreal width = -1;
    QSizeF box;
    qreal height = 0;
    qreal gapAbove = 0;
    qreal top = 0;
};

PartyChatList::PartyChatList(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PartyChatList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Item positions are combined with the scroll value at paint time, so a repaint is all a
    // scroll needs.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

// Defined here because destroying the unique_ptrs needs the complete Item, which the header only
// declares.
PartyChatList::~PartyChatList() = default;

void PartyChatList::setMessages(const QList<PartyChatMessage>& chat, const QString& me)
{
    QScrollBar* bar = verticalScrollBar();
    // Must be read before the range changes. Within 4 of the end counts as the bottom, and so does
    // a list too short to scroll: 0 >= 0 - 4.
    const bool atBottom = bar->value() >= bar->maximum() - 4;
    // Event texts and shapes are worked out for one user, so none can be kept for another.
    if (me != m_me) {
        m_byId.clear();
        m_items.clear();
        m_me = me;
    }
    const QList<ChatLineShape> shapes = chatLineShapes(chat, me);
    std::vector<std::unique_ptr<Item>> items;
    items.reserve(chat.size());
    QHash<qint64, Item*> byId;
    byId.reserve(chat.size());
    // Items are taken over by id; a message whose id was already taken (a
    // malformed list) gets an item of its own.
    QHash<qint64, std::unique_ptr<Item>*> old;
    old.reserve(qsizetype(m_items.size()));
    // The map points at the slots inside m_items, so that vector must stay as it is until the loop
    // is done.
    for (auto& item : m_items)
        old.insert(item->message.id, &item);
    for (int i = 0; i < chat.size(); ++i) {
        const PartyChatMessage& m = chat[i];
        std::unique_ptr<Item> item;
        // An old item can be taken over once. With id 5 twice in `chat`, the first takes the item;
        // the second finds 5 in byId and builds its own.
        if (auto it = old.find(m.id); it != old.end() && *it.value() && !byId.contains(m.id)) {
            item = std::move(*it.value());
            // Same id but different content: drop the item, so that its text blocks are built anew
            // below.
            if (!(item->message == m)) {
                item.reset();
            }
        }
        if (!item) {
            item = std::make_unique<Item>();
            item->message = m;
            item->clock = chatClockText(m.at);
            if (m.system) {
                item->look = partyEventText(m, me);
            } else {
                item->text = TextBlock(m.text, bubbleTextStyle());
                item->name = TextBlock(isolateText(m.name), nameStyle().withColor(nameColor(m.name)));
                item->name.setMaxLines(1);
                item->name.setSoftWrap(false);
            }
            item->clockBlock = TextBlock(item->clock, clockStyle(false));
            item->clockBlock.setSoftWrap(false);
        }
        // An unchanged message can still change shape, as when the same user's next line takes
        // over the avatar. The width of -1 makes layoutItem measure it again. A new item that
        // skips this branch already has that width and the clock style of others' lines.
        if (!(item->shape == shapes[i])) {
            item->shape = shapes[i];
            item->clockBlock.setStyle(clockStyle(item->shape.mine));
            item->width = -1;
        }
        if (!byId.contains(m.id))
            byId.insert(m.id, item.get());
        items.push_back(std::move(item));
    }
    m_items = std::move(items);
    m_byId = std::move(byId);
    relayout();
    syncScrollBar(atBottom);
    viewport()->update();
}

qreal PartyChatList::layoutItem(Item& item, qreal width) const
{
    // The height depends only on content, shape and width, so whoever changes one of the first two
    // must reset item.width to -1.
    if (item.width == width)
        return item.height;
    item.width = width;
    const qreal usable = std::max<qreal>(40, width - 2 * kSideMargin);
    if (item.shape.event) {
        const qreal clockW = item.clock.isEmpty() ? 0 : item.clockBlock.naturalWidth() + kEventGap;
        // What the padding, disc, gaps and clock leave for the text. At width 360 `usable` is 336;
        // a clock 30 wide takes 36 with its gap, so the text gets 336 - 20 - 22 - 6 - 36 = 252.
        const qreal maxText = std::max<qreal>(40, usable - 2 * kEventPadX - kEventDisc - kEventGap - clockW);
        item.eventLayout = std::make_unique<QTextLayout>(item.look.text, eventStyle().font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(textDirectionOf(item.look.text));
        item.eventLayout->setTextOption(option);
        if (!item.look.actor.isEmpty()) {
            QTextLayout::FormatRange bold;
            // The bold range starts at 0, so it relies on the actor's name opening look.text.
            bold.start = 0;
            bold.length = int(item.look.actor.size());
            QFont f = eventStyle().withWeight(800).font();
            bold.format.setFont(f);
            bold.format.setForeground(Palette::textPrimary);
            item.eventLayout->setFormats({bold});
        }
        const qreal lineH = eventStyle().lineHeight();
        // Measured at the widest it may be, then laid out again at the width
        // it needs, its lines aligned to the text's start.
        const auto layOut = [&](qreal lineWidth) {
            qreal y = 0;
            qreal used = 0;
            item.eventLayout->beginLayout();
            while (true) {
                QTextLine line = item.eventLayout->createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(lineWidth);
                // Each line takes exactly lineH and is centred in it: a 15 high line in a 17 high
                // row sits 1 lower. paintItem counts on this when it takes lineCount times the
                // line height as the text's height.
                line.setPosition(QPointF(0, y + (lineH - line.height()) / 2));
                used = std::max(used, line.naturalTextWidth());
                y += lineH;
            }
            item.eventLayout->endLayout();
            return std::pair{used, y};
        };
        // Right-aligned lines would sit at the far edge of maxText, so the final pass uses only
        // the width needed. A widest line of 120.3 gives 121 + 1 = 122, the spare unit keeping
        // rounding from breaking the line differently.
        item.eventTextWidth = std::ceil(layOut(maxText).first) + 1;
        // Without AlignAbsolute, Qt mirrors left and right for right-to-left text, and the lines
        // would align to the wrong edge.
        option.setAlignment(Qt::AlignAbsolute |
                            (option.textDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        item.eventLayout->setTextOption(option);
        const qreal y = layOut(item.eventTextWidth).second;
        // The disc sets the least height: text up to 22 high gives a pill of 32.
        const qreal h = std::max(kEventDisc, y) + 2 * kEventPadY;
        item.box = QSizeF(2 * kEventPadX + kEventDisc + kEventGap + item.eventTextWidth + clockW, h);
        item.height = h;
        return item.height;
    }
    const qreal avatarRoom = item.shape.mine ? 0 : kAvatarSize + kAvatarGap;
    // Others' bubbles give up 34 for the avatar slot on every line, so a run stays aligned where
    // no avatar shows. At width 320 `usable` is 296: mine may be 296 wide, others' 262, leaving
    // 272 and 238 inside the padding.
    const qreal maxBubble = std::min(kMaxBubbleWidth, usable - avatarRoom);
    const qreal inner = std::max<qreal>(20, maxBubble - 2 * kBubblePadX);
    const QSizeF textSize = item.text.sizeFor(inner);
    qreal contentW = std::min(inner, textSize.width());
    qreal h = textSize.height();
    if (item.shape.showName) {
        contentW = std::max(contentW, std::min(inner, item.name.naturalWidth()));
        h += item.name.lineHeight() + kNameGap;
    }
    if (!item.clock.isEmpty()) {
        contentW = std::max(contentW, item.clockBlock.naturalWidth());
        h += item.clockBlock.lineHeight() + kClockGap;
    }
    // Rounded up so that paintItem, which subtracts the padding again, never gets less room than
    // contentW; less could wrap the text onto a line that has no height reserved.
    item.box = QSizeF(std::ceil(contentW) + 2 * kBubblePadX, std::ceil(h) + 2 * kBubblePadY);
    item.height = std::max(item.box.height(), item.shape.showAvatar ? kAvatarSize : 0);
    return item.height;
}

// Stacks the items from top to bottom. Two bubbles of one run, each 40 high, get tops 10 and 10 +
// 40 + 2 = 52, and the content height is 92 + 10 = 102. Items already measured at this width cost
// only the addition.
void PartyChatList::relayout()
{
    const qreal width = viewport()->width();
    m_laidOutWidth = width;
    qreal y = kTopMargin;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& item = *m_items[i];
        qreal gap = 0;
        if (i > 0) {
            const Item& prev = *m_items[i - 1];
            // My lines never show a name, so the user ids have to be compared as well.
            const bool sameRun = !item.shape.event && !prev.shape.event && !item.shape.showName &&
                                 prev.message.userId == item.message.userId;
            gap = sameRun ? kRunGap : kGroupGap;
        }
        item.gapAbove = gap;
        y += gap;
        item.top = y;
        y += layoutItem(item, width);
    }
    m_contentHeight = m_items.empty() ? 0 : y + kTopMargin;
}

qreal PartyChatList::baseOffset() const
{
    // A short list sits at the bottom.
    return std::max<qreal>(0, viewport()->height() - m_contentHeight);
}

void PartyChatList::syncScrollBar(bool keepBottom)
{
    QScrollBar* bar = verticalScrollBar();
    // Rounded up so the last fraction can be reached: content 500.4 in a viewport of 400 scrolls
    // to 101.
    const int max = std::max(0, int(std::ceil(m_contentHeight - viewport()->height())));
    bar->setPageStep(viewport()->height());
    bar->setRange(0, max);
    if (keepBottom)
        bar->setValue(max);
}

void PartyChatList::resizeEvent(QResizeEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    // Compared with the range from before the resize, as the new height would shift the bottom.
    const bool atBottom = bar->value() >= bar->maximum() - 4;
    QAbstractScrollArea::resizeEvent(event);
    // A change of height alone moves no item within the content; only the offset and the range
    // follow it.
    if (viewport()->width() != m_laidOutWidth)
        relayout();
    syncScrollBar(atBottom);
}

bool PartyChatList::viewportEvent(QEvent* event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

// Avatars are drawn once per look and pixel ratio, so moving to another screen makes a sharp new
// one. At ratio 1.1 the side is 30.8, rounded up to 31 pixels. The reference points into the hash
// and may not outlive the next insert.
const QPixmap& PartyChatList::avatarPixmap(const PartyChatMessage& message) const
{
    const qreal dpr = devicePixelRatioF();
    const QString key = avatarSpecKey(avatarForUser(message.name, message.avatarUrl.isEmpty()
                                                                      ? std::nullopt
                                                                      : std::optional<QString>(message.avatarUrl))) +
                        QLatin1Char('@') + QString::number(dpr);
    auto it = m_avatars.find(key);
    if (it == m_avatars.end()) {
        const int px = int(std::ceil(kAvatarSize * dpr));
        QPixmap pixmap(px, px);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        AvatarRing::paintAvatarRing(
            p, QRectF(0, 0, kAvatarSize, kAvatarSize),
            avatarForUser(message.name,
                          message.avatarUrl.isEmpty() ? std::nullopt : std::optional<QString>(message.avatarUrl)),
            false);
        p.end();
        it = m_avatars.insert(key, pixmap);
    }
    return it.value();
}

void PartyChatList::paintItem(QPainter& p, const Item& item, qreal top, qreal width) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (item.shape.event) {
        const QRectF pill((width - item.box.width()) / 2, top, item.box.width(), item.box.height());
        fillRounded(p, pill, pill.height() / 2, whiteAt(0.05));
        // Start side first: the disc, the text, the clock.
        const qreal discX = rtl ? pill.right() - kEventPadX - kEventDisc : pill.left() + kEventPadX;
        const QRectF disc(discX, pill.top() + (pill.height() - kEventDisc) / 2, kEventDisc, kEventDisc);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(item.look.color, 0.16));
        p.drawEllipse(disc);
        paintIcon(p, disc, item.look.icon, kEventIcon, item.look.color, layoutDirection());
        const qreal textX = rtl ? disc.left() - kEventGap - item.eventTextWidth : disc.right() + kEventGap;
        p.setPen(eventStyle().color);
        // Must match the height layoutItem summed, one style line height per line.
        const qreal textH = item.eventLayout->lineCount() * eventStyle().lineHeight();
        item.eventLayout->draw(&p, QPointF(textX, pill.top() + (pill.height() - textH) / 2));
        if (!item.clock.isEmpty()) {
            const qreal cw = item.clockBlock.naturalWidth();
            const qreal cx = rtl ? textX - kEventGap - cw : textX + item.eventTextWidth + kEventGap;
            item.clockBlock.paint(p, QRectF(cx, pill.top() + (pill.height() - item.clockBlock.lineHeight()) / 2,
                                            cw + 1, item.clockBlock.lineHeight()),
                                  Palette::textMuted);
        }
        return;
    }
    // Mine at the start side, others' at the end side with the avatar slot outside.
    const bool atRight = item.shape.mine == rtl;
    const qreal avatarRoom = item.shape.mine ? 0 : kAvatarSize + kAvatarGap;
    // For another's 200 wide bubble at the right of a 360 wide view, x is 360 - 12 - 34 - 200 =
    // 114. It ends at 314, and the avatar starts 6 further on, at 320.
    const qreal x = atRight ? width - kSideMargin - avatarRoom - item.box.width() : kSideMargin + avatarRoom;
    const QRectF bubble(x, top, item.box.width(), item.box.height());
    if (item.shape.mine) {
        QLinearGradient g(bubble.topLeft(), bubble.bottomRight());
        g.setColorAt(0, Palette::brandRedLight);
        g.setColorAt(1, Palette::brandRedDark);
        fillRounded(p, bubble, kBubbleRadius, g);
    } else {
        fillRounded(p, bubble, kBubbleRadius, Palette::overlay);
    }
    if (item.shape.showAvatar) {
        const qreal ax = atRight ? width - kSideMargin - kAvatarSize : kSideMargin;
        p.drawPixmap(QPointF(ax, bubble.bottom() - kAvatarSize), avatarPixmap(item.message));
    }
    const QRectF inner = bubble.adjusted(kBubblePadX, kBubblePadY, -kBubblePadX, -kBubblePadY);
    qreal y = inner.top();
    if (item.shape.showName) {
        item.name.paint(p, QRectF(inner.left(), y, inner.width(), item.name.lineHeight()));
        y += item.name.lineHeight() + kNameGap;
    }
    const QSizeF textSize = item.text.sizeFor(inner.width());
    item.text.paint(p, QRectF(inner.left(), y, inner.width(), textSize.height()));
    y += textSize.height() + kClockGap;
    if (!item.clock.isEmpty()) {
        // At the end of the bubble.
        const qreal cw = item.clockBlock.naturalWidth() + 1;
        const qreal cx = rtl ? inner.left() : inner.right() - cw;
        item.clockBlock.paint(p, QRectF(cx, y, cw, item.clockBlock.lineHeight()));
    }
}

void PartyChatList::paintEmpty(QPainter& p) const
{
    const QRectF area = viewport()->rect();
    static const QString kEmpty = QStringLiteral("هنوز پیامی نیست. سلام کن 👋");
    TextBlock text(kEmpty, textStyle(13, 500, Palette::textMuted));
    text.setAlign(TextAlign::center);
    const qreal w = std::min<qreal>(area.width() - 2 * kSideMargin, 280);
    const qreal th = text.sizeFor(w).height();
    const qreal total = kEmptyIcon + Spacing::m + th;
    // Icon, gap and text are centred as one block, so the text is measured first.
    const qreal top = area.center().y() - total / 2;
    paintIcon(p, QRectF(area.center().x() - kEmptyIcon / 2, top, kEmptyIcon, kEmptyIcon), Icon("chat_bubble_outline"),
              kEmptyIcon, Palette::textMuted, layoutDirection());
    text.paint(p, QRectF(area.center().x() - w / 2, top + kEmptyIcon + Spacing::m, w, th));
}

void PartyChatList::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (m_items.empty()) {
        paintEmpty(p);
        return;
    }
    const qreal width = viewport()->width();
    const qreal offset = baseOffset() - verticalScrollBar()->value();
    const QRectF visible = QRectF(event->rect());
    for (const auto& item : m_items) {
        const qreal top = item->top + offset;
        // Tops only grow down the list, so nothing after this item can be visible.
        if (top > visible.bottom())
            break;
        if (top + item->height < visible.top())
            continue;
        paintItem(p, *item, top, width);
    }
}
