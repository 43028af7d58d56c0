/*
 * Shows arriving chat messages as a short stack of cards that vanish by themselves. The session's
 * chatMessages signal leads to addMessage, which creates a card and its timer; a card leaves
 * through removeEntry when the timer fires or newer cards push it out. Both paths call place,
 * which stacks what is left. The list, oldest first, is the shared state, and its views and timers
 * are children of the overlay. A card's width must be chosen before its height, since the text
 * wraps to it.
 */
#include "playback/party/party_chat_overlay.h"

#include "core/base/clock_timer.h"
#include "kit/media/avatar_ring.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/tokens/type_styles.h"
#include "playback/party/party_session.h"
#include "playback/party/party_texts.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kPadX = 12;
constexpr qreal kPadY = 9;
constexpr qreal kRadius = 14;
constexpr qreal kAvatar = 26;
constexpr qreal kEventIcon = 18;
constexpr qreal kLeadGap = 8;
} // namespace

// Filled once in the constructor and only read afterwards. `event` decides which fields count:
// look for an event, avatar and name for a chat line, text for both.
struct PartyOverlayEntry::Parts
{
    bool event = false;
    AvatarSpec avatar;
    TextBlock name;
    TextBlock text;
    PartyEventLook look;
};

PartyOverlayEntry::PartyOverlayEntry(const PartyChatMessage& message, const QString& me, std::function<void()> onTap,
                                     QWidget* parent)
    : QWidget(parent), m_parts(std::make_shared<Parts>()), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("PartyOverlayEntry"));
    setCursor(Qt::PointingHandCursor);
    Parts& p = *m_parts;
    p.event = message.system;
    if (p.event) {
        p.look = partyEventText(message, me);
        p.text = TextBlock(p.look.text, textStyle(12.5, 500, Palette::textPrimary).withHeight(1.4));
        p.text.setMaxLines(2);
    } else {
        p.avatar = avatarForUser(message.name,
                                 message.avatarUrl.isEmpty() ? std::nullopt : std::optional<QString>(message.avatarUrl));
        p.name = TextBlock(isolateText(message.name),
                           textStyle(12, 700, lerpColor(colorForText(message.name), Palette::white, 0.35)));
        p.name.setMaxLines(1);
        p.name.setSoftWrap(false);
        p.text = TextBlock(message.text, textStyle(13, 400, Palette::textPrimary).withHeight(1.4));
        p.text.setMaxLines(3);
    }
    setAccessibleName(p.event ? p.look.text : message.name + QLatin1String(": ") + message.text);
}

namespace {
// The room before the text: 18 + 8 = 26 for an event icon, 26 + 8 = 34 for an avatar.
qreal leadWidth(bool event) { return (event ? kEventIcon : kAvatar) + kLeadGap; }
} // namespace

// The wider of name and text, capped so the card fits maxWidth. For a chat line at 300, `inner` is
// 300 - 24 - 34 = 242; a text 100.4 wide gives 100.4 + 58, rounded up to 159, and one 500 wide
// gives the full 300.
int PartyOverlayEntry::preferredWidth(int maxWidth) const
{
    const Parts& p = *m_parts;
    const qreal inner = maxWidth - 2 * kPadX - leadWidth(p.event);
    qreal w = std::min(inner, p.text.naturalWidth());
    if (!p.event)
        w = std::max(w, std::min(inner, p.name.naturalWidth()));
    return int(std::ceil(w + 2 * kPadX + leadWidth(p.event)));
}

// Wraps the text at the width paintEvent will give it. The icon or avatar sets the least height:
// 18 + 18 = 36 for an event, 26 + 18 = 44 for a chat line.
int PartyOverlayEntry::heightForWidth(int width) const
{
    const Parts& p = *m_parts;
    const qreal inner = std::max<qreal>(20, width - 2 * kPadX - leadWidth(p.event));
    qreal h = p.text.sizeFor(inner).height();
    if (!p.event)
        h += p.name.lineHeight();
    return int(std::ceil(std::max(h, p.event ? kEventIcon : kAvatar) + 2 * kPadY));
}

QSize PartyOverlayEntry::sizeHint() const
{
    const int w = preferredWidth(int(PartyChatOverlay::kMaxEntryWidth));
    return QSize(w, heightForWidth(w));
}

void PartyOverlayEntry::paintEvent(QPaintEvent*)
{
    const Parts& parts = *m_parts;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRounded(p, box, kRadius, blackAt(0.72));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal lead = parts.event ? kEventIcon : kAvatar;
    const qreal leadX = rtl ? box.right() - kPadX - lead : box.left() + kPadX;
    const QRectF leadBox(leadX, box.top() + kPadY, lead, lead);
    // The same sum as in heightForWidth, so the text wraps into the lines the height was measured
    // for.
    const qreal innerW = box.width() - 2 * kPadX - leadWidth(parts.event);
    const qreal innerX = rtl ? box.left() + kPadX : leadBox.right() + kLeadGap;
    qreal y = box.top() + kPadY;
    if (parts.event) {
        paintIcon(p, leadBox, parts.look.icon, kEventIcon, parts.look.color, layoutDirection());
    } else {
        AvatarRing::paintAvatarRing(p, leadBox, parts.avatar, false);
        parts.name.paint(p, QRectF(innerX, y, innerW, parts.name.lineHeight()));
        y += parts.name.lineHeight();
    }
    parts.text.paint(p, QRectF(innerX, y, innerW, parts.text.sizeFor(innerW).height()));
}

void PartyOverlayEntry::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the card is no tap, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
        // The tap may close this overlay: run it after the event.
        auto tap = m_onTap;
        // The lambda owns its copy of the callback, and with `this` as context the call is dropped
        // if the card is destroyed first.
        QMetaObject::invokeMethod(this, [tap] { tap(); }, Qt::QueuedConnection);
    }
}

PartyChatOverlay::PartyChatOverlay(PartySession* session, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("PartyChatOverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    setSession(session);
}

// The children are deleted by the base class after m_entries is gone, so the signals that reach
// the list are stopped while it still exists.
PartyChatOverlay::~PartyChatOverlay()
{
    disconnect(m_subscription);
    for (Entry& e : m_entries)
        e.timer->stop();
}

PartySession* PartyChatOverlay::session() const
{
    return m_session;
}

void PartyChatOverlay::setSession(PartySession* session)
{
    // A null session returns early only when no subscription is held, so passing null still clears
    // one left behind.
    if (session == m_session && (session || !m_subscription))
        return;
    disconnect(m_subscription);
    m_session = session;
    if (session)
        m_subscription = connect(session, &PartySession::chatMessages, this,
                                 [this](const PartyChatMessage& message) { addMessage(message); });
}

void PartyChatOverlay::addMessage(const PartyChatMessage& message)
{
    Entry entry;
    entry.message = message;
    entry.view = new PartyOverlayEntry(message, m_session ? m_session->me() : QString(), m_onTap, this);
    entry.timer = new ClockTimer(this);
    m_entries.push_back(entry);
    ClockTimer* timer = entry.timer;
    // The entry is looked up by its timer when it fires, so no iterator is held while other cards
    // come and go.
    connect(timer, &ClockTimer::timeout, this, [this, timer] {
        for (auto e = m_entries.begin(); e != m_entries.end(); ++e)
            if (e->timer == timer) {
                removeEntry(e);
                return;
            }
    });
    timer->start(entryMs);
    // A child added to a parent already on screen stays hidden until shown.
    entry.view->show();
    // The oldest go first. Each removal emits entriesChanged too, so adding to a full stack emits
    // it twice.
    while (int(m_entries.size()) > kMaxEntries)
        removeEntry(m_entries.begin());
    place();
    updateGeometry();
    Q_EMIT entriesChanged();
}

// Invalidates `it`, so callers must not use it afterwards. Deletion is deferred because this can
// run inside the timer's own timeout signal; hiding takes the card off the screen at once.
void PartyChatOverlay::removeEntry(std::list<Entry>::iterator it)
{
    it->timer->stop();
    it->timer->deleteLater();
    it->view->hide();
    it->view->deleteLater();
    m_entries.erase(it);
    place();
    updateGeometry();
    Q_EMIT entriesChanged();
}

QList<PartyChatMessage> PartyChatOverlay::shownMessages() const
{
    QList<PartyChatMessage> out;
    for (const Entry& e : m_entries)
        out.push_back(e.message);
    return out;
}

QSize PartyChatOverlay::sizeHint() const
{
    int h = 0;
    const int w = int(kMaxEntryWidth);
    for (const Entry& e : m_entries)
        h += e.view->heightForWidth(e.view->preferredWidth(w)) + kEntryGap;
    // The loop adds a gap after every card, so the last one is taken off; with no cards the clamp
    // turns the negative result into 0.
    return QSize(w, std::max(0, h - kEntryGap));
}

void PartyChatOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PartyChatOverlay::place()
{
    // At the end side, oldest on top.
    const int maxW = std::min(int(kMaxEntryWidth), width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = 0;
    for (const Entry& e : m_entries) {
        // Measured against the room there really is, so cards in an overlay narrower than
        // kMaxEntryWidth wrap sooner and grow taller.
        const int w = std::min(maxW, e.view->preferredWidth(maxW));
        const int h = e.view->heightForWidth(w);
        const int x = rtl ? 0 : width() - w;
        e.view->setGeometry(x, y, w, h);
        y += h + kEntryGap;
    }
}
