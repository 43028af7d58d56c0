/*
 * Shows the account page as a stack of two states: a signed-out message, or a loader that fetches
 * the sessions and builds AccountContent from them. AccountPage watches the account area of the
 * app state and runs rebuild on its changes. Taps inside the content start the detached account
 * actions. Ending a session calls the loader's reload, and the new list then flows through the
 * updater into setSessions, which reuses the tiles already there. That reuse rests on two maps
 * keyed by session id.
 */
#include "core/account/account_page.h"
#include "kit/style/transparent_scroll.h"
#include "core/service/auth_api.h"

#include "core/account/account_actions.h"
#include "core/chrome/account_menu_entries.h"
#include "kit/lists/list_tile.h"
#include "core/account/account_profile_card.h"
#include "core/account/account_session_tile.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "core/base/launch.h"
#include "kit/lists/empty_state.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/media/page_scaffold.h"
#include "kit/controls/section_heading.h"
#include "kit/controls/surface_panel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kHeadingAbove = 24;
constexpr int kHeadingBelow = 12;
constexpr int kPanelPadding = 6;
constexpr int kDividerIndent = 66;

// The divider between the two security tiles, indented on the start side.
QWidget* indentedDivider()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Spacing in a horizontal box layout follows the layout direction, so the indent moves to the
    // right side in a right-to-left window.
    row->addSpacing(kDividerIndent);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    row->addWidget(line, 1);
    return box;
}

} // namespace

// ---- AccountContent ---------------------------------------------------------------

AccountContent::AccountContent(QWidget* page, const CurrentUser& user, const QList<AccountSession>& sessions,
                               std::function<void()> reload, QWidget* parent)
    : QScrollArea(parent), m_page(page), m_reload(std::move(reload))
{
    makeScrollViewTransparent(this);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The tap handlers hold the page weakly and do nothing once it is destroyed.
    const QPointer<QWidget> owner(page);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
    column->setSpacing(0);

    // The edit handler reads the user from the card at the moment of the tap, so a form opened
    // after setUser starts from the newer values and not from the constructor's argument.
    m_profile = new ProfileCard(
        user,
        [owner, this] {
            if (owner)
                launchDetached(editProfile(owner, m_profile->user()), "Edit the profile");
        },
        [owner] {
            if (owner)
                openAvatarMaker(owner);
        });
    column->addWidget(staggeredFadeIn(0, m_profile));

    column->addWidget(staggeredFadeIn(
        1, new SectionHeading(QStringLiteral("امنیت و حساب"), QString(), Icon("shield"), nullptr,
                              QMargins(0, kHeadingAbove, 0, kHeadingBelow))));

    auto* tiles = new QWidget;
    auto* tileColumn = new QVBoxLayout(tiles);
    tileColumn->setContentsMargins(0, 0, 0, 0);
    tileColumn->setSpacing(0);
    m_passwordTile = new AccountMenuTile(
        Icon("password"), QStringLiteral("تغییر رمز عبور"), QStringLiteral("پس از تغییر، از همه‌ی دستگاه‌ها خارج می‌شوید."),
        [owner] {
            if (owner)
                launchDetached(changePassword(owner), "Change the password");
        },
        Palette::violet);
    m_signOutTile = new AccountMenuTile(
        logoutIcon(), QStringLiteral("خروج"),
        QStringLiteral("خروج از حساب در این دستگاه"),
        [owner] {
            if (owner)
                launchDetached(signOutAndClose(owner), "Sign out");
        },
        Palette::danger, true);
    tileColumn->addWidget(m_passwordTile);
    tileColumn->addWidget(indentedDivider());
    tileColumn->addWidget(m_signOutTile);
    auto* panel = new SurfacePanel(tiles, QMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding), Radius::card);
    column->addWidget(staggeredFadeIn(2, panel));

    m_sessionsSubtitle = sessionsHeadingSubtitle(int(sessions.size()));
    m_sessionsHeading = new SectionHeading(QStringLiteral("نشست‌ها"), m_sessionsSubtitle, Icon("devices"), nullptr,
                                           QMargins(0, kHeadingAbove, 0, kHeadingBelow));
    column->addWidget(staggeredFadeIn(3, m_sessionsHeading));

    m_grid = new SessionsGrid;
    // Steps 0 to 3 of the staggered entrance belong to the profile card, the security heading, its
    // panel and the sessions heading, so the first session enters at step 4 and the third at step
    // 6.
    for (int n = 0; n < sessions.size(); ++n) {
        const AccountSession& session = sessions[n];
        SessionTile* tile = makeTile(session);
        m_tiles << tile;
        FadeSlideIn* entrance = staggeredFadeIn(n + 4, tile);
        // The wrapper and the session's data are remembered by id, so setSessions can find and
        // compare them later.
        m_entrances.insert(session.id, entrance);
        m_shownSessions.insert(session.id, session);
        m_grid->addTile(entrance);
    }
    column->addWidget(m_grid);
    column->addStretch(1);
    setTransparentScrollContent(this, list);
    list->setAutoFillBackground(false);   // the page's backdrop shows through
}

void AccountContent::setUser(const CurrentUser& user)
{
    m_profile->setUser(user);
}

// Relies on m_page and m_reload, which the initializer list sets before the constructor's body
// calls this. The handler keeps copies of the session and the reload, because the reference passed
// in belongs to a list that may be gone by the time of the tap.
SessionTile* AccountContent::makeTile(const AccountSession& session)
{
    const QPointer<QWidget> owner(m_page);
    const std::function<void()> reload = m_reload;
    return new SessionTile(session, [owner, session, reload] {
        if (owner)
            launchDetached(revokeSession(owner, session, reload), "End a session");
    });
}

// Matches the new list against the shown one by id. With A and B shown and B and C coming in, B
// keeps its wrapper, C gets a new one, and A is missing from the order given to the grid. The
// order follows the incoming list.
void AccountContent::setSessions(const QList<AccountSession>& sessions)
{
    m_sessionsSubtitle = sessionsHeadingSubtitle(int(sessions.size()));
    m_sessionsHeading->setSubtitle(m_sessionsSubtitle);
    // Filled from scratch, so ids that are no longer listed drop out. The first map also serves to
    // spot repeats within the new list.
    QHash<QString, FadeSlideIn*> entrances;
    QHash<QString, AccountSession> shown;
    QList<QWidget*> order;
    m_tiles.clear();
    int entering = 0;
    for (const AccountSession& session : sessions) {
        if (entrances.contains(session.id))
            continue;   // a repeated id shows once
        FadeSlideIn* entrance = m_entrances.value(session.id);
        SessionTile* tile = nullptr;
        if (!entrance) {
            tile = makeTile(session);
            // Counts new sessions alone: a single new one enters at step 0, however many tiles are
            // already shown.
            entrance = staggeredFadeIn(entering++, tile);
        } else {
            // The lookup returns a copy, and binding it to a const reference keeps that copy alive
            // to the end of the block.
            const AccountSession& before = m_shownSessions.value(session.id);
            // Unchanged sessions keep their tile. A difference in one of these four values brings
            // a new tile, placed inside the existing wrapper so that the session does not enter
            // again.
            const bool same = before.userAgent == session.userAgent && before.ip == session.ip
                && before.createdAt == session.createdAt && before.revoked == session.revoked;
            tile = same ? qobject_cast<SessionTile*>(entrance->child()) : makeTile(session);
            if (!same)
                entrance->setChild(tile);
        }
        entrances.insert(session.id, entrance);
        shown.insert(session.id, session);
        order << entrance;
        // The cast gives null if the wrapper holds something other than a session tile. The
        // wrapper still keeps its place in the grid.
        if (tile)
            m_tiles << tile;
    }
    // Replaces the old maps, so a session that vanishes and comes back in a later list is treated
    // as new.
    m_entrances = entrances;
    m_shownSessions = shown;
    m_grid->setTiles(order);
}

// ---- AccountPage ------------------------------------------------------------------

AccountPage::AccountPage(QWidget* parent) : QWidget(parent)
{
    m_body = new QStackedWidget;
    // Signed out: the empty state alone, centred in the body.
    m_signedOut = new QWidget;
    auto* centred = new QVBoxLayout(m_signedOut);
    centred->addStretch(1);
    m_signedOutState = new EmptyState(Icon("person_off"), QStringLiteral("از حساب خارج شده‌اید."), QString());
    centred->addWidget(m_signedOutState);
    centred->addStretch(1);
    // The first widget added to an empty stack becomes the current one, so this state shows until
    // start has run.
    m_body->addWidget(m_signedOut);

    PageScaffoldSpec spec;
    spec.title = QStringLiteral("حساب کاربری");
    spec.subtitle = QStringLiteral("پروفایل، امنیت و دستگاه‌ها");
    spec.icon = Icon("manage_accounts");
    spec.body = m_body;
    spec.maxContentWidth = kMaxContentWidth;
    m_frame = new PageScaffold(spec);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_frame);
    // Comes last because start leads to rebuild, which uses the stack and the signed-out widget.
    startInScope(this, [this](AppState&) { start(); });
}

bool AccountPage::showsSignedOut() const
{
    return m_body->currentWidget() == m_signedOut;
}

AccountContent* AccountPage::content() const
{
    // Null while there is no loader, and also while the loader shows something other than the
    // account content.
    return m_loader ? qobject_cast<AccountContent*>(m_loader->content()) : nullptr;
}

void AccountPage::start()
{
    const QPointer<AccountPage> self(this);
    m_state = watchAppState(this, AppState::Area::account, [self] {
        if (self)
            self->rebuild();
    });
    // Draws the first state directly, without depending on the watcher to report anything at once.
    rebuild();
}

// Can run any number of times. Signed out, it drops the loader; signed in with a loader, it
// updates the user in place and does not fetch the sessions again; signed in without one, it
// creates it.
void AccountPage::rebuild()
{
    const bool signedIn = m_state && m_state->session().isSignedIn();
    if (!signedIn) {
        if (m_loader) {
            m_body->removeWidget(m_loader);
            // Deletion is deferred because the sign-out tile lives inside the loader, and a
            // rebuild set off by its tap must not destroy it while its handler may still be
            // running.
            m_loader->deleteLater();
            // Cleared so that the next sign-in creates a new loader and fetches that user's
            // sessions.
            m_loader = nullptr;
        }
        m_body->setCurrentWidget(m_signedOut);
        return;
    }
    // Someone can be signed in before the user record is there. An empty user stands in until a
    // later rebuild brings the real one.
    const CurrentUser user = m_state->session().currentUser().value_or(CurrentUser());
    if (m_loader) {
        // There is no content yet while the sessions are loading. Nothing is lost then, because
        // the builder below reads the current user itself.
        if (AccountContent* c = content())
            c->setUser(user);
        m_body->setCurrentWidget(m_loader);
        return;
    }
    const AuthApi auth(m_state->apiClient());
    const QPointer<AccountPage> self(this);
    m_loader = new RecordLoader<Json>(
        [auth] { return auth.sessions(); },
        [self](const Json& data, RecordLoaderView::ReloadCallback reload) -> QWidget* {
            if (!self || !self->m_state)
                return nullptr;
            // Read again when the data arrives, since the user may have changed during the
            // request.
            const CurrentUser current = self->m_state->session().currentUser().value_or(CurrentUser());
            return new AccountContent(self, current, readAccountSessions(data), std::move(reload));
        });
    // A reload (after a session ended) updates the page in place.
    m_loader->setUpdater([](QWidget* shown, const Json& data) {
        auto* content = qobject_cast<AccountContent*>(shown);
        // Returning false tells the loader that the shown widget was not updated.
        if (!content)
            return false;
        content->setSessions(readAccountSessions(data));
        return true;
    });
    m_body->addWidget(m_loader);
    m_body->setCurrentWidget(m_loader);
}
