/*
 * Builds the whole scroll content once, in the constructor, from a playlist that is already
 * loaded. The items are copied into m_items, and the grid's builder reads them by index later, as
 * rows come near the view. Changes are not applied in place: the header and the remove callbacks
 * receive the reload function they are to use after a write.
 */
#include "library/playlists/playlist_body.h"
#include "core/base/launch.h"
#include "kit/controls/section_heading.h"
#include "kit/lists/empty_state.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/style/transparent_scroll.h"
#include "library/playlists/lazy_tile_grid.h"
#include "library/playlists/playlist_actions.h"
#include "library/playlists/playlist_header.h"
#include "library/playlists/playlist_item_tile.h"
#include "library/playlists/playlist_rules.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kHeaderRise = 16;
constexpr int kHeaderMs = 600;
constexpr int kGap = 24;
constexpr int kBottom = 60;
} // namespace

PlaylistBody::PlaylistBody(QString playlistId, Json playlist, bool owned, std::function<void()> reload, QWidget* parent)
    : QScrollArea(parent), m_id(std::move(playlistId)), m_items(playlistItems(playlist)), m_owned(owned)
{
    setObjectName(QStringLiteral("PlaylistBody"));
    makeScrollViewTransparent(this);
    // The content follows the viewport's width, which is how the grid gets the width for its
    // column rule.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, kBottom);
    column->setSpacing(kGap);
    m_header = new PlaylistHeader(m_id, playlist, owned, reload);
    column->addWidget(new FadeSlideIn(m_header, 0, kHeaderRise, kHeaderMs));
    // An empty playlist gets no count at all rather than a zero.
    m_subtitle = m_items.empty() ? QString() : playlistTitleCount(int(m_items.size()));
    column->addWidget(new SectionHeading(QStringLiteral("عنوان‌های این لیست"), m_subtitle, Icon("movie_rounded")));
    if (m_items.empty()) {
        m_empty = new EmptyState(Icon("playlist_add_rounded"), QStringLiteral("هنوز عنوانی در این لیست نیست."), QString());
        column->addWidget(m_empty);
    } else {
        // Settled once for the whole playlist, since the tiles share one height: a single note
        // makes room for notes under each of them.
        const bool notes = playlistHasNotes(playlist);
        QPointer<PlaylistBody> self(this);
        m_grid = new LazyTileGrid(
            this, [notes](qreal width) { return playlistItemsLayout(width, notes); },
            [self, reload](int index, QSizeF size) -> QWidget* {
                // The builder runs after the constructor, so it tests both the body and the index.
                // A null result becomes a blank tile in the grid.
                if (!self || index < 0 || size_t(index) >= self->m_items.size())
                    return nullptr;
                const Json& item = self->m_items[size_t(index)];
                // Stays empty for viewers who do not own the playlist, so their tiles get no
                // remove action.
                std::function<void()> remove;
                if (self->m_owned) {
                    // Copied out now, so the callback needs neither the item nor its index when it
                    // is used.
                    const QString titleId = playlistText(item, "title_id");
                    remove = [self, titleId, reload] {
                        // The task runs detached and may outlast the tile that started it;
                        // removePlaylistTitle takes its arguments by value for that reason.
                        if (self)
                            launchDetached(removePlaylistTitle(self, self->m_id, titleId, reload), "Remove a title");
                    };
                }
                return staggeredFadeIn(index, new PlaylistItemTile(item, index, size.width(), remove));
            });
        // Must equal the size of m_items, because the builder uses the tile index directly on that
        // list.
        m_grid->setCount(int(m_items.size()));
        column->addWidget(m_grid);
    }
    // Takes up spare height, so short content stays at the top.
    column->addStretch(1);
    setTransparentScrollContent(this, content);
}
