/*
 * Shows the list of sources and starts the staff's actions on them. SourcesTab hands PagedList a
 * loader, a row builder and a header builder; the row builder calls buildSourceRow, which turns
 * one JSON record into a tile with a switch and a menu. A tap starts a detached coroutine, and
 * actions that alter a source are also given the list's reload callback. What a row shows is fixed
 * when it is built, so a change becomes visible only once the list builds its rows again. The
 * callbacks may run after the tab has gone, so they hold it through QPointer and then do nothing.
 */
#include "admin/sources/sources_tab.h"

#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_list_tile.h"
#include "admin/kit/admin_toolbar.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/json_details.h"
#include "admin/kit/more_menu_button.h"
#include "admin/sources/source_actions.h"
#include "admin/sources/source_model.h"
#include "core/base/launch.h"
#include "core/service/admin_sources_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/lists/paged_list.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kBadgeSize = 42;
constexpr qreal kOffOpacity = 0.45;
constexpr qreal kTrackWidth = 38;
constexpr qreal kTrackHeight = 22;
constexpr qreal kKnobInset = 3;
} // namespace

SourceSwitch::SourceSwitch(bool on, std::function<void(bool)> onChange, QWidget* parent) : Pressable(parent), m_on(on)
{
    setObjectName(QStringLiteral("sourceSwitch"));
    // The tooltip names what a tap does, not the present state: a switch that is on offers
    // turnOff. Screen readers get the same text.
    setToolTip(on ? SourceText::turnOff : SourceText::turnOn);
    setAccessibleName(toolTip());
    setRingRadius(kTrackHeight / 2);
    setOnTap([this, onChange] {
        // m_on is left as it is, so a second tap before the row is rebuilt asks for the same state
        // again instead of reversing the first.
        if (onChange)
            onChange(!m_on);
    });
}

void SourceSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred in whatever size the layout gives: at the size hint of 48 x 36 the track starts at x
    // = 5, y = 7.
    const QRectF track((width() - kTrackWidth) / 2, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight);
    p.setPen(m_on ? Qt::NoPen : QPen(whiteAt(0.25), Stroke::hairline));
    p.setBrush(m_on ? Palette::success : whiteAt(isHighlighted() ? 0.12 : 0.08));
    p.drawRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
    // The knob's diameter is 22 - 2 * 3 = 16, which leaves 3 pixels free above and below it.
    const qreal knob = kTrackHeight - 2 * kKnobInset;
    // On sits at the end side: the left edge under right-to-left.
    const bool atLeft = m_on == (layoutDirection() == Qt::RightToLeft);
    // QRectF::right() is left + width, without QRect's off-by-one. With the track at 5..43, the
    // right position is 43 - 3 - 16 = 24 and the left one 5 + 3 = 8.
    const qreal x = atLeft ? track.left() + kKnobInset : track.right() - kKnobInset - knob;
    p.setPen(Qt::NoPen);
    p.setBrush(m_on ? Palette::white : Palette::textSecondary);
    p.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));
}

SourceBadge::SourceBadge(const QString& name, bool on, QWidget* parent)
    : IconBadge(Icon("public"), colorForText(name), kBadgeSize, parent), m_opacity(on ? 1.0 : kOffOpacity)
{
}

void SourceBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Set before any drawing, so the square and the globe dim together.
    p.setOpacity(m_opacity);
    const qreal size = badgeSize();
    const QRectF square((width() - size) / 2, (height() - size) / 2, size, size);
    // The gradient takes its colour from the accessible name, not from the constructor's argument,
    // so whoever builds a badge has to set that name too, as buildSourceRow does. For a size of 42
    // the corner radius is 12.6 and the icon 21.
    fillRounded(p, square, 0.3 * size, panelGradient(colorForText(accessibleName()), layoutDirection()));
    paintIcon(p, square, Icon("public"), 0.5 * size, Palette::white, layoutDirection());
}

QWidget* buildSourceRow(QWidget* context, const Json& source, std::function<void()> reload)
{
    const QPointer<QWidget> page(context);
    // A copy for the callbacks: they run on a later tap, when the caller's reference may no longer
    // be valid.
    const Json record = source;
    const QString name = recordText(source, "name");
    const bool on = sourceIsOn(source);

    AdminListTile::Fields f;
    auto* badge = new SourceBadge(name, on);
    badge->setAccessibleName(name);
    f.leading = badge;
    f.title = isolateText(name);
    const SourceStateChip state = sourceStateChip(source);
    f.chips.push_back(new StatusChip(state.text, state.tone, state.icon));
    // A record without "kind" hands JSON null to siteKindLabel.
    f.chips.push_back(new FactLine(Icon("code"), siteKindLabel(source.value("kind", Json()))));
    f.chips.push_back(new FactLine(Icon("timer"), syncIntervalText(source)));
    if (const auto last = lastSuccessText(source))
        f.meta << *last;
    f.body = recordText(source, "base_url");
    // A web address reads left to right even inside a right-to-left page, and one line keeps the
    // rows even.
    f.bodyLtr = true;
    f.bodyMaxLines = 1;

    // The shared start of the row's actions, copied into every callback below. The page is tested
    // at the moment of the tap, and the task is created only if it still exists. The label is kept
    // as a bare pointer, so pass string literals.
    auto run = [page, reload](const char* what, auto makeTask) {
        if (page)
            launchDetached(makeTask(page.data(), reload), what);
    };
    f.actions.push_back(new SourceSwitch(on, [run, record](bool enabled) {
        run("Switch a source", [record, enabled](QWidget* c, std::function<void()> r) {
            return setSourceEnabled(c, r, record, enabled);
        });
    }));
    std::vector<RowAction> menu;
    menu.push_back({SourceText::syncChanges, Icon("sync"), [run, record] {
        // The last argument is all that separates the two sync entries: false here, true for the
        // full sync.
        run("Sync a source", [record](QWidget* c, std::function<void()> r) { return runSourceSync(c, r, record, false); });
    }});
    menu.push_back({SourceText::syncFull, Icon("cloud_sync"), [run, record] {
        run("Sync a source fully", [record](QWidget* c, std::function<void()> r) { return runSourceSync(c, r, record, true); });
    }});
    menu.push_back({SourceText::interval, Icon("timer"), [run, record] {
        run("Edit a sync interval", [record](QWidget* c, std::function<void()> r) { return editSyncInterval(c, record, r); });
    }});
    menu.push_back({SourceText::checkTitle, Icon("dns"), [run, record] {
        // The check gets no reload callback; the unnamed parameter only keeps the shape that run
        // calls. The redirect entry below does the same.
        run("Check a source's domain", [record](QWidget* c, std::function<void()>) { return checkSourceOrigin(c, record); });
    }});
    menu.push_back({SourceText::moveOrigin, Icon("move_up"), [run, record] {
        run("Move a source", [record](QWidget* c, std::function<void()> r) { return moveSourceToOrigin(c, record, r); });
    }});
    menu.push_back({SourceText::redirect, Icon("route"), [run, record] {
        run("Register a redirect", [record](QWidget* c, std::function<void()>) { return registerRedirect(c, record); });
    }});
    menu.push_back({SourceText::remove, Icon("delete"), [run, record] {
        run("Delete a source", [record](QWidget* c, std::function<void()> r) { return deleteSourceWithPreview(c, record, r); });
    }, true});
    f.actions.push_back(new MoreMenuButton(std::move(menu)));
    auto* tile = new AdminListTile(std::move(f));
    tile->setObjectName(QStringLiteral("sourceRow"));
    return tile;
}

SourcesTab::SourcesTab(AppState* state, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SourcesTab"));
    QPointer<SourcesTab> self(this);
    const QPointer<AppState> client(state);
    // Both integers from PagedList are ignored because the whole list arrives in one load.
    auto loader = [client](int, int) -> QCoro::Task<Json> { return loadWholeList(client, SourceRequests::list()); };
    auto rows = [self](const Json& item, PagedList::ReloadCallback reload) -> QWidget* {
        // Gives no row once the tab is gone.
        return self ? buildSourceRow(self, item, std::move(reload)) : nullptr;
    };
    auto header = [self](PagedList::ReloadCallback reload) -> QWidget* {
        auto* add = new PrimaryButton(SourceText::newSource);
        add->setIcon(Icon("add"));
        add->setObjectName(QStringLiteral("newSourceButton"));
        add->setOnTap([self, reload] {
            if (self)
                launchDetached(createSource(self, reload), "Create a source");
        });
        auto* check = new AdminActionButton(SourceText::checkAll, [self] {
            if (!self)
                return;
            // The app state is looked up from the tab at the tap and held weakly, since the
            // request lambda may run later than this handler.
            const QPointer<AppState> state(appStateOf(self));
            launchDetached(fetchAndShowJson(self, SourceText::checkTitle,
                                            [state] { return sendAdminRequest(state, SourceRequests::checkAllOrigins()); }),
                           "Check every domain");
        }, Icon("dns"), Tone::neutral);
        check->setObjectName(QStringLiteral("checkAllOrigins"));
        return new AdminToolbar(nullptr, nullptr, {add, check}, AdminToolbar::inListPadding());
    };
    m_list = new PagedList(std::move(loader), std::move(rows), std::move(header), SourceText::empty,
                           Icon("hub_outlined"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_list);
}
