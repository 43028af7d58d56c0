/*
 * Builds the card of one signed-in device and arranges such cards in a grid. A tile is filled
 * once, in its constructor, from the session record and the device description derived from its
 * user agent; it has no setter, so a changed session needs a new tile. The grid owns its tiles as
 * children and keeps their order in a list; place() walks that list both to measure and to move
 * them, so the two results agree.
 */
#include "core/account/account_session_tile.h"

#include "core/chrome/account_menu_entries.h"
#include "kit/lists/wrap_layout.h"
#include "kit/paint/icon.h"
#include "kit/paint/icon_badge.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/controls/status_chip.h"
#include "kit/text/text_block.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The danger colour moved 30 percent of the way to white, for the icon on the button's faint red
// disc.
const QColor kRevokeColour = lerpColor(Palette::danger, Palette::white, 0.3);

// An icon and a text side by side, 4 apart: one item of the details line.
QWidget* detailItem(const Icon& icon, const QString& text, std::optional<Qt::LayoutDirection> direction)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new IconView(icon, 14, Palette::textMuted), 0, Qt::AlignVCenter);
    auto* label = new TextView(text, textStyle(12.5, 400, Palette::textMuted));
    label->setMaxLines(1);
    label->setDirection(direction);
    row->addWidget(label, 0, Qt::AlignVCenter);
    return box;
}

} // namespace

// ---- SessionRevokeButton --------------------------------------------------------

SessionRevokeButton::SessionRevokeButton(std::function<void()> onTap, QWidget* parent) : Pressable(parent)
{
    const QString tip = QStringLiteral("خروج از این نشست");
    setToolTip(plainToolTip(tip));
    setAccessibleName(tip);
    setRingRadius(kDiameter / 2);
    setPressScale(0.96);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
}

void SessionRevokeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc keeps its diameter and stays centred if the widget is given more room than its size
    // hint.
    const QRectF circle(QPointF((width() - kDiameter) / 2, (height() - kDiameter) / 2), QSizeF(kDiameter, kDiameter));
    fillRounded(p, circle, Radius::pill, withAlpha(Palette::danger, isHighlighted() ? 0.2 : 0.12));
    paintIcon(p, circle, logoutIcon(), kIconSize, kRevokeColour,
              layoutDirection());
}

// ---- SessionTile ------------------------------------------------------------------

SessionTile::SessionTile(const AccountSession& session, std::function<void()> onRevoke, QWidget* parent)
    : HoverCard(nullptr, {}, QMargins(), Radius::card, parent), m_session(session),
      m_device(describeDevice(session.userAgent))
{
    // The card base starts without content, because the content is assembled below from members;
    // setContent() at the end hands it over.
    setAccentColor(Palette::brandRed);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    // 14 at the start, top and bottom, 6 at the end (the layout mirrors them).
    row->setContentsMargins(14, 14, 6, 14);
    row->setSpacing(0);
    row->addWidget(new IconBadge(Icon(m_device.icon), colorForText(m_device.name), 46), 0, Qt::AlignVCenter);
    row->addSpacing(14);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    m_name = new TextView(m_device.name, textStyle(15, 700));
    m_name->setDirection(Qt::RightToLeft);
    m_name->setMaxLines(2);
    // The raw agent, as plain text; the device name when there is none.
    m_name->setToolTip(plainToolTip(session.userAgent.trimmed().isEmpty() ? m_device.name : session.userAgent));
    nameRow->addWidget(m_name, 0, Qt::AlignVCenter);
    if (session.revoked) {
        m_revokedChip = new StatusChip(QStringLiteral("باطل‌شده"), Tone::warning);
        nameRow->addWidget(m_revokedChip, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, which keeps the chip next to the name instead of at the
    // far end.
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    const QString created = dateTimeText(session.createdAt);
    // Without a date and an address no details widget is added, so the column has no empty line
    // and no extra gap of 6 under the name. m_details collects the same texts in the order shown.
    if (!created.isEmpty() || !session.ip.isEmpty()) {
        auto* details = new QWidget;
        auto* wrap = new WrapLayout(details, 12, 4);
        if (!created.isEmpty()) {
            wrap->addWidget(detailItem(Icon("schedule"), created, std::nullopt));
            m_details << created;
        }
        if (!session.ip.isEmpty()) {
            // The address is held left to right inside the right-to-left page; the date gets no
            // forced direction.
            wrap->addWidget(detailItem(Icon("language"), session.ip, Qt::LeftToRight));
            m_details << session.ip;
        }
        column->addWidget(details);
    }
    row->addLayout(column, 1);
    m_revoke = new SessionRevokeButton(std::move(onRevoke));
    row->addWidget(m_revoke, 0, Qt::AlignVCenter);
    setContent(content, QMargins());
}

// ---- SessionsGrid -----------------------------------------------------------------

SessionsGrid::SessionsGrid(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SessionsGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    m_tiles << tile;
    // Qt hides a widget when it gets a new parent, so it has to be shown again.
    tile->show();
    updateGeometry();
    place(width(), true);
}

void SessionsGrid::setTiles(const QList<QWidget*>& tiles)
{
    for (QWidget* old : std::as_const(m_tiles)) {
        if (!tiles.contains(old)) {
            // Hidden at once, since deleteLater() waits for the event loop and the old tile would
            // otherwise stay visible over the new order until then.
            old->hide();
            old->deleteLater();
        }
    }
    // The list is replaced before place() runs, so the tiles waiting for deletion are no longer
    // measured or moved.
    m_tiles = tiles;
    for (QWidget* tile : tiles) {
        if (tile->parentWidget() != this)
            tile->setParent(this);
        tile->show();
    }
    updateGeometry();
    // The grid's own width may be unchanged, and then no resize event would place the new order.
    place(width(), true);
}

int SessionsGrid::heightForWidth(int width) const
{
    return place(width, false);
}

QSize SessionsGrid::sizeHint() const
{
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

void SessionsGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(width(), true);
}

// Returns the total height, and with apply set also moves the tiles. At 700 wide, three tiles 80,
// 96 and 80 high give a first row of 96, a second one at 96 + 12 = 108 and a total of 188. Without
// tiles the height is 0.
int SessionsGrid::place(int width, bool apply) const
{
    const int columns = sessionGridColumns(width);
    const qreal columnWidth = sessionColumnWidth(width, columns);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int gap = int(kSessionGridGap);
    int y = 0;
    for (int first = 0; first < m_tiles.size(); first += columns) {
        if (first > 0)
            y += gap;
        int rowHeight = 0;
        for (int c = 0; c < columns && first + c < m_tiles.size(); ++c) {
            QWidget* tile = m_tiles[first + c];
            const int w = int(columnWidth);
            const int h = tile->hasHeightForWidth() ? tile->heightForWidth(w) : tile->sizeHint().height();
            // The row takes the height of its tallest tile, but each tile keeps its own height and
            // sits at the top of the row.
            rowHeight = std::max(rowHeight, h);
            if (apply) {
                // The second column of 344 starts at 344 + 12 = 356 and ends at 700; right to left
                // it goes to x 0 and the first one to 356.
                const int x = int(c * (columnWidth + gap));
                tile->setGeometry(rtl ? width - x - w : x, y, w, h);
            }
        }
        y += rowHeight;
    }
    return y;
}
