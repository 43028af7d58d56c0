/*
 * Builds each tab's view the first time it is shown and swaps it into a stack that starts with
 * blank placeholders. Nothing is built before start() runs inside the app's scope, because the
 * views need the service client and the session found there. Tab bar clicks and direct calls both
 * go through showTab(), which keeps the bar and the stack on the same index. The two account tabs
 * depend on the signed-in state they were built under, kept in m_builtSignedIn; when the account
 * area changes, those already built are replaced in place. The grids fetch their pages through
 * loaders that look the client up again on each request.
 */
#include "library/playlists/playlists_page.h"
#include "core/base/launch.h"
#include "core/chrome/require_sign_in.h"
#include "core/chrome/tab.h"
#include "core/chrome/title_top_bar.h"
#include "core/service/api_client_scope.h"
#include "core/service/playlists_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/controls/primary_button.h"
#include "kit/controls/section_heading.h"
#include "kit/forms/form_dialog.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/wrap_layout.h"
#include "kit/media/page_scaffold.h"
#include "library/playlists/playlist_form.h"
#include "library/playlists/playlist_grid.h"
#include "library/playlists/public_playlists_search.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Must agree with TabIndex and with the number of titles in spec.tabs, since one index addresses
// the bar, the stack and buildTab().
constexpr int kTabCount = 3;
const QString kNewPlaylist = QStringLiteral("لیست پخش جدید");

// Makes a grid's loader from a function that turns an offset and a limit into a request. The scope
// is a QPointer, so a loader that outlives the page finds null instead of a dangling widget.
PlaylistGrid::Loader requestLoader(QPointer<QWidget> scope, ServiceRequest (*request)(int, int))
{
    return [scope, request](int offset, int limit) -> QCoro::Task<Json> {
        ApiClient* client = scope ? apiClientOf(scope) : nullptr;
        // Throwing keeps a missing client apart from a page that is merely empty.
        if (!client)
            throw std::runtime_error("The playlists page has no service client");
        Json page = co_await PlaylistsApi(*client).send(request(offset, limit));
        co_return page;
    };
}
} // namespace

PlaylistsPage::PlaylistsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlaylistsPage"));
    m_stack = new QStackedWidget;
    // Placeholders give each tab its final index at once, so setTabView() can replace any of them
    // in any order.
    for (int i = 0; i < kTabCount; ++i)
        m_stack->addWidget(new QWidget);
    auto* scroll = new ScrollController(this);
    PageScaffoldSpec spec;
    spec.topBar = new TitleTopBar(scroll);
    spec.title = QStringLiteral("لیست‌های پخش");
    spec.subtitle = QStringLiteral("مجموعه‌هایی که کاربران برای تماشا ساخته‌اند");
    spec.icon = Icon("video_library_rounded");
    spec.body = m_stack;
    spec.tabs = QStringList{QStringLiteral("کشف"), QStringLiteral("لیست‌های من"), QStringLiteral("دنبال‌شده‌ها")};
    spec.maxContentWidth = kMaxContentWidth;
    spec.bodySideMargins = true;
    m_scaffold = new PageScaffold(std::move(spec));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_scaffold);
    if (QTabBar* bar = m_scaffold->tabBar())
        connect(bar, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    // The tab bar is already connected here, so a tab picked before the start only moves the
    // stack; start() then builds whichever one is current.
    startInScope(this, [this](AppState&) { start(); });
}

void PlaylistsPage::start()
{
    QPointer<PlaylistsPage> self(this);
    watchAppState(this, StateArea::account, [self] {
        if (self)
            self->rebuildAccountTabs();
    });
    // Has to be set before showTab(), which builds no view while it is false.
    m_started = true;
    showTab(currentTab() < 0 ? 0 : currentTab());
}

int PlaylistsPage::currentTab() const
{
    return m_stack->currentIndex();
}

QWidget* PlaylistsPage::tabView(int index) const
{
    QWidget* w = index >= 0 && index < m_stack->count() ? m_stack->widget(index) : nullptr;
    // The property marks views put in by setTabView(); a placeholder lacks it and so counts as not
    // built.
    return w && w->property("qvTabView").toBool() ? w : nullptr;
}

// Replaces the widget at the index and leaves the other tabs' indices as they were. The new view
// goes in first: for index 1 the old widget moves to 2 and the third tab to 3, and removing the
// old one brings the third tab back to 2.
void PlaylistsPage::setTabView(int index, QWidget* view)
{
    view->setProperty("qvTabView", true);
    const bool current = m_stack->currentIndex() == index;
    QWidget* old = m_stack->widget(index);
    m_stack->insertWidget(index, view);
    m_stack->removeWidget(old);
    // removeWidget() neither hides nor deletes the widget. Deletion is deferred because the swap
    // may be running inside a call that came from the old view, such as its sign-in button.
    old->hide();
    old->deleteLater();
    // Inserting and removing shift the stack's current index, so the tab that was showing is
    // selected again.
    if (current)
        m_stack->setCurrentIndex(index);
}

void PlaylistsPage::showTab(int index)
{
    if (index < 0 || index >= kTabCount)
        return;
    // Setting the bar's index emits currentChanged, which calls this method again with the indices
    // now equal; that inner call does the building and switching.
    if (QTabBar* bar = m_scaffold->tabBar(); bar && bar->currentIndex() != index) {
        bar->setCurrentIndex(index);   // comes back here through currentChanged
        return;
    }
    if (!tabView(index) && m_started)
        setTabView(index, buildTab(index));
    m_stack->setCurrentIndex(index);
}

void PlaylistsPage::rebuildAccountTabs()
{
    const AppState* state = appStateOf(this);
    const bool signedIn = state && state->session().isSignedIn();
    // An empty m_builtSignedIn, meaning no account tab has been built yet, equals neither true nor
    // false, so it passes this test and the loop then finds nothing to replace.
    if (m_builtSignedIn == signedIn)
        return;
    // Tabs never opened are skipped and get the right view when first shown. buildTab() updates
    // m_builtSignedIn on the first pass, which is harmless because the test above is not repeated.
    for (int index : {int(mineTab), int(followedTab)})
        if (tabView(index))
            setTabView(index, buildTab(index));
}

QWidget* PlaylistsPage::buildTab(int index)
{
    // Returns before the session is read, so the public search neither records a signed-in state
    // nor gets rebuilt when it changes.
    if (index == discoverTab)
        return new PublicPlaylistsSearch;
    const AppState* state = appStateOf(this);
    const bool signedIn = state && state->session().isSignedIn();
    m_builtSignedIn = signedIn;
    if (!signedIn)
        return signInPrompt();
    QPointer<QWidget> scope(this);
    if (index == mineTab) {
        QPointer<PlaylistsPage> self(this);
        m_mine = new PlaylistGrid(requestLoader(scope, PlaylistRequests::minePage),
                                  QStringLiteral("هنوز لیست پخشی ندارید"),
                                  QStringLiteral("عنوان‌های محبوبتان را در یک لیست کنار هم بگذارید."),
                                  [self](std::function<void()> reload) {
                                      // The grid asks for its header through this callback, and a
                                      // page already gone yields a null header.
                                      return self ? self->mineHeader(std::move(reload)) : nullptr;
                                  });
        return m_mine;
    }
    m_followed = new PlaylistGrid(requestLoader(scope, PlaylistRequests::followsPage),
                                  QStringLiteral("هنوز لیست پخشی را دنبال نمی‌کنید"),
                                  QStringLiteral("لیست‌های عمومی را در «کشف» ببینید و دنبال کنید."));
    return m_followed;
}

// The button's task drops the result of signing in: the switch to the grids comes from the account
// watch set up in start(), so a session opened elsewhere has the same effect.
QWidget* PlaylistsPage::signInPrompt()
{
    QPointer<PlaylistsPage> self(this);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 40, 0, 0);
    auto* prompt = new EmptyState(Icon("lock_rounded"), QStringLiteral("برای استفاده از لیست پخش وارد شوید"),
                                  QStringLiteral("لیست‌های خودتان را بسازید و لیست‌های دیگران را دنبال کنید."),
                                  QStringLiteral("ورود به حساب"), [self] {
                                      if (self)
                                          launchDetached(requireSignIn(self).then([](bool) {}), "Sign in for playlists");
                                  });
    column->addWidget(prompt, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return holder;
}

QWidget* PlaylistsPage::mineHeader(std::function<void()> reload)
{
    // Not needed, because createPlaylist() reloads the grid through m_mine.
    Q_UNUSED(reload);
    auto* header = new QWidget;
    auto* wrap = new WrapLayout(header, 16, 12);
    wrap->addWidget(new SectionHeading(QStringLiteral("لیست‌هایی که ساخته‌اید")));
    m_newButton = new PrimaryButton(kNewPlaylist);
    m_newButton->setObjectName(QStringLiteral("NewPlaylist"));
    m_newButton->setIcon(Icon("add_rounded"));
    QPointer<PlaylistsPage> self(this);
    m_newButton->setOnTap([self] {
        if (self)
            launchDetached(self->createPlaylist(), "Create a playlist");
    });
    wrap->addWidget(m_newButton);
    return header;
}

QCoro::Task<> PlaylistsPage::createPlaylist()
{
    QPointer<PlaylistsPage> self(this);
    QPointer<ApiClient> client(apiClientOf(this));
    if (!client)
        co_return;
    // The client is checked again at submit time, since it may have gone while the form was open.
    FormSubmit submit = [client](Json values) -> QCoro::Task<> {
        if (!client)
            co_return;
        const std::optional<QString> ignored = co_await PlaylistsApi(*client).create(values);
        Q_UNUSED(ignored);
    };
    // The page can be destroyed while the dialog is awaited, so self is tested before any member
    // is touched. A form that was not sent leaves the grid alone.
    const bool sent = co_await showFormDialog(this, playlistFormFields(), submit, kNewPlaylist);
    if (sent && self && self->m_mine)
        self->m_mine->reload();
}
