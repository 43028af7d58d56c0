/*
 * Shows the staff's actions as a timeline. AuditLogPage loads the log through a PagedList and
 * builds an AuditLogRow for an entry; the row picks its icon and colour in the constructor and
 * paints them later, beside a child tile that holds the text. The size methods, resizeEvent and
 * paintEvent work from the same constants, so the strip left free on the start edge has to stay
 * wide enough for what is painted there. Right-to-left layouts are mirrored by hand in both
 * placing and painting.
 */
#include "admin/crawler/audit_log_page.h"

#include "admin/crawler/crawl_model.h"
#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/json_details.h"
#include "admin/sources/source_model.h"
#include "core/base/launch.h"
#include "core/service/admin_crawl_api.h"
#include "core/state/app_state.h"
#include "kit/lists/paged_list.h"
#include "kit/media/page_scaffold.h"
#include "kit/text/persian.h"

#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
constexpr qreal kIconSize = 17;
// How far the glow reaches beyond the circle; the row's minimum height includes it.
constexpr qreal kGlow = 10;
constexpr qreal kBorder = 1.5;
} // namespace

// The context is the page that the details dialog opens on, kept apart from the row's parent. The
// entry must be a JSON object, since value() throws on other types.
AuditLogRow::AuditLogRow(QWidget* context, const Json& entry, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("auditLogRow"));
    const QPointer<QWidget> page(context);
    const Json action = entry.value("action", Json());
    const RunIcon look = auditActionIcon(recordText(entry, "action"));
    m_icon = look.icon.name;
    m_colour = look.colour;
    AdminListTile::Fields f;
    f.title = adminLabel(action);
    const QString username = recordText(entry, "username");
    // Entries without a username or entity type get no chip for it, instead of an empty one.
    if (!username.isEmpty())
        f.chips.push_back(new FactLine(Icon("person"), isolateText(username)));
    const QString entityType = recordText(entry, "entity_type");
    if (!entityType.isEmpty())
        f.chips.push_back(new FactLine(Icon("label"), adminLabel(entityType)));
    f.meta << dateTimeText(entry.value("created_at", Json()));
    const Json record = entry;
    // Copied because f is moved into the tile below, while the tap callback still needs the title.
    const QString title = f.title;
    f.onTap = [page, title, record] {
        if (page)
            launchDetached(showJsonDetails(page, title, record), "Show an audit entry");
    };
    m_tile = new AdminListTile(std::move(f), this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The tile gets the width left after the strip: 400 gives 352. A row narrower than the strip asks
// for width 1, not a negative one. The result is at least 14 + 36 + 10 = 60, the lower edge of the
// glow, so a short tile doesn't cut it off.
int AuditLogRow::heightForWidth(int width) const
{
    const int tile = m_tile->heightForWidth(std::max(1, width - kTileStart));
    return std::max(tile, int(kCircleTop + kCircle + kGlow));
}

// Adds the strip's 48 to the tile's width and keeps the same minimum height of 60 as
// heightForWidth.
QSize AuditLogRow::sizeHint() const
{
    const QSize tile = m_tile->sizeHint();
    return QSize(tile.width() + kTileStart, std::max(tile.height(), int(kCircleTop + kCircle + kGlow)));
}

void AuditLogRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = std::max(0, width() - kTileStart);
    const int h = m_tile->heightForWidth(w);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // At width 400 the tile covers 48 to 400 left to right, and 0 to 352 right to left. It fills a
    // row that is taller than it needs.
    m_tile->setGeometry(rtl ? 0 : kTileStart, 0, w, std::max(h, height()));
}

// The order of painting matters: line, glow, disc, then icon, so that the disc lies over the line
// and the icon over the disc.
void AuditLogRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // At width 400 the line's centre is at x 18 left to right and at 382 right to left, inside the
    // strip that resizeEvent leaves free.
    const qreal cx = rtl ? width() - kLineX : kLineX;
    QLinearGradient line(0, 0, 0, height());
    line.setColorAt(0, whiteAt(0.10));
    line.setColorAt(1, whiteAt(0.04));
    p.fillRect(QRectF(cx - kLineWidth / 2, 0, kLineWidth, height()), line);

    const QPointF centre(cx, kCircleTop + kCircle / 2);
    QRadialGradient glow(centre, kCircle / 2 + kGlow);
    // The fade starts at the circle's edge, 18 / 28 or about 0.64 of the glow's radius. Nearer the
    // centre the gradient keeps the first stop's colour, and the disc is painted over that part.
    glow.setColorAt(kCircle / 2 / (kCircle / 2 + kGlow), withAlpha(m_colour, 0.30));
    glow.setColorAt(1, withAlpha(m_colour, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, kCircle / 2 + kGlow, kCircle / 2 + kGlow);
    p.setBrush(Palette::background);
    p.setPen(QPen(withAlpha(m_colour, 0.60), kBorder));
    // A pen is centred on its outline, so the radius shrinks by half the border: 18 - 0.75 = 17.25
    // puts the outer edge at exactly 18.
    p.drawEllipse(centre, kCircle / 2 - kBorder / 2, kCircle / 2 - kBorder / 2);
    const QRectF box(centre.x() - kCircle / 2, centre.y() - kCircle / 2, kCircle, kCircle);
    paintIcon(p, box, Icon(m_icon), kIconSize, m_colour, layoutDirection());
}

AuditLogPage::AuditLogPage(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AuditLogPage"));
    QPointer<AuditLogPage> self(this);
    const QPointer<AppState> client(state);
    auto rows = [self](const Json& item, PagedList::ReloadCallback) -> QWidget* {
        return self ? new AuditLogRow(self, item) : nullptr;
    };
    // The offset and limit the list asks for are ignored, as the log is requested as a whole with
    // its own limit. The rows likewise ignore the reload callback, since nothing in them changes
    // an entry.
    m_list = new PagedList(
        [client](int, int) { return loadWholeList(client, CrawlRequests::auditLog(), AdminCrawlApi::kAuditLimit); }, std::move(rows), {},
                           QStringLiteral("هنوز فعالیتی ثبت نشده"), Icon("history_toggle_off"));
    PageScaffoldSpec spec;
    spec.title = QStringLiteral("تاریخچهٔ فعالیت‌ها");
    spec.subtitle = QStringLiteral("هر تغییری که کارکنان داده‌اند");
    spec.icon = Icon("history");
    spec.body = m_list;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
}
