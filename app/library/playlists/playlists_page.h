#pragma once
// The playlists screen: three tabs, "کشف" (the public playlists' search),
// "لیست‌های من" (the viewer's own, with "لیست پخش جدید") and
// "دنبال‌شده‌ها" (the followed ones). The last two ask a signed-out viewer
// to sign in, and turn into their grids once a session exists.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "kit/controls/primary_button.h"
#include "library/playlists/playlist_grid.h"

class PageScaffold;
class QStackedWidget;

class PlaylistsPage : public QWidget
{
    Q_OBJECT
public:
    enum TabIndex { discoverTab = 0, mineTab = 1, followedTab = 2 };
    static constexpr qreal kMaxContentWidth = 1240;

    explicit PlaylistsPage(QWidget* parent = nullptr);

    PageScaffold* scaffold() const { return m_scaffold; }
    void showTab(int index);
    int currentTab() const;
    // The view of a tab once built (the search, a grid, or the sign-in prompt).
    QWidget* tabView(int index) const;
    PlaylistGrid* mineGrid() const { return m_mine; }
    PlaylistGrid* followedGrid() const { return m_followed; }
    PrimaryButton* newButton() const { return m_newButton; }

    // "لیست پخش جدید": the form, then the own grid's first page again.
    QCoro::Task<> createPlaylist();

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start();

private:
    void rebuildAccountTabs();
    QWidget* buildTab(int index);
    QWidget* signInPrompt();
    QWidget* mineHeader(std::function<void()> reload);
    void setTabView(int index, QWidget* view);

    PageScaffold* m_scaffold;
    QStackedWidget* m_stack;
    std::optional<bool> m_builtSignedIn;
    bool m_started = false; // tabs are built only once the page has started
    QPointer<PlaylistGrid> m_mine;
    QPointer<PlaylistGrid> m_followed;
    QPointer<PrimaryButton> m_newButton;
};
