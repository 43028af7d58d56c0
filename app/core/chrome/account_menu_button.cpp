/*
 * Draws the account button and runs the row of account controls around it. Once the row is in
 * scope, start() subscribes to account changes, and rebuild() then brings the bell, the avatar and
 * the row's size in line with the session. A tap goes through openAccountMenu() to runMenu(), a
 * coroutine that pushes the menu's route, waits for it to complete and then resets the open state.
 * Widgets can be destroyed during such waits, so the code after them checks QPointers before it
 * touches a widget.
 */
#include "core/chrome/account_menu_button.h"
#include "kit/style/focus_highlight.h"
#include "kit/style/reading_order.h"

#include "core/chrome/destinations.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "core/chrome/downloads_button.h"
#include "core/base/launch.h"
#include "kit/layers/navigator.h"
#include "core/chrome/notification_bell.h"
#include "kit/media/avatar_ring.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/layers/snack_bar.h"
#include "kit/text/text_block.h"
#include "kit/tokens/tokens.h"
#include "library/downloads/download_manager_scope.h"

#include <QHBoxLayout>
#include <QPainter>

const QString kSignedOutText = QStringLiteral("از حساب خارج شدید");

namespace {
constexpr int kAvatarSize = 34;
constexpr int kBoxPadding = 3;
constexpr int kArrowSize = 18;
constexpr int kArrowPadding = 2;
constexpr int kBellGap = 12;
} // namespace

// ---- AccountButton ---------------------------------------------------------------

AccountButton::AccountButton(QWidget* parent)
    : Pressable(parent)
    , m_fill(this, whiteAt(0), [this] { update(); })
    , m_turn(this, 0.0, [this] { update(); })
{
    setObjectName(QStringLiteral("AccountButton"));
    setHoverScale(1.05);
    setPressScale(0.9);
    setRingRadius(Radius::control);
    const QString tip = QStringLiteral("حساب کاربری");
    setToolTip(plainToolTip(tip));
    setAccessibleName(tip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// rebuild() calls this on each account change, so an unchanged name and URL return early and leave
// the avatar widget as it is. An empty URL is passed on as no URL.
void AccountButton::setUser(const std::optional<CurrentUser>& user)
{
    if (!user) {
        delete m_avatar;
        m_avatar = nullptr;
        m_avatarKey.clear();
        update();
        return;
    }
    const QString name = user->userDisplayName();
    const QString url = user->userAvatarUrl();
    // The null character keeps the two parts apart: without it, name "ab" with URL "c" and name
    // "a" with URL "bc" would give the same key, and the second avatar would not be applied.
    const QString key = name + QChar(0) + url;
    if (m_avatar && key == m_avatarKey)
        return;
    m_avatarKey = key;
    if (!m_avatar) {
        m_avatar = new UserAvatar(name, kAvatarSize, true, url.isEmpty() ? std::nullopt : std::optional<QString>(url), this);
        // The avatar covers most of the button, so it has to let the pointer through for hovers
        // and taps to reach the button itself.
        m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_avatar->show();
    } else {
        m_avatar->setUser(name, url.isEmpty() ? std::nullopt : std::optional<QString>(url));
    }
    // The button's own size may stay the same, so no resize need follow. The null event only
    // places the avatar; resizeEvent() hands real events alone to the base class.
    resizeEvent(nullptr);
    update();
}

void AccountButton::setShowsArrow(bool arrow)
{
    if (arrow == m_arrow)
        return;
    m_arrow = arrow;
    updateGeometry();
    resizeEvent(nullptr);
    update();
}

void AccountButton::setMenuOpen(bool open)
{
    if (open == m_menuOpen)
        return;
    m_menuOpen = open;
    // paintEvent() multiplies this by 360, so 0.5 turns the arrow by 180 degrees.
    m_turn.animateTo(open ? 0.5 : 0.0, Motion::hoverMs, Motion::standardCurve());
    // The fill also stays lit while the menu is open. That is not a state of Pressable, so the
    // fill has to be refreshed by hand.
    pressableStateChanged();
}

QSize AccountButton::sizeHint() const
{
    // With the arrow the width is 3 + 34 + 2 + 18 + 2 + 3 = 62, without it 3 + 34 + 3 = 40.
    // circleRect() and paintEvent() place things by the same constants, so a change here must
    // match them.
    const int w = kBoxPadding + kAvatarSize + (m_arrow ? kArrowPadding + kArrowSize + kArrowPadding : 0) + kBoxPadding;
    return QSize(w, kBoxPadding + kAvatarSize + kBoxPadding);
}

void AccountButton::pressableStateChanged()
{
    Pressable::pressableStateChanged();
    m_fill.animateTo(isHighlighted() || m_menuOpen ? whiteAt(0.10) : whiteAt(0), Motion::quickFadeMs);
}

QRectF AccountButton::circleRect() const
{
    // The avatar comes first in reading order, the arrow after it.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal x = rtl ? width() - kBoxPadding - kAvatarSize : kBoxPadding;
    return QRectF(x, (height() - kAvatarSize) / 2.0, kAvatarSize, kAvatarSize);
}

void AccountButton::resizeEvent(QResizeEvent* event)
{
    if (event)
        Pressable::resizeEvent(event);
    if (m_avatar)
        m_avatar->setGeometry(circleRect().toAlignedRect());
}

void AccountButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_fill.value();
    if (fill.alpha() > 0)
        fillRounded(p, QRectF(rect()), Radius::pill, fill);
    const QRectF circle = circleRect();
    if (!m_avatar) {
        fillRounded(p, circle, Radius::pill, whiteAt(0.10));
        strokeRounded(p, circle, Radius::pill, whiteAt(0.12), Stroke::hairline);
        paintIcon(p, circle, Icon("person_outline_rounded"), 20, Palette::textPrimary, layoutDirection());
    }
    if (m_arrow) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal x = rtl ? circle.left() - kArrowPadding - kArrowSize : circle.right() + kArrowPadding;
        const QRectF box(x, (height() - kArrowSize) / 2.0, kArrowSize, kArrowSize);
        p.save();
        // Painter rotation is about the origin, so the box's centre is moved there and back to
        // turn the arrow in place.
        p.translate(box.center());
        p.rotate(360.0 * m_turn.value());
        p.translate(-box.center());
        paintIcon(p, box, Icon("expand_more_rounded"), kArrowSize, Palette::textSecondary, layoutDirection());
        p.restore();
    }
}

// ---- AccountMenuButton -----------------------------------------------------------

AccountMenuButton::AccountMenuButton(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountMenuButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_downloads = new DownloadsButton(this);
    m_row->addWidget(m_downloads, 0, Qt::AlignVCenter);
    // The gap is a widget rather than layout spacing so that it can come and go with the bell. It
    // stays hidden and outside the layout until rebuild() inserts it.
    m_bellGap = new QWidget(this);
    m_bellGap->setFixedSize(kBellGap, 1);
    m_bellGap->hide();
    m_account = new AccountButton(this);
    m_account->setOnTap([this] { openAccountMenu(); });
    m_row->addWidget(m_account, 0, Qt::AlignVCenter);
    m_account->setShowsArrow(ScreenMetrics::of(this).isWide());
    // The bell comes and goes with the session; Tab keeps the row's order.
    keepTabOrderByReading(this);
    startInScope(this, [this](AppState&) { start(); });
}

AccountMenuButton::~AccountMenuButton() = default;

void AccountMenuButton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_account->setShowsArrow(ScreenMetrics::of(this).isWide());
}

void AccountMenuButton::start()
{
    // The bars are built before the shell is placed in the root view, so the
    // state is looked up when the button is first shown inside it.
    QPointer<AccountMenuButton> self(this);
    m_state = watchAppState(this, AppState::Area::account, [self] {
        if (self)
            self->rebuild();
    });
    if (DownloadManager* downloads = downloadManagerOf(this))
        m_downloads->setDownloadManager(downloads);
    rebuild();
}

// The bell is created or deleted only when the signed-in state flips; other account changes keep
// it and just update its count.
void AccountMenuButton::rebuild()
{
    const bool signedIn = m_state && m_state->session().isSignedIn();
    if (signedIn && !m_bell) {
        QPointer<AccountMenuButton> self(this);
        m_bell = new NotificationBell(m_state->session().unreadNotifications(), [self] {
            if (self)
                launchDetached(openNotifications(self), "Open the notifications");
        }, this);
        // The downloads button holds index 0, so the bell takes 1 and the gap 2, which moves the
        // account button to 3.
        m_row->insertWidget(1, m_bell, 0, Qt::AlignVCenter);
        m_row->insertWidget(2, m_bellGap, 0, Qt::AlignVCenter);
        m_bell->show();
        m_bellGap->show();
    } else if (!signedIn && m_bell) {
        delete m_bell;
        m_bell = nullptr;
        // Deleting the bell also takes it out of the layout, but the gap is kept for the next
        // sign-in and must be taken out explicitly.
        m_row->removeWidget(m_bellGap);
        m_bellGap->hide();
    }
    if (m_bell)
        m_bell->setUnreadCount(m_state->session().unreadNotifications());
    // While signed in without a user record, the button shows the person icon although the bell is
    // already there.
    const bool withUser = signedIn && m_state->session().currentUser().has_value();
    m_account->setUser(withUser ? m_state->session().currentUser() : std::nullopt);
    adjustSize();
    updateGeometry();
}

void AccountMenuButton::openAccountMenu()
{
    if (m_menuOpen)
        return;
    // A QCoro task runs at once up to its first wait, so when runMenu() finds the state and the
    // navigator, m_menuOpen is set before this call returns and a second tap stops at the check
    // above.
    launchDetached(runMenu(), "Account menu");
}

QCoro::Task<> AccountMenuButton::runMenu()
{
    AppState* state = appStateOf(this);
    if (!state)
        co_return;
    Navigator* navigator = Navigator::rootOf(this);
    if (!navigator)
        co_return;
    const bool compact = ScreenMetrics::of(this).isCompact();
    // The drop-down needs a real rectangle to hang from, so a hidden or empty button leads to the
    // sheet even on a wide window.
    const bool laidOut = m_account->isVisible() && m_account->width() > 0 && m_account->height() > 0;
    const QRect anchor(m_account->mapTo(navigator, QPoint()), m_account->size());

    m_menuOpen = true;
    m_account->setMenuOpen(true);

    QPointer<AccountMenuButton> self(this);
    QPointer<Navigator> nav(navigator);
    // The menu's view takes the header and the entries from the state when it is built.
    auto buildMenu = [self, nav, state]() -> AccountMenu* {
        const std::optional<CurrentUser> user =
            state->session().isSignedIn() && state->session().currentUser() ? state->session().currentUser() : std::nullopt;
        // The callbacks are made before the menu they have to close exists, so they share a holder
        // that is filled right after construction. It holds a QPointer, so a menu that is already
        // gone reads as null and is not closed again.
        auto holder = std::make_shared<QPointer<AccountMenu>>();
        auto* menu = new AccountMenu(
            user,
            [self, nav, holder](AccountMenuDestination destination) {
                // Close the menu first, then open the page from the account button.
                if (*holder)
                    closeRouteOf(*holder);
                // The page opens from this button while it exists, otherwise from the navigator;
                // with both gone, nothing opens.
                QWidget* context = self ? static_cast<QWidget*>(self.data()) : static_cast<QWidget*>(nav.data());
                if (!context)
                    return;
                if (Destinations* destinations = destinationsOf(context))
                    launchDetached(destinations->openAccountDestination(context, destination), "Open a page");
            },
            [self, holder] {
                if (*holder)
                    launchDetached(signOutFromMenu(*holder, self ? self->accountButton() : nullptr), "Sign out");
            });
        *holder = menu;
        if (self)
            self->m_menu = menu;
        return menu;
    };

    std::unique_ptr<Route> route;
    if (compact || !laidOut) {
        m_menuIsSheet = true;
        BottomSheetOptions options;
        options.barrierLabel = QStringLiteral("حساب کاربری");
        route = bottomSheetRoute([buildMenu]() -> QWidget* { return new AccountMenuPanel(buildMenu(), true); },
                                 options);
    } else {
        m_menuIsSheet = false;
        route = std::make_unique<AccountMenuPopup>(
            anchor, [buildMenu]() -> QWidget* { return new AccountMenuPanel(buildMenu(), false); });
    }
    Route* pushed = navigator->pushRoute(std::move(route));
    if (!pushed)
        co_return;
    m_route = pushed;
    // Opened from the keyboard: the focus moves into the menu, to its first control.
    if (FocusHighlight::instance().isKeyboardMode())
        focusFirstTabStop(pushed->page());
    const SharedResult<RouteResult> completion = pushed->completion();
    const RouteResult ignored = co_await completion.wait();
    Q_UNUSED(ignored);
    // The button may have been destroyed while the menu was open, and then no member may be
    // touched.
    if (!self)
        co_return;
    m_menuOpen = false;
    m_route = nullptr;
    m_menu = nullptr;
    m_account->setMenuOpen(false);
}

// ---- actions -----------------------------------------------------------------------

QCoro::Task<> openNotifications(QWidget* context)
{
    QPointer<QWidget> guard(context);
    Destinations* destinations = destinationsOf(context);
    if (!destinations)
        co_return;
    co_await destinations->openNotifications(context);
    // The widget that opened the notifications may be gone after the wait, so the state is looked
    // up only once the guard has been checked.
    if (!guard)
        co_return;
    AppState* state = appStateOf(guard);
    if (!state)
        co_return;
    if (state->session().isSignedIn())
        launchDetached(state->session().loadCurrentUser(), "Refresh the user after the notifications");
}

QCoro::Task<> signOutFromMenu(QWidget* menuContext, QPointer<QWidget> accountButton)
{
    // The state is fetched before the menu closes because the lookup needs the menu's context,
    // which is not used again after closeRouteOf().
    AppState* state = appStateOf(menuContext);
    if (!state)
        co_return;
    closeRouteOf(menuContext);
    co_await state->signOut();
    if (accountButton)
        showAppSnackBar(accountButton, kSignedOutText, logoutIcon());
}
