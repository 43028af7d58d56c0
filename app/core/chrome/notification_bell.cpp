/*
 * Draws a bell button whose count badge is a sibling widget rather than a child, so that it can
 * reach past the button's box. Qt therefore does not move, hide, restack or delete the badge along
 * with the button, and event(), placeChildren() and the destructor do so instead. A new count
 * changes icon and text, places the badge for its new size and then animates its scale;
 * applyBadgeScale() turns each scale value into visibility, size and glow.
 */
#include "core/chrome/notification_bell.h"

#include "kit/controls/count_badge.h"
#include "kit/paint/decoration_effect.h"
#include "kit/paint/icon.h"
#include "kit/controls/icon_with_badge.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_block.h"
#include "kit/paint/shadow_underlay.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr qreal kBadgePadding = 1.5;

// The dark, glowing box the count badge sits in.
class BellBadgeBox : public QWidget
{
public:
    explicit BellBadgeBox(QWidget* parent)
        : QWidget(parent)
    {
        // The box lies above a corner of the button; without this it would take the clicks there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        fillRounded(p, QRectF(rect()), Radius::pill, Palette::background);
    }
};
} // namespace

QString notificationBadgeText(int count)
{
    // The cap keeps the badge to three characters at most.
    if (count >= 100)
        return QStringLiteral("۹۹+");
    return formatPersianDigits(count);
}

NotificationBell::NotificationBell(int unreadCount, std::function<void()> onTap, QWidget* parent)
    : Pressable(parent)
    , m_count(std::max(0, unreadCount))
    , m_fill(this, whiteAt(0), [this] { update(); })
    , m_badgeScale(this, unreadCount > 0 ? 1.0 : 0.0, [this] { applyBadgeScale(); })
{
    setObjectName(QStringLiteral("NotificationBell"));
    setHoverScale(1);
    setPressScale(0.88);
    setRingRadius(Radius::control);
    const QString tip = QStringLiteral("اعلان‌ها");
    setToolTip(plainToolTip(tip));
    setAccessibleName(tip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_bell = new IconWithBadge(Icon(iconName()), Palette::textPrimary, kBellSize, this);
    m_bell->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badgeBox = new BellBadgeBox(this);
    m_badge = new CountBadge(badgeText(), Palette::brandRed, m_badgeBox);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    setOnTap(std::move(onTap));
    placeChildren();
    applyBadgeScale();
}

QString NotificationBell::iconName() const
{
    return m_count > 0 ? QStringLiteral("notifications_rounded") : QStringLiteral("notifications_none_rounded");
}

QString NotificationBell::badgeText() const
{
    return notificationBadgeText(m_count);
}

void NotificationBell::setUnreadCount(int count)
{
    count = std::max(0, count);
    if (count == m_count)
        return;
    m_count = count;
    m_bell->setIcon(Icon(iconName()));
    // The badge keeps its last number while it shrinks away.
    if (count > 0)
        m_badge->setText(badgeText());
    // The new text may need a wider box, so it is placed before the scale starts to move.
    placeChildren();
    if (count > 0)
        m_badgeScale.animateTo(1.0, kBadgeMs, Motion::cubic(0.175, 0.885, 0.32, 1.275));
    else
        m_badgeScale.animateTo(0.0, kBadgeMs, Motion::emphasizedAccelerate());
}

NotificationBell::~NotificationBell()
{
    // A box in the button's parent would outlive the button. The QPointer is null if that parent
    // has already deleted it, and a box still inside the button is left to Qt.
    if (m_badgeBox && m_badgeBox->parentWidget() != this)
        delete m_badgeBox.data();
}

bool NotificationBell::event(QEvent* event)
{
    // The base class handles the event first; the badge then follows the button's new state.
    const bool done = Pressable::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        placeChildren();
        break;
    default:
        break;
    }
    return done;
}

void NotificationBell::applyBadgeScale()
{
    if (!m_badgeBox)
        return;
    const qreal s = m_badgeScale.value();
    const QWidget* host = m_badgeBox->parentWidget();
    // The box hides with the button. isVisibleTo() ignores whether the host itself is shown, so a
    // host that is still hidden does not hide the badge for good.
    m_badgeBox->setVisible(s > 0.001 && (host == this || isVisibleTo(host)));
    DecorationEffect* e = decorationOf(m_badgeBox);
    e->setScale(s);
    // The glow follows the box.
    shadowOf(m_badgeBox)->setShadows(QRectF(m_badgeBox->rect()), Radius::pill, {BoxShadow{withAlpha(Palette::brandRed, 0.5), {}, 8}});
}

void NotificationBell::placeChildren()
{
    if (!m_bell || !m_badgeBox || !m_badge)
        return;
    const QRect bell((width() - int(kBellSize)) / 2, (height() - int(kBellSize)) / 2, int(kBellSize), int(kBellSize));
    m_bell->setGeometry(bell);
    // The badge reaches past the button: it sits in the button's parent, above the button.
    QWidget* host = parentWidget() ? parentWidget() : this;
    if (m_badgeBox->parentWidget() != host)
        m_badgeBox->setParent(host);
    // Positions below are in the button's coordinates and are shifted by its position when the box
    // lives in the parent.
    const QPoint origin = host == this ? QPoint() : pos();
    const QSize b = m_badge->sizeHint();
    const int pad = int(std::ceil(kBadgePadding));
    const QSize box(b.width() + 2 * pad, b.height() + 2 * pad);
    // Centred just inside the bell's top start corner: the count covers that
    // corner and reaches out past it, and the bell itself stays in sight.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int inset = 1;
    // QRect::right() is one less than the true edge, hence the + 1. In a 40 px button the bell
    // spans 8 to 32, so the centre is at x 9, or mirrored at 31.
    const int cx = rtl ? bell.right() + 1 - inset : bell.left() + inset;
    const int cy = bell.top() + inset;
    // A 16 px badge with 2 px padding gives a 20 px box, which starts at -1 and so sticks out of
    // the button by 1 px.
    m_badgeBox->setGeometry(QRect(QPoint(cx - box.width() / 2, cy - box.height() / 2), box).translated(origin));
    m_badge->setGeometry(pad, pad, b.width(), b.height());
    m_badgeBox->raise();
    applyBadgeScale();
}

void NotificationBell::resizeEvent(QResizeEvent* event)
{
    Pressable::resizeEvent(event);
    placeChildren();
}

void NotificationBell::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    m_fill.animateTo(isHighlighted() ? whiteAt(0.12) : whiteAt(0), Motion::quickFadeMs);
}

void NotificationBell::paintEvent(QPaintEvent*)
{
    const QColor fill = m_fill.value();
    // Only the highlight is painted here, as the bell icon is a child widget, so a fully
    // transparent fill needs no painter.
    if (fill.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - kSize) / 2.0, (height() - kSize) / 2.0, kSize, kSize);
    fillRounded(p, circle, Radius::pill, fill);
}
