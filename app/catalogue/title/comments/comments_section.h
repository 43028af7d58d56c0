#pragma once
// The comments of a title page: the heading with the count, the composer
// (or the invitation to sign in), the threads page by page (20 at a time)
// and "نظر‌های بیشتر". It talks to the service itself and keeps the comments
// as the service's objects.
#include "catalogue/title/comments/comment_composer.h"
#include "catalogue/title/comments/comment_threads.h"
#include "catalogue/title/comments/comments_placeholders.h"
#include "core/base/json.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

class ChipButton;
class CommentEntry;
class CommentItem;
class CommentThreadCard;
class CommentsEmptyState;
class CommentsSkeleton;
class ErrorBanner;
class LazyRowColumn;
class LinearProgress;
class QScrollArea;
class QVBoxLayout;
class TextView;

struct CommentsState
{
    QList<Json> comments;
    int total = 0;
    bool loading = true;
    std::optional<QString> error;
    std::optional<QString> replyingTo;
    QSet<QString> expandedThreads;
    QSet<QString> revealedSpoilers; // ids whose spoiler the viewer uncovered
};

class CommentsSection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 760;
    static const QString kHeading;
    static const QString kMoreText;

    // Loads the first page at once (when it has a title id).
    explicit CommentsSection(const QString& titleId, QWidget* parent = nullptr);

    const CommentsState& state() const { return m_state; }
    const QString& titleId() const { return m_titleId; }

    // One page (`pages` pages with reloads) from the start, or after the comments held with `more`.
    QCoro::Task<> loadComments(bool more = false, int pages = 1);
    QCoro::Task<> reloadComments();
    QCoro::Task<std::optional<QString>> postComment(QString text, bool spoiler, QString parentId);
    QCoro::Task<> reactToComment(QString commentId, QString kind);
    QCoro::Task<> openReplyComposer(QString commentId);
    void reportComment(const QString& commentId);
    void expandThread(const QString& rootId);

    // ---- parts, for tests and tools ----
    CommentComposer* composer() const { return m_composer; }
    CommentSignInPrompt* signInPrompt() const { return m_prompt; }
    CommentComposer* replyComposer() const { return m_replyComposer; }
    QList<CommentItem*> items() const;
    QList<ChipButton*> foldChips() const;
    LazyRowColumn* threadColumn() const { return m_threads; }
    ChipButton* moreChip() const { return m_more; }
    bool showsSkeleton() const;
    bool showsEmptyState() const;
    ErrorBanner* errorBanner() const { return m_errorBanner; }
    TextView* countPill() const { return m_count; }

protected:
    // Subscribes and starts the loads, once, when first shown inside the window's scope.
    void start();

private:
    // Shows the state: threads and comments are kept by id and updated in
    // place; only comments not on screen yet are built, and only those that
    // left it go. Threads are built as they come near the view (a title with
    // a thousand comments holds a few dozen cards).
    void rebuild();
    // The pages a reload asks for: as many as the comments held fill.
    int heldPages() const;
    void showStatus();
    void showThreads();
    void rebuildComposer();
    // Content above the view grew by `delta` (shrank when negative): the
    // page's view follows, so what is read keeps its place on screen.
    void keepPlaceForChangeAbove(int delta);
    // The column of threads, in the page's scroll view (one of its own outside one).
    void placeThreads();
    QWidget* buildThreadRow(int index);
    // Shows thread `index` in `row`, taking its card and entries by id.
    void fillThreadRow(QWidget* row, int index, QHash<QString, CommentThreadCard*>& cards,
                       QHash<QString, CommentEntry*>& entries);
    CommentThreadCard* cardFor(const QString& rootId);
    CommentEntry* entryFor(const QString& key, int index, bool reply, std::optional<QString> replyTo);
    void showReplyComposer();

    QString m_titleId;
    CommentsState m_state;
    int m_generation = 0;
    std::optional<bool> m_signedIn;

    QVBoxLayout* m_column;
    TextView* m_count;
    QWidget* m_countPill;
    QWidget* m_composerSlot;
    QPointer<CommentComposer> m_composer;
    QPointer<CommentSignInPrompt> m_prompt;
    ErrorBanner* m_errorBanner;
    QWidget* m_errorSlot;
    LinearProgress* m_progress;
    CommentsSkeleton* m_skeleton;
    CommentsEmptyState* m_empty;
    QVBoxLayout* m_threadSlot;
    LazyRowColumn* m_threads = nullptr;
    QScrollArea* m_ownArea = nullptr; // outside a scroll view: every thread is built
    QPointer<QScrollArea> m_pageArea; // the page's scroll view, when in one
    QList<CommentThread> m_threadList;
    QHash<QString, QPointer<CommentThreadCard>> m_cardsById;
    QHash<QString, QPointer<CommentEntry>> m_entriesById;
    QPointer<CommentComposer> m_replyComposer;
    QString m_replyComposerFor;
    ChipButton* m_more;
};
