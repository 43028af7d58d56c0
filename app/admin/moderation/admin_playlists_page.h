#pragma once
// The playlists under review: a plain paged list of the public playlists,
// each row approving, rejecting or sending back to pending.
#include <QWidget>

class AppState;
class PagedList;

class AdminPlaylistsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kMaxContentWidth = 1000;

    explicit AdminPlaylistsPage(AppState* state, QWidget* parent = nullptr);
    PagedList* list() const { return m_list; }

private:
    PagedList* m_list = nullptr;
};
