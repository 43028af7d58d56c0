#pragma once
// A paged grid of playlist cards in its own vertical scroll view: the
// optional header, a skeleton of six tiles while the first page loads, the
// error or empty view while there are no cards, the cards (built as they
// scroll into view, each page of 30 entering with its own stagger), a spinner
// under them while a page loads, and "نمایش بیشتر" while more remain.
// Nearing the end (less than 600 px left) loads the next page. A tap on a
// card opens its playlist; when that page closes the grid loads its first
// page again.
#include "core/base/json.h"
#include "kit/lists/paged_list_state.h"
#include "kit/lists/paged_placeholder.h"

#include <QScrollArea>
#include <functional>

class ActionPill;
class LazyTileGrid;
class PlaylistCard;
class QVBoxLayout;

class PlaylistGrid : public QScrollArea
{
    Q_OBJECT
public:
    using Loader = PagedListState::Loader;
    using HeaderBuilder = std::function<QWidget*(std::function<void()> reload)>;
    // What a tap on a card with a text id does (the default pushes the playlist page).
    using OpenPlaylist = std::function<QCoro::Task<>(QWidget* context, QString playlistId)>;

    static constexpr double kNearEndExtent = 600;
    static constexpr int kSkeletonTiles = 6;
    static constexpr int kStaggerPage = 30;

    using Placeholder = PagedPlaceholder::Kind;

    PlaylistGrid(Loader loader, QString emptyTitle, QString emptyBody, HeaderBuilder header = {},
                 QWidget* parent = nullptr);

    PagedListState* state() const { return m_state; }
    void reload() { m_state->reload(); }
    void setOpenPlaylist(OpenPlaylist open) { m_open = std::move(open); }

    Placeholder placeholder() const { return m_placeholder->kind(); }
    QWidget* placeholderView() const { return m_placeholder->view(); }
    QWidget* header() const { return m_header; }
    LazyTileGrid* tiles() const { return m_tiles; }
    // The card of `index` when it is built.
    PlaylistCard* builtCard(int index) const;
    bool isSpinnerShown() const;
    ActionPill* moreButton() const { return m_more; }
    QString emptyTitle() const { return m_emptyTitle; }
    QString emptyBody() const { return m_emptyBody; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTile(int index, QSizeF size);
    void itemsReset();
    void itemsAppended();
    void refresh();
    void checkNearEnd();
    void openCard(const Json& summary);

    PagedListState* m_state;
    QString m_emptyTitle;
    QString m_emptyBody;
    OpenPlaylist m_open;
    QWidget* m_content;
    QWidget* m_header = nullptr;
    PagedPlaceholder* m_placeholder;
    LazyTileGrid* m_tiles;
    std::vector<qint64> m_arrivedMs;   // when each card's page arrived
    QWidget* m_spinnerBox;
    QWidget* m_moreBox;
    ActionPill* m_more;
    bool m_started = false;
};

// Six placeholder tiles in the cards' grid.
class PlaylistGridSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit PlaylistGridSkeleton(int tiles, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> m_tiles;
};
