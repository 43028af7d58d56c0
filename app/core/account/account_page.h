#pragma once
// The account page: who the user is to the service (profile card), the
// security actions (password, sign-out) and the devices signed in to the
// account, each of which can be ended. Signed out, it shows only a short
// empty state.
#include "core/account/account_session.h"
#include "core/models/current_user.h"
#include "core/base/json.h"
#include "kit/lists/list_tile.h"
#include "kit/lists/record_loader.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>

// The rows of the security panel.
using AccountMenuTile = ListTile;

class ListTile;
class AppState;
class EmptyState;
class FadeSlideIn;
class PageScaffold;
class ProfileCard;
class QStackedWidget;
class SectionHeading;
class SessionTile;
class SessionsGrid;

// The loaded page: one scrolling list of the profile card, the security
// panel and the sessions grid.
class AccountContent : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kSidePadding = 16;
    static constexpr int kTopPadding = 12;
    static constexpr int kBottomPadding = 48;

    // `page` runs the actions; `reload` loads the sessions again.
    AccountContent(QWidget* page, const CurrentUser& user, const QList<AccountSession>& sessions,
                   std::function<void()> reload, QWidget* parent = nullptr);

    void setUser(const CurrentUser& user);
    // Takes a newer sessions answer in place: tiles of sessions still listed
    // stay (rebuilt inside their entrance when the session changed), new ones
    // enter, ended ones go; the scroll position stays.
    void setSessions(const QList<AccountSession>& sessions);

    ProfileCard* profileCard() const { return m_profile; }
    AccountMenuTile* passwordTile() const { return m_passwordTile; }
    AccountMenuTile* signOutTile() const { return m_signOutTile; }
    SectionHeading* sessionsHeading() const { return m_sessionsHeading; }
    QString sessionsSubtitle() const { return m_sessionsSubtitle; }
    SessionsGrid* sessionsGrid() const { return m_grid; }
    QList<SessionTile*> sessionTiles() const { return m_tiles; }

private:
    SessionTile* makeTile(const AccountSession& session);

    QPointer<QWidget> m_page;
    std::function<void()> m_reload;
    QHash<QString, FadeSlideIn*> m_entrances;   // by session id
    QHash<QString, AccountSession> m_shownSessions;
    ProfileCard* m_profile = nullptr;
    AccountMenuTile* m_passwordTile = nullptr;
    AccountMenuTile* m_signOutTile = nullptr;
    SectionHeading* m_sessionsHeading = nullptr;
    QString m_sessionsSubtitle;
    SessionsGrid* m_grid = nullptr;
    QList<SessionTile*> m_tiles;
};

class AccountPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 860;

    explicit AccountPage(QWidget* parent = nullptr);

    PageScaffold* frame() const { return m_frame; }
    bool showsSignedOut() const;
    EmptyState* signedOutState() const { return m_signedOutState; }
    RecordLoader<Json>* sessionsLoader() const { return m_loader; }
    // The content built from the latest sessions answer (null before it).
    AccountContent* content() const;

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start();

private:
    void rebuild();

    AppState* m_state = nullptr;
    PageScaffold* m_frame;
    QStackedWidget* m_body;
    QWidget* m_signedOut;
    EmptyState* m_signedOutState;
    QPointer<RecordLoader<Json>> m_loader;
};
