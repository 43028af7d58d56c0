/*
 * Draws the administration home page from one stats reply and routes taps to the other admin
 * pages. The first show starts a load, which rebuilds the view to show that it runs, awaits the
 * reply and rebuilds again with the figures or the error. The body's resize events lead to the
 * same rebuild when a width threshold is crossed. A rebuild makes the view afresh from the stats,
 * error, loading flag and width, but carries the stat cards, section cards and reload line over
 * from the old view so that their animations go on.
 */
#include "admin/dashboard/admin_dashboard.h"

#include "admin/crawler/audit_log_page.h"
#include "admin/crawler/crawler_page.h"
#include "admin/blog/admin_blog_page.h"
#include "admin/dashboard/dashboard_cards.h"
#include "admin/genres/admin_genres_page.h"
#include "admin/home/admin_home_page.h"
#include "admin/kit/admin_buttons.h"
#include "admin/kit/admin_grid.h"
#include "admin/kit/admin_parts.h"
#include "admin/kit/fact_line.h"
#include "admin/kit/stat_card.h"
#include "admin/moderation/admin_playlists_page.h"
#include "admin/moderation/moderation_queues.h"
#include "admin/sources/sources_page.h"
#include "admin/titles/admin_titles_page.h"
#include "admin/users/admin_users_page.h"
#include "admin/users/broadcast_notification.h"
#include "core/base/api_error.h"
#include "core/base/clock.h"
#include "core/base/launch.h"
#include "core/chrome/destinations.h"
#include "core/service/admin_api.h"
#include "core/service/api_client_scope.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/controls/notice_box.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/status_chip.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/skeleton_list.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/avatar_ring.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr qreal kMaxContentWidth = 1320;

// Wraps the content in a frameless vertical scroller. A resizable area gives the content the
// viewport's width, so it reflows instead of keeping its own size; setWidget hands the content's
// ownership to the area.
QScrollArea* scrolling(QWidget* content)
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    area->setWidget(content);
    return area;
}

// The greeting card's box: radius 24, a white 12 % border and a diagonal wash.
class GreetingBox : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the outline, which is centred on the path, from losing its
        // outer half at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, withAlpha(Palette::brandRed, 0.22));
        g.setColorAt(0.5, withAlpha(Palette::violet, 0.10));
        g.setColorAt(1, whiteAt(0.03));
        p.setPen(QPen(whiteAt(0.12), Stroke::hairline));
        p.setBrush(g);
        p.drawRoundedRect(r, Radius::sheet, Radius::sheet);
    }
};

// A header with room above and below it.
QWidget* spacedHeader(const QString& title, const Icon& icon, const QString& subtitle, int above, int below,
                      std::vector<QWidget*> actions = {})
{
    return new AdminSectionHeader(title, std::move(actions), icon, subtitle, QMargins(0, above, 0, below));
}
} // namespace

// The page's body: reports its width, so the layout follows what the page gets.
class DashboardBody : public QWidget
{
public:
    explicit DashboardBody(AdminDashboard* page) : m_page(page) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_page->bodyResized(event->size().width());
    }

private:
    AdminDashboard* m_page;
};

AdminDashboard::AdminDashboard(QWidget* parent) : AdminDashboard(Fetch(), parent) {}

// Sets up the frame and an empty body. The content waits for the first reported width, which
// rebuild() needs, and the stats wait for the first show.
AdminDashboard::AdminDashboard(Fetch fetch, QWidget* parent) : QWidget(parent), m_fetch(std::move(fetch))
{
    setObjectName(QStringLiteral("AdminDashboard"));
    m_body = new DashboardBody(this);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);

    // Callbacks hold the page through a QPointer, so a call that comes after the page is gone does
    // nothing.
    QPointer<AdminDashboard> self(this);
    auto* broadcast = new ToolbarIconButton(Icon("campaign"), DashboardText::broadcast, [self] {
        if (self)
            self->openBroadcast();
    });
    PageScaffoldSpec spec;
    spec.title = DashboardText::title;
    spec.subtitle = DashboardText::subtitle;
    spec.icon = Icon("dashboard");
    spec.body = m_body;
    spec.actions = {broadcast};
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
}

// m_started stays set, so hiding the page and showing it again keeps the figures and fetches
// nothing.
void AdminDashboard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    launchDetached(loadAdminStats(), "Load the admin stats");
}

// Runs one load and keeps its outcome in m_stats or m_error. What the fetch throws ends here as
// text. The old figures stay in m_stats during the load and after a failure, so addStatsSections
// can go on showing them.
QCoro::Task<> AdminDashboard::loadAdminStats()
{
    // Numbers this load so that a newer one supersedes it: with loads 1 and 2 both waiting,
    // m_generation is 2, and the reply of load 1 is dropped whenever it arrives.
    const int mine = ++m_generation;
    m_loading = true;
    m_error.reset();
    // Shows the loading state before the await: skeletons when there are no figures yet, else the
    // open reload line above the old ones.
    rebuild();

    QPointer<AdminDashboard> self(this);
    // The copy lives in this coroutine's frame. A coroutine lambda reads its captures through its
    // closure, so the closure has to outlast the await, even if the page and m_fetch are destroyed
    // meanwhile.
    Fetch fetch = m_fetch;
    if (!fetch) {
        // The client is looked up for each load and held weakly. If it is null when the fetch
        // runs, the ApiError takes the same path as a failed request.
        QPointer<ApiClient> client(apiClientOf(this));
        fetch = [client]() -> QCoro::Task<Json> {
            if (!client)
                throw ApiError(DashboardText::unexpected);
            Json reply = co_await AdminApi(*client).stats();
            co_return reply;
        };
    }
    std::optional<Json> reply;
    std::optional<QString> error;
    try {
        reply = co_await fetch();
    } catch (const ApiError& e) {
        error = e.message();
    } catch (...) {
        error = DashboardText::unexpected;
    }
    // self is tested first because the page may have been destroyed during the await; from here on
    // members are reached through it. A superseded load leaves m_loading set, for the newer load
    // to clear.
    if (!self || self->m_generation != mine)
        co_return;
    if (reply)
        self->m_stats = *reply;
    else
        self->m_error = error;
    self->m_loading = false;
    self->rebuild();
}

// Rebuilds when the layout would differ: on the first width, across 1080 px (one column or two)
// and across 640 px (side padding 16 or 24). Going from 900 to 800 just stores the width; going
// from 700 to 600 rebuilds.
void AdminDashboard::bodyResized(int width)
{
    const bool wide = isWideLayout(width);
    const bool sideChanged = (width >= 640) != (m_width >= 640);
    m_width = width;
    if (wide != m_wide || sideChanged || !m_built) {
        m_wide = wide;
        rebuild();
    }
}

// A function set by setOpenPage takes over entirely, and gets AdminPage::none too, as it is asked
// before that check. Otherwise tickets go through the app's destinations and the other pages named
// here are pushed as new routes.
void AdminDashboard::open(AdminPage page)
{
    if (m_openPage) {
        m_openPage(page);
        return;
    }
    if (page == AdminPage::none)
        return;
    if (page == AdminPage::tickets) {
        if (Destinations* d = destinationsOf(this))
            launchDetached(d->openAccountDestination(this, AccountMenuDestination::staffTickets), "Open tickets");
        return;
    }
    if (page == AdminPage::titles) {
        launchDetached(pushFadeScale(this, new AdminTitlesPage).then([](RouteResult) {}), "Open the titles list");
        return;
    }
    if (page == AdminPage::sources || page == AdminPage::crawler || page == AdminPage::auditLog) {
        // The casts give the branches one common type, as pointers to different page classes have
        // none of their own. Just the page of the branch taken is created.
        QWidget* opened = page == AdminPage::sources   ? static_cast<QWidget*>(new SourcesPage(appStateOf(this)))
                          : page == AdminPage::crawler ? static_cast<QWidget*>(new CrawlerPage(appStateOf(this)))
                                                       : static_cast<QWidget*>(new AuditLogPage(appStateOf(this)));
        launchDetached(pushFadeScale(this, opened).then([](RouteResult) {}), "Open an admin page");
        return;
    }
    if (page == AdminPage::users || page == AdminPage::comments || page == AdminPage::reports
        || page == AdminPage::playlists) {
        QWidget* opened = page == AdminPage::users      ? static_cast<QWidget*>(new AdminUsersPage)
                          : page == AdminPage::comments ? static_cast<QWidget*>(new AdminCommentsQueue(appStateOf(this)))
                          : page == AdminPage::reports  ? static_cast<QWidget*>(new AdminReportsQueue(appStateOf(this)))
                                                        : static_cast<QWidget*>(new AdminPlaylistsPage(appStateOf(this)));
        launchDetached(pushFadeScale(this, opened).then([](RouteResult) {}), "Open a moderation page");
        return;
    }
    if (page == AdminPage::genres || page == AdminPage::home || page == AdminPage::blog) {
        QWidget* opened = page == AdminPage::genres ? static_cast<QWidget*>(new AdminGenresPage(appStateOf(this)))
                          : page == AdminPage::home ? static_cast<QWidget*>(new AdminHomePage(appStateOf(this)))
                                                    : static_cast<QWidget*>(new AdminBlogPage(appStateOf(this)));
        launchDetached(pushFadeScale(this, opened).then([](RouteResult) {}), "Open a catalogue page");
        return;
    }
}

void AdminDashboard::openBroadcast() { launchDetached(broadcastNotification(this), "Broadcast a notification"); }

// Returns the tile's card, reused when one with the same key and label is still held. A reused
// card gets the new value alone; its icon, colour and tap action stay as they were when it was
// made.
StatCard* AdminDashboard::statCard(const StatTile& tile)
{
    QPointer<AdminDashboard> self(this);
    const AdminPage page = tile.opens;
    std::function<void()> onTap;
    if (page != AdminPage::none)
        onTap = [self, page] {
            if (self)
                self->open(page);
        };
    // A card already shown keeps its number and moves on from it.
    const QString key = tile.key + QLatin1Char('\n') + tile.label;
    // The lookup gives null for an unknown key and for a card destroyed since; a new card then
    // takes the entry. Key and label together must be unique within one build, as a single widget
    // can't sit in two tiles.
    if (StatCard* card = m_statCards.value(key)) {
        card->setValue(tile.value);
        return card;
    }
    auto* card = new StatCard(tile.label, tile.value, tile.icon, tile.colour, onTap);
    m_statCards.insert(key, card);
    return card;
}

QWidget* AdminDashboard::buildGreeting()
{
    const std::optional<CurrentUser> user = [this]() -> std::optional<CurrentUser> {
        AppState* state = appStateOf(this);
        return state ? state->session().currentUser() : std::nullopt;
    }();
    auto* card = new GreetingBox;
    card->setObjectName(QStringLiteral("GreetingCard"));
    auto* wrap = new WrapLayout(card, 16, 16);
    wrap->setContentsMargins(20, 20, 20, 20);

    auto* who = new QWidget;
    auto* whoRow = new QHBoxLayout(who);
    whoRow->setContentsMargins(0, 0, 0, 0);
    whoRow->setSpacing(14);
    const QString name = user ? user->userDisplayName() : QString();
    const std::optional<QString> avatar =
        user && !user->userAvatarUrl().isEmpty() ? std::optional<QString>(user->userAvatarUrl()) : std::nullopt;
    whoRow->addWidget(new UserAvatar(name, 52, true, avatar), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* greeting = new TextView(greetingText(user), textStyle(20, 900));
    greeting->setObjectName(QStringLiteral("greeting"));
    greeting->setMaxLines(1);
    column->addWidget(greeting);
    auto* chips = new QWidget;
    auto* chipWrap = new WrapLayout(chips, 6, 6);
    chipWrap->setContentsMargins(0, 0, 0, 0);
    chipWrap->addWidget(new StatusChip(roleChipText(user), roleChipTone(user), Icon("verified_user")));
    chipWrap->addWidget(new FactLine(Icon("calendar_today"), jalaliDateText(Clock::now())));
    if (const auto attention = attentionChip(m_stats)) {
        auto* chip = new StatusChip(attention->text, attention->tone);
        chip->setObjectName(QStringLiteral("attentionChip"));
        chipWrap->addWidget(chip);
    }
    column->addWidget(chips);
    whoRow->addLayout(column, 1);
    who->setMinimumWidth(240);
    who->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* buttons = new QWidget;
    auto* buttonWrap = new WrapLayout(buttons, 8, 8);
    buttonWrap->setContentsMargins(0, 0, 0, 0);
    QPointer<AdminDashboard> self(this);
    // The action stays empty while a load runs, so this button can't start a second one; the
    // rebuild at the end of the load gives it back.
    std::function<void()> refresh;
    if (!m_loading)
        refresh = [self] {
            if (self)
                launchDetached(self->loadAdminStats(), "Reload the admin stats");
        };
    auto* refreshButton = new AdminActionButton(DashboardText::refresh, refresh, Icon("refresh"), Tone::neutral);
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    buttonWrap->addWidget(refreshButton);
    auto* send = new PrimaryButton(DashboardText::broadcast);
    send->setIcon(Icon("campaign"));
    send->setOnTap([self] {
        if (self)
            self->openBroadcast();
    });
    buttonWrap->addWidget(send);

    wrap->addWidget(who);
    wrap->addWidget(buttons);
    return card;
}

// Returns the section's card inside its entrance, made once per position and layout. The key joins
// the two: position 3 is "3c" when compact and "3n" otherwise, since the sizes are fixed at
// creation. The position stands for the section, so the specs must keep their order between
// builds.
QWidget* AdminDashboard::sectionCard(const SectionCardSpec& spec, int index, bool compact)
{
    const QString key = QString::number(index) + (compact ? QStringLiteral("c") : QStringLiteral("n"));
    if (FadeSlideIn* kept = m_sectionCards.value(key)) {
        if (auto* card = qobject_cast<SectionCard*>(kept->child()))
            card->setStats(m_stats);
        return kept;
    }
    QPointer<AdminDashboard> self(this);
    const AdminPage page = spec.opens;
    auto* card = new SectionCard(spec, m_stats, [self, page] {
        if (self)
            self->open(page);
    }, compact);
    FadeSlideIn* entering = staggeredFadeIn(index, card);
    m_sectionCards.insert(key, entering);
    return entering;
}

// The thin line over the figures while a reload runs; it opens and closes over 280 ms.
QWidget* AdminDashboard::progressLine()
{
    // Kept across builds because the animation needs one widget that sees both values of
    // m_loading: the rebuild at the start of a load opens it and the one at the end closes it.
    if (!m_progressLine)
        m_progressLine = new ReloadLine;
    m_progressLine->setOpen(m_loading);
    return m_progressLine;
}

QWidget* AdminDashboard::buildSectionsGrid(int startIndex)
{
    std::vector<QWidget*> cards;
    int index = startIndex;
    for (const SectionCardSpec& spec : sectionCardSpecs())
        cards.push_back(sectionCard(spec, index++, false));
    return new AdminGrid(std::move(cards), 250, 6, 1);
}

QWidget* AdminDashboard::buildSideColumn()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 48);
    column->setSpacing(8);
    column->addWidget(spacedHeader(DashboardText::sections, Icon("apps"), QString(), 0, 4));
    int index = 0;
    for (const SectionCardSpec& spec : sectionCardSpecs())
        column->addWidget(sectionCard(spec, index++, true));
    column->addStretch(1);
    auto* area = scrolling(content);
    area->setObjectName(QStringLiteral("sideColumn"));
    area->setFixedWidth(kSideColumnWidth);
    return area;
}

// Adds the part that depends on the reply, in three cases: nothing yet gives skeletons, a failure
// without figures gives an error view with a retry, and figures are shown in groups, under a
// banner if the latest load failed.
void AdminDashboard::addStatsSections(QVBoxLayout* column)
{
    QPointer<AdminDashboard> self(this);
    auto retry = [self] {
        if (self)
            launchDetached(self->loadAdminStats(), "Retry the admin stats");
    };
    if (!m_stats && !m_error) {
        column->addWidget(spacedHeader(DashboardText::overview, Icon("insights"), QString(), 24, 12));
        column->addWidget(new SkeletonList(4, 78));
        return;
    }
    if (!m_stats) {
        column->addSpacing(32);
        auto* view = new EmptyState(Icon("cloud_off"), DashboardText::statsFailed, *m_error, DashboardText::retry,
                                    retry);
        view->setObjectName(QStringLiteral("statsError"));
        column->addWidget(view, 0, Qt::AlignHCenter);
        return;
    }
    if (m_error) {
        column->addSpacing(16);
        auto* banner = new ErrorBanner(*m_error);
        banner->setObjectName(QStringLiteral("statsErrorBanner"));
        column->addWidget(banner);
    }
    column->addWidget(progressLine());
    // Runs on across the groups, so the stagger continues: after a first group of four tiles, the
    // second starts at 4.
    int index = 0;
    for (const StatSection& section : statSections(*m_stats)) {
        column->addWidget(spacedHeader(section.title, section.icon, QString(), 24, 12));
        std::vector<QWidget*> tiles;
        for (const StatTile& tile : section.tiles)
            tiles.push_back(staggeredFadeIn(index++, statCard(tile)));
        column->addWidget(new AdminGrid(std::move(tiles), 200, 4, 2));
    }
    const std::vector<SourceShare> shares = sourceShares(*m_stats);
    if (!shares.empty()) {
        auto* manage = new ToolbarIconButton(Icon("open_in_new"), DashboardText::manageSources, [self] {
            if (self)
                self->open(AdminPage::sources);
        });
        column->addWidget(spacedHeader(DashboardText::perSource, Icon("hub"), DashboardText::perSourceHint, 24, 12,
                                       {manage}));
        std::vector<QWidget*> cards;
        int i = 0;
        for (const SourceShare& share : shares)
            cards.push_back(staggeredFadeIn(i++, new SourceShareCard(share)));
        column->addWidget(new AdminGrid(std::move(cards), 300, 3, 1));
    }
}

// Replaces the view with one made from the present state. The order matters: detach the kept
// widgets, retire the old view, build the new one, which takes back the kept widgets it needs,
// then delete those left over.
void AdminDashboard::rebuild()
{
    // No width has been reported yet; bodyResized builds the view when one comes, with whatever
    // state the load has reached.
    if (m_width < 0)
        return;
    // Stat cards, section cards and the progress line live on across builds;
    // take them out of the old view first.
    for (const QPointer<StatCard>& card : std::as_const(m_statCards))
        if (card)
            card->setParent(nullptr);
    // The old view would otherwise delete these along with its other children. Being without a
    // parent is also what the clean-up below goes by.
    for (const QPointer<FadeSlideIn>& card : std::as_const(m_sectionCards))
        if (card)
            card->setParent(nullptr);
    if (m_progressLine)
        m_progressLine->setParent(nullptr);
    // Deletion is deferred because a rebuild can start from a tap on the old view's own refresh
    // button, which is still handling it. Until the event loop deletes it, the old view is hidden
    // and out of the layout.
    if (m_built) {
        m_body->layout()->removeWidget(m_built);
        m_built->hide();
        m_built->deleteLater();
    }
    const int side = m_width >= 640 ? 24 : 16;

    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(side, 8, side, 48);
    column->setSpacing(0);
    auto* greeting = new FadeSlideIn(buildGreeting(), 0, 14, 600);
    column->addWidget(greeting);
    if (!m_wide) {
        column->addWidget(spacedHeader(DashboardText::sections, Icon("apps"), DashboardText::sectionsHint, 24, 12));
        column->addWidget(buildSectionsGrid(0));
    }
    addStatsSections(column);
    column->addStretch(1);

    QWidget* built = nullptr;
    if (m_wide) {
        built = new QWidget;
        auto* row = new QHBoxLayout(built);
        // The page's side padding before the side column, at the start edge
        // (layout margins are not mirrored).
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The arguments are left, top, right, bottom. Wide means at least 1080 px, so side is 24
        // here: right to left gives (0, 0, 24, 0) and left to right (24, 0, 0, 0).
        row->setContentsMargins(rtl ? 0 : side, 0, rtl ? side : 0, 0);
        row->setSpacing(0);
        row->addWidget(buildSideColumn());
        auto* mainArea = scrolling(main);
        mainArea->setObjectName(QStringLiteral("mainColumn"));
        row->addWidget(mainArea, 1);
    } else {
        built = scrolling(main);
        built->setObjectName(QStringLiteral("mainColumn"));
    }
    // Cards no longer shown go.
    for (auto it = m_sectionCards.begin(); it != m_sectionCards.end();) {
        // A card without a parent was not taken up by this build, such as "0n" after a switch to
        // the wide layout. No widget owns it now, so it has to be deleted here; a null entry is
        // just dropped.
        if (!*it || !(*it)->parent()) {
            if (*it)
                (*it)->deleteLater();
            it = m_sectionCards.erase(it);
        } else {
            ++it;
        }
    }
    if (m_progressLine && !m_progressLine->parent())
        m_progressLine->deleteLater();
    // The same for stat cards: a key or label that is gone from the new stats leaves its card
    // without a parent.
    for (auto it = m_statCards.begin(); it != m_statCards.end();) {
        if (!*it || !(*it)->parent()) {
            if (*it)
                (*it)->deleteLater();
            it = m_statCards.erase(it);
        } else {
            ++it;
        }
    }
    m_built = built;
    m_body->layout()->addWidget(built);
}
