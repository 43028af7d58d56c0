/*
 * Builds one notification card from its JSON in a single pass: a badge on one side, a column of
 * heading, body and facts in the middle, and the delete button on the other side. The read state
 * is taken once, before the content is built, and drives the accent, the badge, the dot and the
 * text styles. The tile has no way to change it later, so a new state needs a new tile. Taps and
 * deletes are only passed on to the two callbacks.
 */
#include "library/notifications/notification_tile.h"
#include "kit/controls/icon_action_button.h"
#include "kit/lists/wrap_layout.h"
#include "kit/paint/icon.h"
#include "kit/paint/icon_badge.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"
#include "library/notifications/notification_rules.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

const QString NotificationTile::kDeleteTooltip = QStringLiteral("حذف");

namespace {
constexpr qreal kReadBadgeAlpha = 0.6;

// Gives the field as text, or an empty string when it is missing, not a string, or the
// notification is no object. Callers can thus treat empty as absent.
QString textOf(const Json& n, const char* key)
{
    const Json v = n.is_object() ? n.value(key, Json()) : Json();
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}

// The badge with the unread dot at its top corner.
class BadgeWithDot : public QWidget
{
public:
    BadgeWithDot(const NotificationKind& kind, bool unread) : m_unread(unread)
    {
        auto* badge = new IconBadge(Icon(kind.icon), unread ? kind.color : withAlpha(kind.color, kReadBadgeAlpha),
                                    NotificationTile::kBadgeSize, this);
        // The badge is placed by hand, as this widget has no layout; both share the same fixed
        // square.
        badge->setGeometry(0, 0, NotificationTile::kBadgeSize, NotificationTile::kBadgeSize);
        setFixedSize(NotificationTile::kBadgeSize, NotificationTile::kBadgeSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_unread)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal d = NotificationTile::kDotSize;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The dot sits at the trailing top corner: x is 0 in a right-to-left layout and 44 - 12 =
        // 32 otherwise.
        const QRectF dot(rtl ? 0 : width() - d, 0, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Palette::brandRed, 0.35));
        // Three circles are painted from the largest to the smallest, so the order matters: a 16
        // px translucent halo, a 12 px disc in the background colour, then an 8 px red centre.
        // What remains of the disc is a 2 px ring between halo and centre.
        p.drawEllipse(dot.adjusted(-2, -2, 2, 2));
        p.setBrush(Palette::background);
        p.drawEllipse(dot);
        p.setBrush(Palette::brandRed);
        p.drawEllipse(dot.adjusted(2, 2, -2, -2));
    }

private:
    bool m_unread;
};

// The link on a faint pill, left to right on one line.
QWidget* makeLinkPill(const QString& link)
{
    auto* pill = new QWidget;
    pill->setObjectName(QStringLiteral("NotificationLink"));
    pill->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background off the icon and text inside the pill.
    // HexArgb is needed because the plain colour name drops the alpha, which would turn the faint
    // white opaque.
    pill->setStyleSheet(QStringLiteral("#NotificationLink { background: %1; border-radius: 11px; }")
                            .arg(whiteAt(0.06).name(QColor::HexArgb)));
    pill->setMaximumWidth(NotificationTile::kLinkMaxWidth);
    // Fixed for the pill itself, so the icon stays left of the link inside a right-to-left card
    // too.
    pill->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(4);
    row->addWidget(new IconView(Icon("link_rounded"), 14, Palette::textMuted));
    auto* text = new TextView(link, textStyle(11, 500, Palette::textSecondary));
    text->setMaxLines(1);
    text->setSoftWrap(false);
    text->setDirection(Qt::LeftToRight);
    row->addWidget(text, 1);
    return pill;
}
} // namespace

// The base card starts without content and receives it through setContent() at the end, once the
// rows are complete; the margins given in both places are the same.
NotificationTile::NotificationTile(const Json& notification, std::function<void()> onOpen,
                                   std::function<void()> onDelete, QWidget* parent)
    : HoverCard(nullptr, {}, QMargins(14, 14, 10, 14), Radius::card, parent), m_unread(!isNotificationRead(notification))
{
    setObjectName(QStringLiteral("NotificationTile"));
    const NotificationKind kind = notificationKind(notification);
    setAccentColor(kind.color);
    setAccented(m_unread);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new BadgeWithDot(kind, m_unread), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    const QString title = textOf(notification, "title");
    m_heading = new TextView(title, m_unread ? textStyle(15, 800, Palette::textPrimary)
                                              : textStyle(15, 600, Palette::textSecondary));
    m_heading->setMaxLines(2);
    // The reading direction comes from the text while the alignment comes from the tile, so a
    // heading in another script reads correctly and still lines up with the rest of the column.
    m_heading->setDirection(textDirectionOf(title));
    m_heading->setAlignment(startAlignOf(this));
    column->addWidget(m_heading);
    const QString body = textOf(notification, "body");
    // Without a body no view is made and bodyView() stays null, so the column has no empty gap
    // there.
    if (!body.isEmpty()) {
        m_body = new TextView(body, textStyle(13, 400, m_unread ? Palette::textSecondary : Palette::textMuted)
                                        .withHeight(1.6));
        m_body->setDirection(textDirectionOf(body));
        m_body->setAlignment(startAlignOf(this));
        column->addWidget(m_body);
    }
    auto* facts = new QWidget;
    auto* factsRow = new WrapLayout(facts, 10, 6);
    m_kind = new TextView(kind.label, textStyle(12, 600, kind.color));
    factsRow->addWidget(m_kind);
    // Passed on as raw JSON, which is null when the field is missing, so both time formatters
    // receive that null as well.
    const Json created = notification.is_object() ? notification.value("created_at", Json()) : Json();
    m_time = new TextView(relativeTimeText(created), textStyle(12, 400, Palette::textMuted));
    m_time->setToolTip(dateTimeText(created));
    factsRow->addWidget(m_time);
    const QString link = textOf(notification, "link");
    // linkPill() stays null for a notification without a link.
    if (!link.isEmpty()) {
        m_link = makeLinkPill(link);
        factsRow->addWidget(m_link);
    }
    column->addWidget(facts);
    row->addLayout(column, 1);
    m_delete = new IconActionButton(Icon("close_rounded"), kDeleteTooltip, std::move(onDelete), Palette::textMuted);
    row->addWidget(m_delete, 0, Qt::AlignTop);
    setContent(content, QMargins(14, 14, 10, 14));
    setOnTap(std::move(onOpen));
}
