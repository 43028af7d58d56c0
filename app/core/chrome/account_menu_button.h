#pragma once
// The account controls at the end of every top bar: the downloads button,
// the notifications bell (signed in) and the account button that opens the
// account menu.
#include "core/chrome/account_menu.h"
#include "kit/motion/animation.h"
#include "kit/controls/pressable.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class DownloadsButton;
class NotificationBell;
class AppState;
class UserAvatar;
class QHBoxLayout;

// The account button: the user's avatar (or a person icon) and, on wide
// windows, an arrow that turns while the menu is open.
class AccountButton : public Pressable
{
    Q_OBJECT
public:
    explicit AccountButton(QWidget* parent = nullptr);

    // The user whose avatar shows; none shows the person icon.
    void setUser(const std::optional<CurrentUser>& user);
    bool showsAvatar() const { return m_avatar != nullptr; }
    void setShowsArrow(bool arrow);
    bool showsArrow() const { return m_arrow; }
    void setMenuOpen(bool open);
    // The arrow's turn: 0 closed, 0.5 (half a turn) open.
    qreal arrowTurn() const { return m_turn.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF circleRect() const;

    UserAvatar* m_avatar = nullptr;
    QString m_avatarKey;
    bool m_arrow = false;
    bool m_menuOpen = false;
    Animated<QColor> m_fill;
    Animated<qreal> m_turn;
};

class AccountMenuButton : public QWidget
{
    Q_OBJECT
public:
    explicit AccountMenuButton(QWidget* parent = nullptr);
    ~AccountMenuButton() override;

    // The account button's tap: opens the menu as a drop-down on wide
    // windows and as a bottom sheet on compact ones (or when the button has
    // not been laid out). Ignored while the menu is open.
    void openAccountMenu();
    bool isMenuOpen() const { return m_menuOpen; }
    // The open menu and its route (null while closed).
    AccountMenu* openMenu() const { return m_menu; }
    Route* menuRoute() const { return m_route; }
    bool menuIsSheet() const { return m_menuIsSheet; }

    DownloadsButton* downloadsButton() const { return m_downloads; }
    // Null while signed out.
    NotificationBell* notificationBell() const { return m_bell; }
    AccountButton* accountButton() const { return m_account; }

    // The state this button follows, once it has been shown in the root view.
    AppState* appState() const { return m_state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Subscribes, once, when first shown inside the window's scope.
    void start();
    void rebuild();
    QCoro::Task<> runMenu();

    QHBoxLayout* m_row = nullptr;
    DownloadsButton* m_downloads = nullptr;
    NotificationBell* m_bell = nullptr;
    QWidget* m_bellGap = nullptr;
    AccountButton* m_account = nullptr;
    AppState* m_state = nullptr;
    bool m_menuOpen = false;
    bool m_menuIsSheet = false;
    QPointer<AccountMenu> m_menu;
    QPointer<Route> m_route;
};

// The bell's action in the top bar: opens the notifications centre and, once
// it is closed and still signed in, refreshes the user (so the unread count
// follows what was read) without waiting; a failure there is ignored.
QCoro::Task<> openNotifications(QWidget* context);

// Sign-out from the menu: closes the menu, signs out (this always ends
// signed out locally), then, while `accountButton` still exists, says so in
// a snack bar.
QCoro::Task<> signOutFromMenu(QWidget* menuContext, QPointer<QWidget> accountButton);

// The snack bar's text after signing out.
extern const QString kSignedOutText;
