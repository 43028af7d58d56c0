#pragma once
// The loaded playlist in one vertical scroll view: the header (entering with
// a fade and a rise), the heading "عنوان‌های این لیست" with the count, and
// the titles as a grid built as it scrolls into view, or the empty view.
#include "core/base/json.h"

#include <QScrollArea>
#include <functional>

class LazyTileGrid;
class PlaylistHeader;

class PlaylistBody : public QScrollArea
{
    Q_OBJECT
public:
    PlaylistBody(QString playlistId, Json playlist, bool owned, std::function<void()> reload, QWidget* parent = nullptr);

    PlaylistHeader* header() const { return m_header; }
    LazyTileGrid* itemsGrid() const { return m_grid; }
    QWidget* emptyView() const { return m_empty; }
    QString headingSubtitle() const { return m_subtitle; }
    bool isOwned() const { return m_owned; }

private:
    QString m_id;
    std::vector<Json> m_items;
    bool m_owned;
    QString m_subtitle;
    PlaylistHeader* m_header;
    LazyTileGrid* m_grid = nullptr;
    QWidget* m_empty = nullptr;
};
