/*
 * Lists synchronisation runs for reading only. SyncRunsTab gives PagedList a loader, a row builder
 * and a header with a refresh button, and buildSyncRunRow turns one run record into a tile with
 * the help of the small functions before it. A status of exactly "running" decides the row's icon,
 * footer and highlight. Nothing here follows a run as it advances: the figures are those of the
 * last load.
 */
#include "admin/sources/sync_runs_tab.h"

#include "admin/kit/admin_actions.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_label.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/json_details.h"
#include "admin/kit/status_pill.h"
#include "admin/sources/run_indicators.h"
#include "admin/sources/source_model.h"
#include "core/base/counts.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/service/admin_sources_api.h"
#include "core/state/app_state.h"
#include "kit/lists/paged_list.h"
#include "kit/paint/icon_badge.h"
#include "kit/text/persian.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kBadgeSize = 40;

QString countText(const Json& run, const char* key)
{
    // The guard keeps value() away from a record that is not an object. That case and a missing
    // key both reach the formatter as JSON null, not as zero.
    const Json v = run.is_object() ? run.value(key, Json()) : Json();
    return formatPersianCount(v);
}
} // namespace

// The comparison is exact and case-sensitive; any other status counts as not running.
bool isRunning(const Json& run) { return recordText(run, "status") == QLatin1String("running"); }

RunIcon syncRunIcon(const Json& run)
{
    const Tone tone = toneOfStatus(run.is_object() ? run.value("status", Json()) : Json());
    // Only the neutral tone is replaced, so a running run whose status has another tone keeps that
    // tone's colour.
    const QColor colour = tone == Tone::neutral ? Palette::info : toneColor(tone);
    // Tested before the danger tone, so a run in progress gets the sync icon whatever its tone is.
    if (isRunning(run))
        return {Icon("sync"), colour};
    if (tone == Tone::danger)
        return {Icon("sync_problem"), colour};
    // Reached by every status that is neither running nor in the danger tone, so an unfamiliar
    // status may end up here as well.
    return {Icon("cloud_done"), colour};
}

std::optional<QString> syncRunErrorText(const Json& run)
{
    if (!run.is_object())
        return std::nullopt;
    const auto it = run.find("error");
    // A missing key and an explicit null both mean no error, while {"error": ""} yields an empty
    // text, which is still a value and still gets its box.
    if (it == run.end() || it->is_null())
        return std::nullopt;
    return valueText(*it);
}

QString syncRunTitle(const Json& run)
{
    const Json status = run.is_object() ? run.value("status", Json()) : Json();
    const Json trigger = run.is_object() ? run.value("trigger", Json()) : Json();
    // The separator is added even if the record lacks one of the two values.
    return adminLabel(status) + QStringLiteral(" · ") + adminLabel(trigger);
}

QWidget* buildSyncRunRow(QWidget* context, const Json& run)
{
    const QPointer<QWidget> page(context);
    const bool running = isRunning(run);
    const RunIcon icon = syncRunIcon(run);
    AdminListTile::Fields f;
    f.leading = new IconBadge(icon.icon, icon.colour, kBadgeSize);
    f.title = syncRunTitle(run);
    // The run has to be a JSON object from here on, because value() is called on it directly.
    f.chips.push_back(new StatusPill(run.value("status", Json())));
    // The run's source, where the reply names it.
    const QString source = recordText(run, "source");
    if (!source.isEmpty())
        f.chips.push_back(new FactLine(Icon("public"), isolateLtrLines(source)));
    f.chips.push_back(new FactLine(Icon("visibility"), QStringLiteral("دیده‌شده ") + countText(run, "items_seen")));
    f.chips.push_back(new FactLine(Icon("fiber_new"), QStringLiteral("جدید ") + countText(run, "items_created")));
    f.chips.push_back(new FactLine(Icon("update"), QStringLiteral("به‌روزشده ") + countText(run, "items_updated")));
    f.chips.push_back(new FactLine(Icon("link"), QStringLiteral("لینک ") + countText(run, "links_created")));
    f.meta << dateTimeText(run.value("started_at", Json()));
    // There is one footer, so the bar wins: an error on a run still in progress is not shown in
    // the row.
    if (running)
        f.footer = new RunProgressBar(Palette::info);
    else if (const auto error = syncRunErrorText(run))
        f.footer = new RunErrorBox(*error);
    f.highlighted = running;
    // The details dialog shows this copy, the record as it was loaded, without asking the service
    // again.
    const Json record = run;
    f.onTap = [page, record] {
        if (page)
            launchDetached(showJsonDetails(page, QStringLiteral("جزئیات همگام‌سازی"), record), "Show a sync run");
    };
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("syncRunRow"));
    return tile;
}

SyncRunsTab::SyncRunsTab(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SyncRunsTab"));
    QPointer<SyncRunsTab> self(this);
    const QPointer<AppState> client(state);
    // The reload callback goes unused because a row has no action that changes a run.
    auto rows = [self](const Json& item, PagedList::ReloadCallback) -> QWidget* {
        return self ? buildSyncRunRow(self, item) : nullptr;
    };
    // Needs only the reload callback, so unlike the row builder it does not hold the tab.
    auto header = [](PagedList::ReloadCallback reload) -> QWidget* {
        auto* refresh = new AdminActionButton(QStringLiteral("تازه‌سازی"), [reload] {
            if (reload)
                reload();
        }, Icon("refresh"), Tone::neutral);
        refresh->setObjectName(QStringLiteral("syncRunsRefresh"));
        return new AdminToolbar(nullptr, nullptr, {refresh}, AdminToolbar::inListPadding());
    };
    // The load asks for the whole list at once and passes the run limit along, so the two paging
    // integers are ignored.
    m_list = new PagedList(
        [client](int, int) { return loadWholeList(client, SourceRequests::syncRuns(), AdminSourcesApi::kSyncRunsLimit); }, std::move(rows), std::move(header),
                           QStringLiteral("هنوز همگام‌سازی انجام نشده"), Icon("sync_disabled"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_list);
}
