/*
 * Loads one playlist and keeps the page's view in step with the loader. PlaylistPageLoader emits
 * changed() when a load starts and when its newest answer is in; PlaylistPage::refresh then
 * compares the wanted kind of view with the last one and hands CrossFadeStack a new view if
 * needed. Account changes lead to the same refresh, since ownership decides which controls the
 * body gets. The stack and its progress line sit in one frame that moves between scaffolds when
 * the backdrop changes.
 */
#include "library/playlists/playlist_page.h"
#include "core/base/api_error.h"
#include "core/base/launch.h"
#include "core/chrome/tab.h"
#include "core/chrome/title_top_bar.h"
#include "core/models/current_user.h"
#include "core/service/api_client_scope.h"
#include "core/service/playlists_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/controls/linear_progress.h"
#include "kit/lists/empty_state.h"
#include "kit/lists/pointer_hold.h"
#include "kit/lists/skeleton_list.h"
#include "kit/media/page_scaffold.h"
#include "kit/motion/animation.h"
#include "kit/style/reading_order.h"
#include "kit/tokens/motion_tokens.h"
#include "library/playlists/playlist_body.h"
#include "library/playlists/playlist_rules.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
constexpr int kSkeletonBlocks = 4;
constexpr int kSkeletonHeight = 120;
constexpr int kProgressHeight = 2;
} // namespace

// ---- loader -------------------------------------------------------------------

PlaylistPageLoader::PlaylistPageLoader(QString playlistId, QObject* parent) : QObject(parent), m_id(std::move(playlistId))
{
}

void PlaylistPageLoader::reload()
{
    launchDetached(load(), "Load a playlist");
}

// Runs up to the request, waits, then stores the answer if no newer load has begun. Failures are
// turned into a message here and do not leave as exceptions.
QCoro::Task<> PlaylistPageLoader::load()
{
    QPointer<PlaylistPageLoader> self(this);
    auto* page = qobject_cast<QWidget*>(parent());
    QPointer<ApiClient> client(page ? apiClientOf(page) : nullptr);
    // Numbers this load. With loads 1 and 2 under way, the answer to 1 finds m_generation at 2 and
    // is dropped, whichever arrives first.
    const int generation = ++m_generation;
    m_loading = true;
    // Clearing the error before the signal lets the page leave its error view as soon as a retry
    // starts.
    m_error.reset();
    Q_EMIT changed();
    std::optional<Json> playlist;
    std::optional<QString> failure;
    try {
        // The throw lands in the general handler below, so a page without a client shows the
        // general error text.
        if (!client)
            throw std::runtime_error("The playlist page has no service client");
        playlist = co_await PlaylistsApi(*client).send(PlaylistRequests::detail(m_id));
    } catch (const ApiError& e) {
        failure = e.message();
    } catch (...) {
        failure = QStringLiteral("خطای غیرمنتظره‌ای رخ داد.");
    }
    // The loader may be deleted during the wait, so self is tested before m_generation is read. A
    // stale load changes nothing, not even m_loading, which belongs to the newer one.
    if (!self || generation != m_generation)
        co_return;
    // A failure leaves the earlier playlist in place. An answer that is not an object is stored as
    // an empty one, so a held playlist is an object in every case.
    if (failure)
        m_error = failure;
    else
        m_playlist = playlist->is_object() ? *playlist : Json::object();
    m_loading = false;
    Q_EMIT changed();
}

// ---- cross-fade -----------------------------------------------------------------

namespace {
// Draws the old view's snapshot over the new view, fading as the clock runs. The picture and the
// clock belong to the stack, its parent, and are only borrowed.
class OutgoingPicture : public QWidget
{
public:
    OutgoingPicture(const QPixmap* picture, AnimationClock* clock, QWidget* parent)
        : QWidget(parent), m_picture(picture), m_clock(clock)
    {
        // Clicks pass through the picture to the new view beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture->isNull())
            return;
        QPainter p(this);
        p.setOpacity(1 - Motion::emphasizedAccelerate().valueForProgress(m_clock->value()));
        p.drawPixmap(0, 0, *m_picture);
    }

private:
    const QPixmap* m_picture;
    AnimationClock* m_clock;
};
} // namespace

CrossFadeStack::CrossFadeStack(QWidget* parent) : QWidget(parent), m_clock(new AnimationClock(this, kFadeMs))
{
    m_outgoing = new OutgoingPicture(&m_oldPicture, m_clock, this);
    m_outgoing->hide();
    // Each tick sets the new view's opacity and repaints the picture. A view set without a fade
    // while the clock still runs has no opacity effect, so the ticks leave its opacity alone.
    connect(m_clock, &AnimationClock::valueChanged, this, [this](qreal t) {
        if (m_view) {
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_view->graphicsEffect()))
                effect->setOpacity(Motion::standardCurve().valueForProgress(t));
        }
        m_outgoing->update();
        // At the end the snapshot's memory is released and the effect removed, which also deletes
        // it, so the view paints directly again.
        if (t >= 1) {
            m_outgoing->hide();
            m_oldPicture = QPixmap();
            if (m_view)
                m_view->setGraphicsEffect(nullptr);
        }
    });
}

bool CrossFadeStack::isFading() const
{
    return m_clock->isRunning();
}

// Takes ownership of the view, which must not be null, and schedules the old one for deletion.
void CrossFadeStack::setView(QWidget* view, bool fade)
{
    QWidget* old = m_view;
    if (old) {
        // The snapshot has to be taken before the old view is hidden. A stack or view that is not
        // visible is not grabbed.
        if (fade && isVisible() && old->isVisible())
            m_oldPicture = old->grab();
        old->hide();
        // Deletion waits for the event loop because the call may come from the old view itself, as
        // when its retry button starts a reload that replaces it.
        old->deleteLater();
    }
    m_view = view;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    if (fade && !m_oldPicture.isNull()) {
        auto* effect = new QGraphicsOpacityEffect(view);
        // The new view starts fully transparent, so it does not flash before the first tick.
        effect->setOpacity(0);
        view->setGraphicsEffect(effect);
        m_outgoing->setGeometry(rect());
        m_outgoing->show();
        m_outgoing->raise();
        // The clock may stand at 1 after an earlier fade, so it is put back to the start first.
        m_clock->setValue(0);
        m_clock->forward();
    } else {
        m_oldPicture = QPixmap();
        m_outgoing->hide();
    }
    // The new view and the raised picture would otherwise cover the top line.
    placeTopLine();
}

// Makes the line a child of the stack but does not show it; its visibility stays with the caller.
void CrossFadeStack::setTopLine(QWidget* line, int height)
{
    m_topLine = line;
    m_topLineHeight = height;
    line->setParent(this);
    placeTopLine();
}

void CrossFadeStack::placeTopLine()
{
    if (!m_topLine)
        return;
    m_topLine->setGeometry(0, 0, width(), m_topLineHeight);
    m_topLine->raise();
}

// The stack has no layout, so the view, the picture and the line are each resized here.
void CrossFadeStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
    m_outgoing->setGeometry(rect());
    placeTopLine();
}

// ---- page ---------------------------------------------------------------------------

PlaylistPage::PlaylistPage(QString playlistId, QWidget* parent)
    : QWidget(parent), m_loader(new PlaylistPageLoader(std::move(playlistId), this))
{
    setObjectName(QStringLiteral("PlaylistPage"));
    m_scroll = new ScrollController(this);
    m_frame = new QWidget;
    auto* stackBox = new QVBoxLayout(m_frame);
    stackBox->setContentsMargins(0, 0, 0, 0);
    stackBox->setSpacing(0);
    m_stack = new CrossFadeStack;
    stackBox->addWidget(m_stack);
    m_progress = new LinearProgress(kProgressHeight, Palette::brandRed);
    m_progress->hide();
    m_stack->setTopLine(m_progress, kProgressHeight);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Needs the scroll controller, the frame and the page's layout, all made above.
    buildScaffold(QString());
    m_stack->setView(new SkeletonList(kSkeletonBlocks, kSkeletonHeight), false);
    m_hold = new PointerHold(m_stack, PointerHold::Clicks::ignore);
    connect(m_loader, &PlaylistPageLoader::changed, this, &PlaylistPage::refresh);
    startInScope(this, [this](AppState&) { start(); });
}

void PlaylistPage::buildScaffold(const QString& backdrop)
{
    m_backdrop = backdrop;
    // The frame is a child of the old scaffold and would be deleted with it, so it is detached
    // first. This keeps the current view, a running fade and the progress line across the swap.
    PageScaffold* old = m_scaffold;
    if (old)
        m_frame->setParent(nullptr);   // the new frame takes it over
    PageScaffoldSpec spec;
    spec.topBar = new TitleTopBar(m_scroll);
    spec.title = QStringLiteral("لیست پخش");
    spec.body = m_frame;
    spec.backdropImageUrl = backdrop;
    spec.maxContentWidth = kMaxContentWidth;
    spec.bodySideMargins = true;
    m_scaffold = new PageScaffold(std::move(spec));
    layout()->addWidget(m_scaffold);
    if (old) {
        layout()->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

void PlaylistPage::start()
{
    QPointer<PlaylistPage> self(this);
    // An account change needs no request: refresh works out ownership again from the playlist
    // already held.
    watchAppState(this, StateArea::account, [self] {
        if (self)
            self->refresh();
    });
    m_loader->reload();
}

QWidget* PlaylistPage::shownView() const
{
    return m_stack->view();
}

PlaylistBody* PlaylistPage::body() const
{
    // Null while a skeleton or an error view is in the stack.
    return qobject_cast<PlaylistBody*>(m_stack->view());
}

bool PlaylistPage::isProgressShown() const
{
    // Tests the line's own hidden flag; isVisible() would also be false whenever the page itself
    // is not on screen.
    return !m_progress->isHidden();
}

// Chooses the wanted view and replaces the current one if its kind or content has changed. m_shown
// holds the previous kind until the end, and the comparisons rely on that.
void PlaylistPage::refresh()
{
    const AppState* state = appStateOf(this);
    const std::optional<QString> userId =
        state && state->session().currentUser() ? std::optional<QString>(state->session().currentUser()->userId()) : std::nullopt;
    const std::optional<Json>& playlist = m_loader->playlist();
    m_owned = playlist && isPlaylistOwner(*playlist, userId);
    // An error comes before a held playlist, so a failed reload replaces the body with the error
    // view.
    Shown next = m_loader->error() ? Shown::error : !playlist ? Shown::skeleton : Shown::body;
    if (next == Shown::error && m_shown != Shown::error) {
        QPointer<PlaylistPageLoader> loader(m_loader);
        m_stack->setView(new EmptyState(Icon("cloud_off_rounded"), QStringLiteral("بارگذاری نشد"),
                                        m_loader->error().value_or(QString()), QStringLiteral("تلاش دوباره"),
                                        [loader] {
                                            if (loader)
                                                loader->reload();
                                        }),
                         true);
    } else if (next == Shown::skeleton && m_shown != Shown::skeleton) {
        m_stack->setView(new SkeletonList(kSkeletonBlocks, kSkeletonHeight), true);
    } else if (next == Shown::body
               && (m_shown != Shown::body || m_builtGeneration != m_loader->generation() || m_builtOwned != m_owned)
               && !m_loader->isLoading()) {
        // Reached when the kind, the load or the ownership has changed and no load is running.
        // After a body built from load 1, starting load 2 raises the generation, yet the old body
        // stays until the answer is in. Scroll position and focus must be read now, before setView
        // hides that body.
        const int scrolled = body() ? body()->verticalScrollBar()->value() : 0;
        // A write reloads the page: the keyboard stays on the control it was on.
        const std::optional<int> focusStop = body() ? focusedTabStop(body()) : std::nullopt;
        QPointer<PlaylistPageLoader> loader(m_loader);
        auto* view = new PlaylistBody(m_loader->playlistId(), *playlist, m_owned, [loader] {
            if (loader)
                loader->reload();
        });
        // One body replaces another at once; the fade is for a change of kind.
        const bool fade = m_shown != Shown::body;
        // Titles that left would move the ones below them up under a resting pointer.
        const size_t items = playlistItems(*playlist).size();
        // Going from 12 titles to 11 holds clicks, while an equal or larger count does not.
        if (m_shown == Shown::body && items < m_builtItems)
            m_hold->hold();
        m_builtItems = items;
        m_stack->setView(view, fade);
        // Set after setView has given the body its size, since a scroll bar clamps the value to
        // its range.
        view->verticalScrollBar()->setValue(scrolled);
        // The controller outlives the bodies and has to be tied to each new one.
        m_scroll->attach(view);
        m_builtGeneration = m_loader->generation();
        m_builtOwned = m_owned;
        const QStringList covers = playlistCovers(*playlist);
        const QString backdrop = covers.isEmpty() ? QString() : covers.first();
        // Most reloads keep the same first cover, and then the scaffold stays. No covers gives an
        // empty backdrop, equal to the one the page starts with.
        if (backdrop != m_backdrop)
            buildScaffold(backdrop);
        // Queued so that the focus moves after the current event is done. The view is the context
        // object, so the call is dropped if the view is deleted first.
        if (focusStop)
            QMetaObject::invokeMethod(
                view, [view, stop = *focusStop] { focusTabStopAt(view, stop); }, Qt::QueuedConnection);
    }
    // m_shown is still the previous kind, so an error view made above is not built twice. An
    // unchanged message keeps its view; a different one is swapped in without a fade.
    if (next == Shown::error && m_shown == Shown::error)
        if (auto* empty = qobject_cast<EmptyState*>(m_stack->view()); empty && empty->body() != m_loader->error())
            m_stack->setView(new EmptyState(Icon("cloud_off_rounded"), QStringLiteral("بارگذاری نشد"),
                                            m_loader->error().value_or(QString()), QStringLiteral("تلاش دوباره"),
                                            [loader = QPointer<PlaylistPageLoader>(m_loader)] {
                                                if (loader)
                                                    loader->reload();
                                            }),
                             false);
    m_shown = next;
    // During the first load the skeleton already shows the wait, so the line is kept for loads
    // with a playlist held.
    m_progress->setVisible(next == Shown::body && m_loader->isLoading());
}
