/*
 * Shows the known domains and the redirects between them, with a count of items still on old
 * origins. The two lists are loaded side by side and joined into one reply, so the tab has a
 * single loading and failure state. The view is built from that reply, and its two writes, the
 * backfill and the deletion of a redirect, receive the loader's reload callback, which fetches
 * both lists again. Their button closures outlive the reply, so they keep copies of what they
 * need.
 */
#include "admin/sources/domains_tab.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/fact_line.h"
#include "admin/sources/source_model.h"
#include "core/base/counts.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/service/admin_sources_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/status_chip.h"
#include "kit/controls/surface_panel.h"
#include "kit/lists/wrap_layout.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/paint/icon_badge.h"
#include "kit/style/transparent_scroll.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
constexpr qreal kCardBadge = 42;
constexpr qreal kRowBadge = 40;
constexpr int kCardRise = 14;
constexpr int kCardEntranceMs = 600;
constexpr int kPadding = 16;
constexpr int kRowGap = 10;

QString countOf(const Json& record, const char* key)
{
    return formatPersianCount(Json(recordNumber(record, key)));
}

// Both the badge and the border depend on whether items remain on old origins: a count of 1 gives
// the warning colour and a tinted border, a count of 0 gives teal and leaves the panel's border
// alone.
QWidget* oldOriginsCard(QWidget* context, const Json& domains, std::function<void()> reload)
{
    const bool some = recordNumber(domains, "items_on_old_origins") > 0;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::xl);
    row->addWidget(new IconBadge(Icon("dns"), some ? Palette::warning : Palette::teal, kCardBadge), 0, Qt::AlignVCenter);
    auto* text = new TextView(oldOriginsText(domains), textStyle(15, 700));
    text->setObjectName(QStringLiteral("oldOriginsText"));
    row->addWidget(text, 1, Qt::AlignVCenter);
    const QPointer<QWidget> page(context);
    auto* backfill = new AdminActionButton(QStringLiteral("تکمیل سابقه"), [page, reload] {
        if (!page)
            return;
        // The state is looked up when the button is pressed, through the page, and is held guarded
        // because the action may run after the page or the state has gone.
        const QPointer<AppState> state(appStateOf(page));
        // The empty continuation drops the bool outcome, leaving a task without a value to launch.
        launchDetached(runActionAndRefresh(page, reload, [state] {
                           return sendAdminRequest(state, SourceRequests::backfillDomains());
                       }).then([](bool) {}),
                       "Backfill the domains");
    }, Icon("history"), Tone::neutral);
    backfill->setObjectName(QStringLiteral("backfillButton"));
    row->addWidget(backfill, 0, Qt::AlignVCenter);
    auto* panel = new SurfacePanel(content, QMargins(kPadding, kPadding, kPadding, kPadding), Radius::card);
    panel->setObjectName(QStringLiteral("oldOriginsCard"));
    if (some)
        panel->setBorderColor(withAlpha(Palette::warning, 0.35));
    return new FadeSlideIn(panel, 0, kCardRise, kCardEntranceMs);
}

QWidget* originRow(const Json& origin)
{
    // Only a JSON true marks the current origin. A missing field, null, 1 or the string "true" all
    // count as not current, and get<bool>() is not reached for them.
    const Json current = origin.value("is_current", Json());
    const bool isCurrent = current.is_boolean() && current.get<bool>();
    AdminListTile::Fields f;
    f.title = isolateLtrLines(origin.value("origin", Json()));
    f.leading = new IconBadge(Icon("language"), isCurrent ? Palette::success : Palette::textMuted, kRowBadge);
    if (isCurrent)
        f.chips.push_back(new StatusChip(QStringLiteral("فعلی"), Tone::success));
    f.chips.push_back(new FactLine(Icon("inventory_2"), countOf(origin, "items_seen") + QStringLiteral(" مورد")));
    f.chips.push_back(new FactLine(Icon("info"), adminLabel(origin.value("reason", Json()))));
    // The fields are moved into the tile here, so chips have to be added before this point.
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("originRow"));
    return tile;
}

QWidget* redirectRow(QWidget* context, const Json& redirect, std::function<void()> reload)
{
    const Json proven = redirect.value("proven", Json());
    AdminListTile::Fields f;
    // The two addresses are joined before isolating, so they and the arrow form one left-to-right
    // run that reads from source to target within the Persian page.
    f.title = isolateLtrLines(recordText(redirect, "from") + QStringLiteral(" → ") + recordText(redirect, "to"));
    f.leading = new IconBadge(Icon("route"), Palette::violet, kRowBadge);
    const Json source = redirect.value("source", Json());
    f.chips.push_back(new FactLine(Icon("public"), isolateLtrLines(source)));
    f.chips.push_back(new FactLine(Icon("ads_click"), countOf(redirect, "hits") + QStringLiteral(" بازدید")));
    if (proven.is_boolean() && proven.get<bool>())
        f.chips.push_back(new StatusChip(QStringLiteral("تأییدشده"), Tone::success));
    const QPointer<QWidget> page(context);
    // The id stays a Json value, so it goes into the delete request with the type it arrived in; a
    // missing id becomes null. Copying it frees the button from `redirect`, which belongs to a
    // list local to buildDomainsView.
    const Json id = redirect.value("id", Json());
    auto* remove = new ToolbarIconButton(Icon("delete"), QStringLiteral("حذف"), [page, id, reload] {
        if (!page)
            return;
        const QPointer<AppState> state(appStateOf(page));
        // The deletion goes through confirmDeleteAndRun with a phrase naming the redirect, and its
        // bool outcome is dropped as for the backfill.
        launchDetached(confirmDeleteAndRun(page, reload, QStringLiteral("این تغییر مسیر"),
                                           [state, id] { return sendAdminRequest(state, SourceRequests::deleteRedirect(id)); })
                           .then([](bool) {}),
                       "Delete a redirect");
    }, Palette::danger);
    remove->setObjectName(QStringLiteral("deleteRedirect"));
    f.actions.push_back(remove);
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("redirectRow"));
    return tile;
}
} // namespace

// Succeeds only when both loads do. The functions are taken by value, so the coroutine's frame
// keeps them alive until both tasks have finished.
QCoro::Task<DomainsReply> loadPairAsOne(std::function<QCoro::Task<Json>()> domains,
                                          std::function<QCoro::Task<Json>()> redirects)
{
    // Both tasks are created before either is awaited. QCoro tasks start running when called, so
    // the requests overlap and do not wait for each other.
    auto first = domains();
    auto second = redirects();
    DomainsReply reply;
    bool failed = false;
    try {
        reply.first = co_await std::move(first);
    } catch (...) {
        // A failure is noted and not thrown at once, so the second task is still awaited. If the
        // domains fail and the redirects succeed, the redirects are received and then dropped by
        // the throw below.
        failed = true;
    }
    try {
        reply.second = co_await std::move(second);
    } catch (...) {
        failed = true;
    }
    // One general error replaces whatever was caught, so the caller cannot tell which of the two
    // loads failed.
    if (failed)
        throw std::runtime_error("The domains or the redirects failed to load");
    co_return reply;
}

// Reads the same field that oldOriginsCard uses for its colours, so the wording and the warning
// follow one number.
QString oldOriginsText(const Json& domains)
{
    return countOf(domains, "items_on_old_origins") + QStringLiteral(" مورد روی دامنه‌های قدیمی");
}

// Builds the complete scrolling content anew from one reply. `context` is the page that the
// buttons act on, and `reload` is copied into the card and each redirect row.
QWidget* buildDomainsView(QWidget* context, const DomainsReply& reply, std::function<void()> reload)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding * 3);
    column->setSpacing(kRowGap);
    column->addWidget(oldOriginsCard(context, reply.first, reload));
    column->addWidget(new AdminSectionHeader(QStringLiteral("دامنه‌ها"), {}, Icon("language"), QString(),
                                             QMargins(0, kPadding, 0, 0)));
    // One index runs through both lists, so the entrance stagger carries on across the section
    // header: after three origins numbered 0 to 2, the first redirect gets 3.
    int index = 0;
    // size_t(-1) is the largest possible size, so the bound does not cut the list.
    const std::vector<Json> origins = boundedItems(reply.first, size_t(-1));
    if (origins.empty())
        column->addWidget(new AdminEmptyState(QStringLiteral("دامنه‌ای ثبت نشده"), Icon("inbox")));
    for (const Json& origin : origins)
        column->addWidget(staggeredFadeIn(index++, originRow(origin)));
    column->addWidget(new AdminSectionHeader(QStringLiteral("تغییر مسیرها"), {}, Icon("route"), QString(),
                                             QMargins(0, kPadding, 0, 0)));
    const std::vector<Json> redirects = boundedItems(reply.second, size_t(-1));
    if (redirects.empty())
        column->addWidget(new AdminEmptyState(QStringLiteral("تغییر مسیری ثبت نشده"), Icon("route")));
    for (const Json& redirect : redirects)
        column->addWidget(staggeredFadeIn(index++, redirectRow(context, redirect, reload)));
    // Takes up the spare height, so a short list stays at the top and its rows are not spread out.
    column->addStretch(1);
    QScrollArea* area = transparentScrollArea();
    setTransparentScrollContent(area, content);
    area->setObjectName(QStringLiteral("domainsView"));
    return area;
}

// Loading uses the state given here, while the buttons in the view find theirs through the tab,
// which is passed to them as the context.
DomainsTab::DomainsTab(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DomainsTab"));
    QPointer<DomainsTab> self(this);
    const QPointer<AppState> client(state);
    auto loader = [client]() {
        // Each inner function carries its own guarded copy, because both are handed over to the
        // loadPairAsOne coroutine and must not refer back to this closure.
        const QPointer<AppState> state = client;
        return loadPairAsOne([state] { return sendAdminRequest(state, SourceRequests::domains()); },
                               [state] { return sendAdminRequest(state, SourceRequests::redirects()); });
    };
    m_loader = new RecordLoader<DomainsReply>(std::move(loader), [self](const DomainsReply& reply,
                                                                        RecordLoaderView::ReloadCallback reload) -> QWidget* {
        // A reply that arrives after the tab is destroyed builds no view.
        return self ? buildDomainsView(self, reply, std::move(reload)) : nullptr;
    });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_loader);
}
