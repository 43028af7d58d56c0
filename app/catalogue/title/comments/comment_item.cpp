/*
 * Builds the widgets of one comment from its JSON and later refreshes them in place. The
 * constructor lays out the head row, the body and, for an approved comment, the reaction pill and
 * reply chip, and it records the parts that cannot change later as a shape string. A caller asks
 * canShow() before update(), because update() leaves name, body, status and spoiler cover alone
 * and would show stale ones. Widgets that a comment's status does not call for stay null, and the
 * refresh path tests for that. Missing or mistyped JSON values turn into defaults instead of
 * errors.
 */
#include "catalogue/title/comments/comment_item.h"
#include "catalogue/title/comments/comment_threads.h"
#include "catalogue/title/comments/spoiler_cover.h"
#include "core/base/digits.h"
#include "kit/text/name_text.h"
#include "kit/controls/chip_button.h"
#include "kit/controls/status_chip.h"
#include "core/chrome/author_avatar.h"
#include "core/base/text_match.h"
#include "core/models/current_user.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/persian.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kAvatar = 40;
constexpr qreal kReplyAvatar = 30;
constexpr int kAvatarGap = 10;
constexpr int kBodyGap = 10;
constexpr int kChipGap = 6;

// Zero and negative counts give an empty label, so a chip nobody has used shows only its icon,
// while 12 gives "۱۲".
QString countLabel(int count)
{
    return count < 1 ? QString() : formatPersianDigits(count);
}
} // namespace

// ---- CommentReactions ----

CommentReactions::CommentReactions(const Json& comment, std::function<void(const QString&)> onReact, QWidget* parent)
    : QWidget(parent)
{
    // The helper borrows the constructor's variables and is used only inside it. The click handler
    // outlives the constructor, so it holds its own copies of onReact and kind.
    auto chip = [&](const QString& kind, const QString& tooltip, const QColor& tint) {
        auto* c = new ChipButton(Icon(), QString(),
                                 [onReact, kind] {
                                     if (onReact)
                                         onReact(kind);
                                 },
                                 this);
        c->setGhost(true);
        c->setTint(tint);
        c->setToolTip(tooltip);
        c->setAccessibleName(tooltip);
        return c;
    };
    // These kind strings are what onReact receives, and setComment() compares the same words with
    // "my_reaction", so the two places must agree.
    m_like = chip(QStringLiteral("like"), QStringLiteral("پسندیدم"), Palette::brandRed);
    m_dislike = chip(QStringLiteral("dislike"), QStringLiteral("نپسندیدم"), Palette::textPrimary);
    // Both chips must exist by now, since setComment() dereferences them without a test.
    setComment(comment);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_like);
    auto* divider = new QWidget(this);
    divider->setFixedSize(1, 16);
    // A plain child widget paints no background by itself; auto-fill makes Qt paint it with the
    // palette's Window colour, which is set just below.
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, whiteAt(0.10));
    divider->setPalette(pal);
    row->addWidget(divider, 0, Qt::AlignVCenter);
    row->addWidget(m_dislike);
    // Fixed in both directions, so the pill painted behind the chips keeps to their size and does
    // not stretch with the row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CommentReactions::setComment(const Json& comment)
{
    // Without a reaction this is empty, which equals neither kind, so both chips show outlined and
    // unselected.
    const QString mine = commentText(comment, "my_reaction");
    auto show = [&](ChipButton* chip, const QString& kind, const char* filled, const char* outlined,
                    const char* countKey) {
        // Only what changed: a new label or icon measures the row again.
        const bool active = mine == kind;
        const Icon icon(active ? filled : outlined);
        if (!(chip->icon() == icon))
            chip->setIcon(icon);
        const QString label = countLabel(commentCount(comment, countKey));
        if (label != chip->label())
            chip->setLabel(label);
        if (chip->isSelected() != active)
            chip->setSelected(active);
    };
    show(m_like, QStringLiteral("like"), "thumb_up", "thumb_up_outlined", "likes");
    show(m_dislike, QStringLiteral("dislike"), "thumb_down", "thumb_down_outlined", "dislikes");
}

void CommentReactions::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A radius of half the height makes the ends full half circles, whatever height the chips give
    // the row.
    fillRounded(p, QRectF(rect()), height() / 2.0, whiteAt(0.05));
}

// ---- helpers ----

QString commentStatus(const Json& comment)
{
    if (!comment.is_object())
        return QStringLiteral("approved");
    const auto it = comment.find("status");
    if (it == comment.end() || it->is_null())
        return QStringLiteral("approved");
    // A status of another type is kept as its JSON text: the number 3 becomes "3". That is not
    // "approved", so the comment gets a status chip and no actions.
    if (!it->is_string())
        return QString::fromStdString(it->dump());
    return QString::fromStdString(it->get<std::string>());
}

QString commentStatusText(const QString& status)
{
    if (status == QLatin1String("pending"))
        return QStringLiteral("در انتظار تأیید");
    if (status == QLatin1String("rejected"))
        return QStringLiteral("رد شده");
    return status;
}

int commentCount(const Json& comment, const char* key)
{
    if (!comment.is_object())
        return 0;
    const auto it = comment.find(key);
    if (it == comment.end() || !it->is_number())
        return 0;
    // Reading as double accepts both integers and fractions; the cast then drops the fraction, so
    // 2.9 counts as 2.
    return int(it->get<double>());
}

namespace {
// Whether the signed-in user wrote the comment.
AuthorAvatar::IsAuthor commentAuthorTest(const Json& comment)
{
    // The id is preferred because it does not depend on how a name is written; the name is
    // compared only when the id is missing or not a text.
    const QString authorId = commentText(comment, "user_id");
    if (!authorId.isEmpty())
        return AuthorAvatar::byUserId(authorId);
    // Without the author's id, the name the service writes for the author:
    // their display name, else their user name.
    const QString name = commentText(comment, "user");
    // The name is captured by value because the test runs after this function has returned. An
    // empty name matches nobody, so a comment without an author is not taken for the user's own.
    return [name](const CurrentUser& user) { return !name.isEmpty() && sameIgnoringZwnj(name, user.userDisplayName()); };
}
} // namespace

// ---- CommentItem ----

CommentItem::CommentItem(const Json& comment, bool reply, std::optional<QString> replyTo, bool replyOpen,
                         CommentItemCallbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_id(commentText(comment, "id"))
    , m_shape(shapeOf(comment))
    , m_isReply(reply)
{
    const QString user = commentText(comment, "user");
    const QString status = commentStatus(comment);
    const bool approved = status == QLatin1String("approved");
    // value() throws on JSON that is not an object, hence the test first. A missing key gives
    // null, which the time helpers receive as it is.
    const Json createdAt = comment.is_object() ? comment.value("created_at", Json()) : Json();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    head->addWidget(new AuthorAvatar(user, reply ? kReplyAvatar : kAvatar, commentAuthorTest(comment), this), 0,
                    Qt::AlignTop);
    head->addSpacing(kAvatarGap);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = new TextView(QString(), textStyle(reply ? 13 : 14, 700), this);
    m_name->setMaxLines(1);
    // The name has to be in place before the next line reads sizeHint(), which becomes the minimum
    // height.
    showName(m_name, user);
    m_name->setMinimumHeight(m_name->sizeHint().height()); // one line, whatever the row's height
    names->addWidget(m_name);
    m_meta = new QHBoxLayout;
    m_meta->setSpacing(8);
    m_time = new TextView(timeAgoText(createdAt), textStyle(11.5, 400, Palette::textSecondary), this);
    m_time->setMaxLines(1);
    m_time->setMinimumHeight(m_time->sizeHint().height());
    // Qt shows a tooltip that looks like HTML as rich text, so the text, derived from the
    // comment's data, is escaped.
    m_time->setToolTip(dateTimeText(createdAt).toHtmlEscaped());
    m_meta->addWidget(m_time);
    m_meta->addStretch(1);
    // Needs m_meta with the time at index 0 and the stretch after it, because the reply-to line is
    // inserted at index 1.
    setReplyTo(replyTo);
    names->addLayout(m_meta);
    head->addLayout(names, 1);
    // An item has either the report chip or the status chip; the pointer to the other stays null
    // for the item's whole life.
    if (approved) {
        m_report = new ChipButton(Icon("outlined_flag"), QString(), callbacks.onReport, this);
        m_report->setMuted(true);
        m_report->setToolTip(QStringLiteral("گزارش"));
        m_report->setAccessibleName(QStringLiteral("گزارش"));
        head->addWidget(m_report, 0, Qt::AlignTop);
    } else {
        // Only "rejected" is shown as danger. "pending" and every status unknown here share the
        // warning tone.
        m_status = new StatusChip(commentStatusText(status),
                                  status == QLatin1String("rejected") ? Tone::danger : Tone::warning, Icon(), this);
        head->addWidget(m_status, 0, Qt::AlignTop);
    }
    column->addLayout(head);
    column->addSpacing(kBodyGap);

    const QString bodyText = commentText(comment, "body");
    m_body = new TextView(bodyText, textStyle(14.5, 400).withHeight(1.85), this);
    m_body->setDirection(textDirectionOf(bodyText));
    m_body->setAlign(TextAlign::start);
    // Only a JSON boolean true counts; the text "true" or the number 1 does not. shapeOf() makes
    // the same test, and the two must change together, or canShow() would accept a comment whose
    // cover is wrong.
    const bool spoiler = comment.is_object() && comment.value("spoiler", Json()) == Json(true);
    if (spoiler) {
        // The cover is handed the body and takes its place in the column, so the body is not added
        // to the column itself in this branch.
        m_spoiler = new SpoilerCover(m_body, this);
        // Connecting an empty std::function would compile, but calling it on the signal would
        // throw.
        if (callbacks.onReveal)
            connect(m_spoiler, &SpoilerCover::revealed, this, callbacks.onReveal);
        column->addWidget(m_spoiler);
    } else {
        column->addWidget(m_body);
    }

    // For any other status m_reactions and m_replyChip stay null. Approval later changes the
    // shape, so the comment gets a new item instead of growing these here.
    if (approved) {
        column->addSpacing(kBodyGap);
        auto* actions = new QHBoxLayout;
        actions->setSpacing(0);
        m_reactions = new CommentReactions(comment, callbacks.onReact, this);
        actions->addWidget(m_reactions);
        actions->addSpacing(kChipGap);
        m_replyChip = new ChipButton(Icon("reply"), QStringLiteral("پاسخ"), callbacks.onReply, this);
        m_replyChip->setSelected(replyOpen);
        actions->addWidget(m_replyChip);
        actions->addStretch(1);
        column->addLayout(actions);
    }
}

// The fields are joined with a null character so that text cannot slide from one to the next:
// without it, user "ab" with body "c" would equal user "a" with body "bc". Anything newly drawn
// only by the constructor belongs in this list too.
QString CommentItem::shapeOf(const Json& comment)
{
    const bool spoiler = comment.is_object() && comment.value("spoiler", Json()) == Json(true);
    return QStringList{commentText(comment, "id"), commentText(comment, "user"), commentText(comment, "body"),
                       commentStatus(comment), spoiler ? QStringLiteral("spoiler") : QString()}
        .join(QChar(0));
}

bool CommentItem::canShow(const Json& comment) const
{
    return shapeOf(comment) == m_shape;
}

// Expects a comment that canShow() accepted. Each widget is written only when its value differs,
// which spares the layout needless measuring.
void CommentItem::update(const Json& comment, std::optional<QString> replyTo, bool replyOpen)
{
    const Json createdAt = comment.is_object() ? comment.value("created_at", Json()) : Json();
    // The text is relative to the present, so it can differ from the label even when "created_at"
    // is the same.
    const QString time = timeAgoText(createdAt);
    if (time != m_time->text()) {
        m_time->setText(time);
        m_time->setToolTip(dateTimeText(createdAt).toHtmlEscaped());
    }
    setReplyTo(replyTo);
    showReactions(comment);
    if (m_replyChip && m_replyChip->isSelected() != replyOpen)
        m_replyChip->setSelected(replyOpen);
}

void CommentItem::showReactions(const Json& comment)
{
    if (m_reactions)
        m_reactions->setComment(comment);
}

// Creates, rewrites or removes the line as needed, so it can be called repeatedly with any value.
// A top-level comment gets no line even if a name is passed.
void CommentItem::setReplyTo(const std::optional<QString>& replyTo)
{
    // Only replies to replies name whom they answer.
    const std::optional<QString> line =
        m_isReply && replyTo ? std::optional<QString>(QStringLiteral("در پاسخ به ") + isolateText(*replyTo))
                             : std::nullopt;
    if (!line) {
        // Deleting the widget also takes it out of m_meta, and deleting null does nothing. The
        // pointer must be cleared, as replyToView() hands it out and the next call tests it.
        delete m_replyTo;
        m_replyTo = nullptr;
        return;
    }
    if (m_replyTo) {
        if (m_replyTo->text() != *line)
            m_replyTo->setText(*line);
        return;
    }
    m_replyTo = new TextView(*line, textStyle(11.5, 400, Palette::textSecondary), this);
    m_replyTo->setMaxLines(1);
    m_replyTo->setMinimumHeight(m_replyTo->sizeHint().height());
    // Index 1 lies between the time and the trailing stretch; the factor 1 lets the line share the
    // spare width with that stretch.
    m_meta->insertWidget(1, m_replyTo, 1);
}
