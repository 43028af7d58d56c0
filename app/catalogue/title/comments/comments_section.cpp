/*
 * Loads a title's comments, groups them into threads and keeps the widgets on screen in step with
 * them. Callbacks and finished requests change m_state and then call rebuild(), which shows the
 * status parts first and the thread rows second. Cards and entries wait by key in m_cardsById and
 * m_entriesById, so a later pass takes them back rather than building new ones. The constructor
 * makes the fixed parts; start() adds the thread column once the surrounding page and app state
 * can be found. Coroutines check a QPointer to the section and m_generation after waiting, so late
 * answers are dropped.
 */
#include "catalogue/title/comments/comments_section.h"
#include "core/service/api_client_scope.h"
#include "kit/controls/accent_heading.h"
#include "catalogue/title/comments/comment_composer.h"
#include "catalogue/title/comments/comment_entry.h"
#include "catalogue/title/comments/comment_item.h"
#include "catalogue/title/comments/comment_thread_card.h"
#include "catalogue/title/comments/comments_placeholders.h"
#include "catalogue/title/comments/spoiler_cover.h"
#include "core/base/digits.h"
#include "core/base/launch.h"
#include "core/chrome/report_dialog.h"
#include "core/chrome/require_sign_in.h"
#include "core/service/comments_api.h"
#include "core/state/app_state.h"
#include "core/state/app_state_scope.h"
#include "core/state/session_store.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/linear_progress.h"
#include "kit/controls/notice_box.h"
#include "kit/layers/dialog_route.h"
#include "kit/lists/lazy_row_column.h"
#include "kit/layers/snack_bar.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

namespace {
constexpr int kCardGap = 12;
// loadComments() takes a page shorter than this as the last one, and heldPages() divides by it, so
// it has to agree with the number of comments the service puts on a page.
constexpr int kPageSize = 20;
// The height of the view that a section outside a scrolling page reckons with.
constexpr int kEveryThread = 1 << 22;

// Takes a view off the screen now and deletes it once the event that is
// being handled (possibly one of its own) has ended.
void retire(QWidget* view)
{
    // Callers pass QPointers that may already be empty, so null is accepted.
    if (!view)
        return;
    view->hide();
    // Without a parent the view is out of its layout and no longer turns up in findChildren(),
    // which items() relies on, even though the object lives on until the event loop deletes it.
    view->setParent(nullptr);
    view->deleteLater();
}

// The tinted background behind the count. Half the height as radius gives it round ends at any
// text size.
class CountPill : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        fillRounded(p, QRectF(rect()), height() / 2.0, withAlpha(Palette::brandRed, 0.16));
    }
};
} // namespace

const QString CommentsSection::kHeading = QStringLiteral("نظر‌ها");
const QString CommentsSection::kMoreText = QStringLiteral("نظر‌های بیشتر");

CommentsSection::CommentsSection(const QString& titleId, QWidget* parent)
    : QWidget(parent)
    , m_titleId(titleId)
{
    setObjectName(QStringLiteral("CommentsSection"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    // The body takes the width up to kMaxWidth; past that the stretch beside it takes the rest, so
    // the column stays at the leading edge instead of being centred.
    body->setMaximumWidth(kMaxWidth);
    outer->addWidget(body, 1);
    outer->addStretch(0);
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(new AccentHeading(kHeading, body));
    m_countPill = new CountPill(body);
    auto* pillRow = new QHBoxLayout(m_countPill);
    pillRow->setContentsMargins(10, 2, 10, 2);
    m_count = new TextView(QString(), textStyle(13, 700), m_countPill);
    m_count->setMaxLines(1);
    pillRow->addWidget(m_count);
    heading->addWidget(m_countPill, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    m_column->addLayout(heading);
    m_column->addSpacing(16);

    m_composerSlot = new QWidget(body);
    auto* composer = new QVBoxLayout(m_composerSlot);
    composer->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_composerSlot);
    m_column->addSpacing(12);

    m_errorSlot = new QWidget(body);
    auto* error = new QVBoxLayout(m_errorSlot);
    // The gap of 12 belongs to the slot, not to the column, so it goes away together with the
    // banner when showStatus() hides the slot.
    error->setContentsMargins(0, 0, 0, 12);
    m_errorBanner = new ErrorBanner(QString(), m_errorSlot);
    error->addWidget(m_errorBanner);
    m_column->addWidget(m_errorSlot);

    // The slot keeps its 2 px whether or not the bar is visible, so the threads below don't jump
    // when a load starts or ends.
    auto* progressSlot = new QWidget(body);
    progressSlot->setFixedHeight(2);
    auto* progress = new QVBoxLayout(progressSlot);
    progress->setContentsMargins(0, 0, 0, 0);
    m_progress = new LinearProgress(2, Palette::brandRed, progressSlot);
    progress->addWidget(m_progress);
    m_column->addWidget(progressSlot);
    m_column->addSpacing(6);

    m_skeleton = new CommentsSkeleton(body);
    m_column->addWidget(m_skeleton);
    m_empty = new CommentsEmptyState(body);
    m_column->addWidget(m_empty);
    // Holds the place of the threads between the empty state and the chip. The column itself comes
    // later, in placeThreads(), because it needs to know the scroll area around the section.
    m_threadSlot = new QVBoxLayout;
    m_threadSlot->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_threadSlot);

    QPointer<CommentsSection> self(this);
    m_more = new ChipButton(Icon("expand_more"), kMoreText, [self] {
        if (self)
            launchDetached(self->loadComments(true), "More comments");
    }, body);
    auto* moreRow = new QHBoxLayout;
    moreRow->setContentsMargins(0, kCardGap, 0, 0);
    moreRow->addStretch(1);
    moreRow->addWidget(m_more);
    moreRow->addStretch(1);
    m_column->addLayout(moreRow);

    // No thread column exists yet, so rebuild() only sets the status parts and works out
    // m_threadList. As m_state.loading starts out true, the skeleton is what shows first.
    rebuildComposer();
    rebuild();
    // Queued, so the first load begins from the event loop after the constructor has returned. The
    // QPointer covers a section that is deleted before that turn comes.
    if (!m_titleId.isEmpty())
        QMetaObject::invokeMethod(this, [self] {
            if (self)
                launchDetached(self->loadComments(false), "Comments");
        }, Qt::QueuedConnection);
    startInScope(this, [this](AppState&) { start(); });
}

void CommentsSection::start()
{
    // Placed before the subscription, so a change of account already finds the column there to
    // refresh.
    placeThreads();
    QPointer<CommentsSection> self(this);
    watchAppState(this, StateArea::account, [self] {
        if (!self)
            return;
        // Signing in or out changes what the service shows of the comments
        // (the viewer's own pending ones, their reactions): they load again.
        const std::optional<bool> was = self->m_signedIn;
        // The old value is read into `was` beforehand because this call overwrites m_signedIn.
        // Comparing the two keeps other account changes, which leave the viewer signed in or out
        // as before, from reloading the comments.
        self->rebuildComposer();
        // An open reply composer stays (the sign-in may have been for it).
        if (was && self->m_signedIn != was && !self->m_titleId.isEmpty())
            launchDetached(self->loadComments(false, self->heldPages()), "Reload comments");
    });
    // The constructor's call may have found no app state and so put up the sign-in prompt; this
    // one corrects the slot now that the state can be reached.
    rebuildComposer();
}

// Puts either the composer or the sign-in prompt into the slot. A missing app state counts as
// signed out. When the answer is the same as last time and a view is there, nothing is touched, so
// a half-written comment survives unrelated account changes.
void CommentsSection::rebuildComposer()
{
    const AppState* state = appStateOf(this);
    const bool signedIn = state && state->session().isSignedIn();
    if (m_signedIn == signedIn && (m_composer || m_prompt))
        return;
    m_signedIn = signedIn;
    // The slot above the view (the viewer reads the comments below it)
    // changes its height with what it holds: the view follows.
    bool aboveView = false;
    if (m_pageArea && m_composerSlot->isVisible()) {
        const QPoint bottom = m_composerSlot->mapTo(m_pageArea->viewport(), QPoint(0, m_composerSlot->height()));
        // Only a slot entirely above the viewport counts. With its top at -300 and a height of 120
        // the bottom is at -180, and the view follows; with its top at -50 the bottom is at 70,
        // part of it is still seen, and the scroll position is left alone.
        aboveView = bottom.y() <= 0;
    }
    // Measured before the old view is retired, since the difference to this height is what the
    // page later scrolls by.
    const int before = m_composerSlot->height();
    retire(m_composer);
    retire(m_prompt);
    if (signedIn) {
        QPointer<CommentsSection> self(this);
        CommentSubmit submit = [self](QString text, bool spoiler) -> QCoro::Task<std::optional<QString>> {
            if (!self)
                co_return std::nullopt;
            std::optional<QString> message = co_await self->postComment(text, spoiler, QString());
            co_return message;
        };
        m_composer = new CommentComposer(submit, [self] {
            if (self)
                launchDetached(self->reloadComments(), "Reload comments");
        }, std::nullopt, {}, false, m_composerSlot);
        m_composerSlot->layout()->addWidget(m_composer);
    } else {
        m_prompt = new CommentSignInPrompt(m_composerSlot);
        m_composerSlot->layout()->addWidget(m_prompt);
    }
    if (aboveView) {
        // Once the page has laid the slot out again (a few turns of the loop).
        QPointer<CommentsSection> self(this);
        auto follow = std::make_shared<std::function<void(int)>>();
        *follow = [self, before, follow](int turns) {
            if (!self)
                return;
            // The layout may not have run yet, so an unchanged height means trying again on the
            // next turn. Starting from 4 that makes at most five checks (4, 3, 2, 1, 0); the first
            // difference found ends it, and so does running out of turns when both views are
            // equally tall.
            const int delta = self->m_composerSlot->height() - before;
            if (delta != 0)
                self->keepPlaceForChangeAbove(delta);
            else if (turns > 0)
                QMetaObject::invokeMethod(self, [follow, turns] { (*follow)(turns - 1); }, Qt::QueuedConnection);
        };
        QMetaObject::invokeMethod(this, [follow] { (*follow)(4); }, Qt::QueuedConnection);
    }
}

void CommentsSection::keepPlaceForChangeAbove(int delta)
{
    if (!m_pageArea || delta == 0)
        return;
    QScrollBar* bar = m_pageArea->verticalScrollBar();
    // With the bar at 900 of at most 950 and a delta of 80, the wanted 980 would be clamped to 950
    // if set now, so it waits until the range reaches 980. Shrinking needs no extra room and is
    // applied at once.
    const int wanted = bar->value() + delta;
    if (delta < 0 || wanted <= bar->maximum()) {
        bar->setValue(wanted);
        return;
    }
    // Growing: once the range has room for it.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(bar, &QScrollBar::rangeChanged, this, [bar, wanted, once] {
        if (wanted > bar->maximum())
            return;
        // Disconnected before the value is set, so later range changes don't pull the viewer back
        // to this position.
        QObject::disconnect(*once);
        bar->setValue(wanted);
    });
}

// Finds the scroll area the section lives in and creates the lazy column on it. It works once:
// with m_threads set, further calls return. The parent chain must be complete by then, which is
// why start() calls it and the constructor doesn't.
void CommentsSection::placeThreads()
{
    if (m_threads)
        return;
    QScrollArea* area = nullptr;
    // The nearest scroll area wins, and only if the section sits inside its content widget; an
    // area that merely has the section among its other children doesn't scroll it.
    for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget() && scroll->widget()->isAncestorOf(this))
            area = scroll;
    m_pageArea = area;
    if (!area) {
        // Not in a scrolling page: a view of its own, never shown, tall
        // enough that every thread counts as near it.
        m_ownArea = new QScrollArea(this);
        m_ownArea->hide();
        m_ownArea->resize(1, kEveryThread);
        // A hidden scroll area puts off its resize handling and would leave the viewport at its
        // old size, so the viewport gets the height directly.
        m_ownArea->viewport()->resize(1, kEveryThread);
        area = m_ownArea;
    }
    QPointer<CommentsSection> self(this);
    m_threads = new LazyRowColumn(area, [self](int index) -> QWidget* {
        return self ? self->buildThreadRow(index) : nullptr;
    }, m_column->parentWidget());
    m_threadSlot->addWidget(m_threads);
    // Threads loaded before the column existed are only in m_state and m_threadList; this brings
    // them into the rows.
    showThreads();
}

QList<CommentItem*> CommentsSection::items() const
{
    QList<CommentItem*> shown;
    if (!m_threads)
        return shown;
    // Covers only rows that are built at the moment, and leaves out comments hidden inside them,
    // so the list can be shorter than m_state.comments.
    for (CommentItem* item : m_threads->findChildren<CommentItem*>())
        if (item->isVisibleTo(m_threads))
            shown << item;
    return shown;
}

QList<ChipButton*> CommentsSection::foldChips() const
{
    QList<ChipButton*> chips;
    if (!m_threads)
        return chips;
    for (int i = 0; i < m_threads->count(); ++i)
        if (QWidget* row = m_threads->builtRow(i))
            if (auto* card = row->findChild<CommentThreadCard*>(); card && card->foldChip())
                chips << card->foldChip();
    return chips;
}

bool CommentsSection::showsSkeleton() const
{
    return !m_skeleton->isHidden();
}

bool CommentsSection::showsEmptyState() const
{
    return !m_empty->isHidden();
}

// Takes the card out of m_cardsById, or builds one if there is none. During showThreads() whatever
// is still in the map afterwards is therefore no longer wanted. The new maps must get the card
// back, or the next pass would build a second one.
CommentThreadCard* CommentsSection::cardFor(const QString& rootId)
{
    if (CommentThreadCard* card = m_cardsById.take(rootId))
        return card;
    QPointer<CommentsSection> self(this);
    return new CommentThreadCard(rootId, [self, rootId] {
        if (self)
            self->expandThread(rootId);
    });
}

// Gives the entry for the comment at `index`, reused from m_entriesById when it has the same role,
// built otherwise. `key` is the place in the map and may carry added '#' signs, whereas the
// callbacks use the comment's real id, the one the service knows.
CommentEntry* CommentsSection::entryFor(const QString& key, int index, bool reply, std::optional<QString> replyTo)
{
    const Json& comment = m_state.comments[index];
    const QString id = commentText(comment, "id");
    const bool replyOpen = m_state.replyingTo == id;
    // Taken, not just read, for the same reason as in cardFor(): what stays in the map is retired
    // by showThreads().
    CommentEntry* entry = m_entriesById.take(key).data();
    if (entry && entry->isReply() == reply) {
        entry->setComment(comment, std::move(replyTo), replyOpen);
        return entry;
    }
    retire(entry); // it moved between a thread's top and its replies
    QPointer<CommentsSection> self(this);
    CommentItemCallbacks callbacks;
    callbacks.onReport = [self, id] {
        if (self)
            self->reportComment(id);
    };
    callbacks.onReact = [self, id](const QString& kind) {
        if (self)
            launchDetached(self->reactToComment(id, kind), "React to a comment");
    };
    callbacks.onReply = [self, id] {
        if (self)
            launchDetached(self->openReplyComposer(id), "Reply to a comment");
    };
    callbacks.onReveal = [self, id] {
        if (self)
            self->m_state.revealedSpoilers.insert(id);
    };
    auto* built = new CommentEntry(comment, reply, std::move(replyTo), replyOpen, callbacks);
    // A spoiler uncovered before its thread was let go stays uncovered.
    if (m_state.revealedSpoilers.contains(id) && built->item()->spoilerCover())
        built->item()->spoilerCover()->reveal();
    return built;
}

void CommentsSection::rebuild()
{
    showStatus();
    showThreads();
}

// Derives the visibility of the parts around the threads from m_state alone. With no comments
// held, exactly one of error, skeleton and empty state shows; with comments held, a load shows the
// thin bar and the comments stay.
void CommentsSection::showStatus()
{
    const CommentsState& s = m_state;
    m_countPill->setVisible(s.total > 0);
    m_count->setText(formatPersianDigits(s.total));
    m_errorSlot->setVisible(s.error.has_value());
    m_errorBanner->setText(s.error.value_or(QString()));
    m_progress->setVisible(s.loading && !s.comments.isEmpty());
    m_skeleton->setVisible(s.loading && s.comments.isEmpty() && !s.error);
    m_empty->setVisible(!s.loading && s.comments.isEmpty() && !s.error);
    // While a page loads under the comments the chip keeps its room, so a
    // view at the end of the page stays where it is.
    QSizePolicy policy = m_more->sizePolicy();
    // Reads isHidden() before the setVisible() below changes it: room is kept only for a chip that
    // was on show when the load began.
    policy.setRetainSizeWhenHidden(s.loading && !s.comments.isEmpty() && !m_more->isHidden());
    m_more->setSizePolicy(policy);
    m_more->setVisible(!s.loading && s.comments.size() < s.total);
}

void CommentsSection::showThreads()
{
    const CommentsState& s = m_state;
    // m_threadList holds indexes into m_state.comments, so it has to be worked out anew whenever
    // that list changes and before any row is filled from it.
    m_threadList = buildCommentThreads(s.comments, s.expandedThreads);
    if (!m_threads)
        return;
    // The rows near the view show their threads again in place: cards and
    // comments are taken by id, so what is on screen already stays; what is
    // not is built; what left the list goes. Rows further away are built
    // when they come near.
    QHash<QString, CommentThreadCard*> cards;
    QHash<QString, CommentEntry*> entries;
    // Rows are keyed by their thread: a thread that arrives above the one
    // being read (the viewer's own comment after a reload) leaves it in place.
    QStringList keys;
    keys.reserve(m_threadList.size());
    for (const CommentThread& thread : m_threadList)
        keys << commentText(s.comments[thread.index], "id");
    m_threads->setKeys(keys);
    for (int i = 0; i < m_threads->count(); ++i)
        if (QWidget* row = m_threads->builtRow(i))
            fillThreadRow(row, i, cards, entries);
    // Cards and comments that left the list (a chip of one may be the caller).
    for (const QPointer<CommentEntry>& gone : std::as_const(m_entriesById))
        retire(gone);
    for (const QPointer<CommentThreadCard>& gone : std::as_const(m_cardsById))
        retire(gone);
    // The maps now hold only retired views. They are refilled from this pass's cards and entries,
    // and only then can showReplyComposer() look up the entry that is to hold the composer.
    m_entriesById.clear();
    m_cardsById.clear();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_entriesById.insert(it.key(), it.value());
    for (auto it = cards.cbegin(); it != cards.cend(); ++it)
        m_cardsById.insert(it.key(), it.value());
    showReplyComposer();
    m_threads->setVisible(!s.comments.isEmpty());
}

// Called by the lazy column when it needs a row. Unlike showThreads() it retires nothing, because
// the other rows' cards and entries are still in use. If the comment being replied to is in this
// row, its composer opens along with it.
QWidget* CommentsSection::buildThreadRow(int index)
{
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    // The maps hold the cards and comments of the other rows: this row adds its own.
    QHash<QString, CommentThreadCard*> cards;
    QHash<QString, CommentEntry*> entries;
    fillThreadRow(row, index, cards, entries);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_entriesById.insert(it.key(), it.value());
    for (auto it = cards.cbegin(); it != cards.cend(); ++it)
        m_cardsById.insert(it.key(), it.value());
    showReplyComposer();
    return row;
}

// Fills a row, new or already shown, with one thread: the root entry, the replies not folded away,
// and the card around them. What it uses is recorded in `cards` and `entries`, which the caller
// moves into the member maps.
void CommentsSection::fillThreadRow(QWidget* row, int index, QHash<QString, CommentThreadCard*>& cards,
                                    QHash<QString, CommentEntry*>& entries)
{
    if (index < 0 || index >= m_threadList.size())
        return;
    const CommentsState& s = m_state;
    const CommentThread& thread = m_threadList[index];
    // A second comment with an id already shown is kept under a key of its own.
    auto keyFor = [&](QString id) {
        // Two comments with the id "7" get the keys "7" and "7#", a third "7##", so one doesn't
        // take over the other's entry.
        while (entries.contains(id))
            id += QLatin1Char('#');
        return id;
    };
    const QString rootId = keyFor(commentText(s.comments[thread.index], "id"));
    CommentEntry* root = entryFor(rootId, thread.index, false, std::nullopt);
    entries.insert(rootId, root);
    QList<CommentEntry*> replies;
    for (int i = 0; i < thread.shownReplies; ++i) {
        const CommentReply& reply = thread.replies[i];
        const QString id = keyFor(commentText(s.comments[reply.index], "id"));
        CommentEntry* entry = entryFor(id, reply.index, true, reply.replyTo);
        entries.insert(id, entry);
        replies << entry;
    }
    CommentThreadCard* card = cardFor(rootId);
    card->setEntries(root, replies, thread.foldedReplies);
    cards.insert(rootId, card);
    // Cards 12 px apart: the gap below each card but the last, so that a
    // thread arriving above one keeps that card's own content in place.
    auto* column = static_cast<QVBoxLayout*>(row->layout());
    column->setContentsMargins(0, 0, 0, index + 1 < int(m_threadList.size()) ? kCardGap : 0);
    QList<QWidget*> holds{card};
    arrangeInColumn(column, holds);
    card->show();
}

// Brings the one reply composer in line with m_state.replyingTo: closes it if it sits under the
// wrong comment, then opens one if the right comment has an entry. If that comment's row isn't
// built, nothing opens until buildThreadRow() calls this again. A composer already in the right
// place is left as it is, text included.
void CommentsSection::showReplyComposer()
{
    const QString wanted = m_state.replyingTo.value_or(QString());
    CommentEntry* holder = wanted.isEmpty() ? nullptr : m_entriesById.value(wanted);
    // The open composer shrinks away when the viewer turned to another
    // comment (or its comment left the list).
    if (m_replyComposer && (m_replyComposerFor != wanted || !holder || holder->replyComposer() != m_replyComposer)) {
        if (CommentEntry* old = m_entriesById.value(m_replyComposerFor); old && old->replyComposer() == m_replyComposer)
            old->setReplyComposer(nullptr);
        m_replyComposer = nullptr;
        m_replyComposerFor.clear();
    }
    if (!holder || m_replyComposer)
        return;
    QPointer<CommentsSection> self(this);
    QString author;
    for (const Json& c : m_state.comments)
        if (commentText(c, "id") == wanted)
            author = commentText(c, "user");
    CommentSubmit submit = [self, wanted](QString text, bool spoiler) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        std::optional<QString> message = co_await self->postComment(text, spoiler, wanted);
        co_return message;
    };
    m_replyComposer = new CommentComposer(submit, [self] {
        if (self)
            launchDetached(self->reloadComments(), "Reload comments");
    }, author, [self] {
        if (!self)
            return;
        // Cancelling only clears the state; the rebuild then finds no wanted comment and takes the
        // composer away.
        self->m_state.replyingTo.reset();
        self->rebuild();
    }, true, this);
    m_replyComposer->setObjectName(QStringLiteral("reply-") + wanted);
    m_replyComposerFor = wanted;
    holder->setReplyComposer(m_replyComposer);
}

// Replaces the comments from the start, or appends after those held with `more`. Pages are
// gathered in a local list first, so a failure halfway leaves the comments on screen untouched and
// adds only the error.
QCoro::Task<> CommentsSection::loadComments(bool more, int pages)
{
    if (m_titleId.isEmpty())
        co_return;
    QPointer<CommentsSection> self(this);
    QPointer<ApiClient> client(apiClientOf(this));
    if (!client)
        co_return;
    // A reload takes a new generation, which makes every load and reaction still under way drop
    // its answer. Loading more keeps the current one, since the objects already held stay valid.
    const int generation = more ? m_generation : ++m_generation;
    const int offset = more ? int(m_state.comments.size()) : 0;
    m_state.loading = true;
    m_state.error.reset();
    showStatus();
    try {
        QList<Json> loaded;
        std::optional<int> total;
        for (int i = 0; i < std::max(1, pages); ++i) {
            // Each request starts where the previous page ended: with three full pages the offsets
            // are 0, 20 and 40.
            const CommentPage page = co_await CommentsApi(*client).page(m_titleId, offset + int(loaded.size()));
            // An overtaken load leaves `loading` as it is, because the newer load is responsible
            // for clearing it.
            if (!self || generation != m_generation)
                co_return;
            loaded.append(page.items);
            total = page.total;
            if (page.items.size() < kPageSize)
                break;
        }
        if (more)
            m_state.comments.append(loaded);
        else
            m_state.comments = loaded;
        m_state.total = total.value_or(int(m_state.comments.size()));
        m_state.loading = false;
    } catch (const ApiError& error) {
        if (!self || generation != m_generation)
            co_return;
        m_state.error = error.message();
        m_state.loading = false;
    }
    rebuild();
}

QCoro::Task<> CommentsSection::reloadComments()
{
    // Clears the reply target, so the rebuild at the end of the load closes the reply composer.
    // The reload after signing in calls loadComments() directly and so keeps it open.
    m_state.replyingTo.reset();
    co_await loadComments(false, heldPages());
}

int CommentsSection::heldPages() const
{
    // As many pages as are held: the viewer keeps the comments loaded so
    // far, the page keeps its place, and a new reply shows under its comment.
    const int held = int(m_state.comments.size());
    // Rounds up: 20 comments give 1 page, 21 give 2 and 45 give 3. With none held it is still 1,
    // so a reload asks for something.
    return std::max(1, (held + kPageSize - 1) / kPageSize);
}

// Serves both composers: an empty parentId comes from the one at the top, a comment's id from a
// reply. The service's answer goes back to the composer unchanged; refreshing the list is left to
// its other callback.
QCoro::Task<std::optional<QString>> CommentsSection::postComment(QString text, bool spoiler, QString parentId)
{
    ApiClient* client = apiClientOf(this);
    if (!client)
        co_return std::nullopt;
    std::optional<QString> message =
        co_await CommentsApi(*client).post(m_titleId, commentPostBody(text, spoiler, parentId));
    co_return message;
}

// The id and kind are taken by value because the coroutine goes on after its caller's strings may
// be gone.
QCoro::Task<> CommentsSection::reactToComment(QString commentId, QString kind)
{
    QPointer<CommentsSection> self(this);
    const bool signedIn = co_await requireSignIn(this);
    // Signing in can take a while, and the section may have been deleted or its screen left in the
    // meantime.
    if (!signedIn || !self || !isScreenOpen(QPointer<QWidget>(self.data())))
        co_return;
    QPointer<ApiClient> client(apiClientOf(this));
    if (!client)
        co_return;
    const int generation = m_generation;
    try {
        const CommentReactionCounts counts = co_await CommentsApi(*client).react(commentId, kind);
        // A reload since then replaced the objects: the answer shows nowhere.
        if (!self || generation != m_generation)
            co_return;
        // The stored objects are changed too, not just the view, so a row built or refreshed later
        // shows the new counts.
        for (Json& comment : m_state.comments) {
            if (commentText(comment, "id") != commentId)
                continue;
            comment["likes"] = counts.likes;
            comment["dislikes"] = counts.dislikes;
            comment["my_reaction"] = counts.myReaction;
            // Only the counts changed: the comment's own view shows them.
            if (CommentEntry* entry = m_entriesById.value(commentId))
                entry->item()->showReactions(comment);
        }
    } catch (const ApiError& error) {
        if (self && isScreenOpen(QPointer<QWidget>(self.data())))
            showAppSnackBar(self, error.message(), Icon("error_outline_rounded"));
    }
}

QCoro::Task<> CommentsSection::openReplyComposer(QString commentId)
{
    QPointer<CommentsSection> self(this);
    const bool signedIn = co_await requireSignIn(this);
    if (!signedIn || !self || !isScreenOpen(QPointer<QWidget>(self.data())))
        co_return;
    // Asking for the comment that already has the composer closes it; any other comment takes it
    // over, as there is one reply target at a time.
    if (m_state.replyingTo == commentId)
        m_state.replyingTo.reset();
    else
        m_state.replyingTo = commentId;
    rebuild();
}

void CommentsSection::reportComment(const QString& commentId)
{
    launchDetached(reportContent(this, QStringLiteral("comment"), commentId), "Report a comment");
}

void CommentsSection::expandThread(const QString& rootId)
{
    // Ids are only ever added here, so an opened thread stays open through reloads and when its
    // row is built again.
    m_state.expandedThreads.insert(rootId);
    rebuild();
}
