/*
 * Shows a paged list of playlists as cards in one scrolling column. PagedListState holds the items
 * and does the loading, and its signals drive the rest: a reset or an append stamps the arrival
 * times and passes the new count to the tile grid, and a change updates the placeholder, the
 * spinner and the button. The tile grid calls buildTile for the cards it needs, which reads the
 * items and stamps by index, so those must be current before the count is set. Loading starts on
 * the first show and goes on by scrolling or by the button.
 */
#include "library/playlists/playlist_grid.h"
#include "core/base/launch.h"
#include "kit/controls/circular_progress.h"
#include "kit/controls/skeleton.h"
#include "kit/layers/fade_scale_route.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/lazy_row_column.h"
#include "kit/motion/animation.h"
#include "kit/motion/fade_slide_in.h"
#include "kit/style/transparent_scroll.h"
#include "kit/tokens/motion_tokens.h"
#include "library/playlists/action_pill.h"
#include "library/playlists/lazy_tile_grid.h"
#include "library/playlists/playlist_card.h"
#include "library/playlists/playlist_page.h"
#include "library/playlists/playlist_rules.h"

#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kSpinnerSize = 22;
constexpr qreal kSpinnerStroke = 2.4;
constexpr int kGap = 16;
constexpr int kPlaceholderGap = 40;
constexpr int kBottomPadding = 60;

// Finishes only when the pushed page closes, which is what lets openCard reload the grid
// afterwards.
QCoro::Task<> pushPlaylistPage(QWidget* context, QString playlistId)
{
    const RouteResult ignored = co_await pushFadeScale(context, new PlaylistPage(playlistId));
    Q_UNUSED(ignored);
}
} // namespace

PlaylistGridSkeleton::PlaylistGridSkeleton(int tiles, QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < tiles; ++i)
        m_tiles << new Skeleton(Skeleton::defaultTint(), Radius::card, this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int PlaylistGridSkeleton::heightForWidth(int width) const
{
    const TileGridLayout l = playlistGridLayout(width);
    // Rounds up to whole rows: 6 tiles in 4 columns give (6 + 3) / 4 = 2 rows with one gap between
    // them. The max below keeps an empty skeleton from counting a negative gap.
    const int rows = (int(m_tiles.size()) + l.columns - 1) / l.columns;
    return int(std::ceil(rows * l.tileHeight + std::max(0, rows - 1) * l.rowGap));
}

QSize PlaylistGridSkeleton::sizeHint() const
{
    return {400, heightForWidth(std::max(400, width()))};
}

void PlaylistGridSkeleton::resizeEvent(QResizeEvent*)
{
    const TileGridLayout l = playlistGridLayout(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // With 4 columns of 238 and gaps of 16 in a width of 1000, tile 5 falls in row 1, column 1 and
    // starts at 254; from right to left that is x = 1000 - 254 - 238 = 508.
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / l.columns;
        const int col = i % l.columns;
        const qreal start = col * (l.tileWidth + l.columnGap);
        const qreal x = rtl ? width() - start - l.tileWidth : start;
        m_tiles[i]->setGeometry(int(x), int(row * (l.tileHeight + l.rowGap)), int(l.tileWidth), int(l.tileHeight));
    }
}

PlaylistGrid::PlaylistGrid(Loader loader, QString emptyTitle, QString emptyBody, HeaderBuilder header, QWidget* parent)
    : QScrollArea(parent), m_state(new PagedListState(std::move(loader), this)), m_emptyTitle(std::move(emptyTitle)),
      m_emptyBody(std::move(emptyBody)), m_open(pushPlaylistPage)
{
    setObjectName(QStringLiteral("PlaylistGrid"));
    makeScrollViewTransparent(this);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, kBottomPadding);
    column->setSpacing(0);
    if (header) {
        // The header may keep this callback, so it holds the state weakly. The builder may also
        // return null, and then the gap is left out too.
        m_header = header([state = QPointer<PagedListState>(m_state)] {
            if (state)
                state->reload();
        });
        if (m_header) {
            column->addWidget(m_header);
            column->addSpacing(kGap);
        }
    }
    PagedPlaceholder::Views views;
    views.skeleton = [](QWidget* parent) { return new PlaylistGridSkeleton(kSkeletonTiles, parent); };
    views.empty = [this](QWidget* parent) {
        return new EmptyState(Icon("video_library_rounded"), m_emptyTitle, m_emptyBody, std::nullopt, {}, parent);
    };
    views.retry = [state = QPointer<PagedListState>(m_state)] {
        if (state)
            state->reload();
    };
    views.errorGap = kPlaceholderGap;
    views.emptyGap = kPlaceholderGap;
    m_placeholder = new PagedPlaceholder(std::move(views), m_content);
    column->addWidget(m_placeholder);

    m_tiles = new LazyTileGrid(this, playlistGridLayout,
                               [this](int index, QSizeF size) { return buildTile(index, size); }, m_content);
    column->addWidget(m_tiles);

    m_spinnerBox = new QWidget(m_content);
    auto* spinnerRow = new QHBoxLayout(m_spinnerBox);
    spinnerRow->setContentsMargins(0, 20, 0, 20);
    spinnerRow->addWidget(new CircularProgress(Palette::brandRed, kSpinnerStroke, kSpinnerSize, m_spinnerBox), 0,
                          Qt::AlignCenter);
    column->addWidget(m_spinnerBox);

    m_moreBox = new QWidget(m_content);
    auto* moreRow = new QHBoxLayout(m_moreBox);
    moreRow->setContentsMargins(0, 20, 0, 0);
    QPointer<PagedListState> state(m_state);
    m_more = new ActionPill(Icon("expand_more_rounded"), QStringLiteral("نمایش بیشتر"), [state] {
        if (state)
            state->loadMore();
    });
    m_more->setObjectName(QStringLiteral("MoreButton"));
    moreRow->addWidget(m_more, 0, Qt::AlignCenter);
    column->addWidget(m_moreBox);
    // Takes up the spare height, so that short content stays at the top of the view.
    column->addStretch(1);
    setTransparentScrollContent(this, m_content);

    connect(m_state, &PagedListState::itemsReset, this, &PlaylistGrid::itemsReset);
    connect(m_state, &PagedListState::itemsAppended, this, &PlaylistGrid::itemsAppended);
    connect(m_state, &PagedListState::changed, this, &PlaylistGrid::refresh);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PlaylistGrid::checkNearEnd);
    // Sets the first visibility by hand, since no signal has come yet; the placeholder, the
    // spinner and the button must all exist by now.
    refresh();
}

void PlaylistGrid::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // The first page loads when the grid is first shown (inside its page, whose state it asks).
    if (!m_started) {
        // Later shows keep the cards already loaded.
        m_started = true;
        m_state->reload();
    }
}

PlaylistCard* PlaylistGrid::builtCard(int index) const
{
    QWidget* tile = m_tiles->builtTile(index);
    // Tiles are wrapped for their entrance, so the card is one level down; a null tile gives null
    // through both casts.
    if (auto* entrance = qobject_cast<FadeSlideIn*>(tile))
        return qobject_cast<PlaylistCard*>(entrance->child());
    return qobject_cast<PlaylistCard*>(tile);
}

bool PlaylistGrid::isSpinnerShown() const
{
    // Asks for the spinner's own flag, which is right even while the grid itself is not on screen;
    // isVisible() would be false then.
    return !m_spinnerBox->isHidden();
}

QWidget* PlaylistGrid::buildTile(int index, QSizeF)
{
    const auto& items = m_state->items();
    if (index < 0 || size_t(index) >= items.size())
        return nullptr;
    const Json summary = items[size_t(index)];
    QPointer<PlaylistGrid> self(this);
    // The card keeps its own copy of the summary, because the items can be replaced while it
    // lives.
    auto* card = new PlaylistCard(summary, [self, summary] {
        if (self)
            self->openCard(summary);
    });
    // A card whose page has just arrived enters with the page's stagger;
    // one built later (scrolled to) just appears.
    const int inPage = index % kStaggerPage;
    const qint64 arrived = size_t(index) < m_arrivedMs.size() ? m_arrivedMs[size_t(index)] : 0;
    // Card 35 is number 5 of its page (35 % 30). It animates only while its own delay plus the
    // entrance time has not yet run out since the page arrived.
    const bool entering = AnimationDriver::instance().nowMs() - arrived <= Motion::staggerDelayMs(inPage) + Motion::entranceMs;
    return entering ? staggeredFadeIn(inPage, card)
                    : new FadeSlideIn(card, 0, Motion::riseOffset, Motion::entranceMs, false);
}

void PlaylistGrid::openCard(const Json& summary)
{
    const Json id = summary.is_object() ? summary.value("id", Json()) : Json();
    if (!id.is_string() || !m_open)
        return;
    QPointer<PlaylistGrid> self(this);
    OpenPlaylist open = m_open;
    // Everything is passed as parameters, not captures: parameters are copied into the coroutine's
    // frame, while captures would die with the lambda at the end of this statement, long before
    // the opened page closes.
    launchDetached([](QPointer<PlaylistGrid> self, OpenPlaylist open, QString id) -> QCoro::Task<> {
        co_await open(self, id);
        if (self)
            self->reload();
    }(self, open, QString::fromStdString(id.get<std::string>())), "Open a playlist");
}

void PlaylistGrid::itemsReset()
{
    const qint64 now = AnimationDriver::instance().nowMs();
    m_arrivedMs.assign(m_state->items().size(), now);
    // Going through 0 drops the old count first; replacing 30 items by 30 others would otherwise
    // be no change of count.
    m_tiles->setCount(0);
    m_tiles->setCount(int(m_state->items().size()));
}

void PlaylistGrid::itemsAppended()
{
    const qint64 now = AnimationDriver::instance().nowMs();
    // Only the new entries get this time: going from 30 to 60, the first 30 keep theirs, so an old
    // card built again on scrolling back does not enter anew.
    m_arrivedMs.resize(m_state->items().size(), now);
    m_tiles->setCount(int(m_state->items().size()));
}

void PlaylistGrid::refresh()
{
    const bool loading = m_state->isLoading();
    const bool empty = m_state->items().empty();
    m_placeholder->follow(*m_state);
    // With no cards yet the placeholder stands for the loading, so the spinner is for later pages
    // and reloads; the button gives way while a load runs.
    m_spinnerBox->setVisible(loading && !empty);
    m_moreBox->setVisible(m_state->hasMore() && !loading);
}

void PlaylistGrid::checkNearEnd()
{
    // Scrolling calls this at every step, so a load already under way must not be asked for again.
    if (!m_state->hasMore() || m_state->isLoading())
        return;
    const QScrollBar* bar = verticalScrollBar();
    // The bar's maximum already leaves out the visible part, so the difference is what remains
    // below: at 1450 of 2000 it is 550 and the next page loads, at 1400 it is 600 and does not.
    const double extentAfter = std::max(0, bar->maximum() - bar->value());
    if (extentAfter < kNearEndExtent)
        m_state->loadMore();
}
