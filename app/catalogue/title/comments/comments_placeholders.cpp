/*
 * Holds what can stand in for the comments: a card asking the user to sign in, a notice for an
 * empty list, and grey cards for the time of loading. Each builds its layout once in its
 * constructor and has no state to refresh. Only the sign-in prompt reacts to input, by starting
 * the sign-in flow from its button.
 */
#include "catalogue/title/comments/comments_placeholders.h"
#include "core/base/launch.h"
#include "core/chrome/require_sign_in.h"
#include "kit/controls/gradient_pill_button.h"
#include "kit/controls/skeleton.h"
#include "kit/paint/icon.h"
#include "kit/paint/paint_helpers.h"
#include "kit/text/text_view.h"
#include "kit/tokens/type_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

const QString CommentSignInPrompt::kText = QStringLiteral("برای نوشتن نظر وارد شوید.");
const QString CommentsEmptyState::kTitle = QStringLiteral("هنوز کسی نظری ننوشته است.");
const QString CommentsEmptyState::kBody = QStringLiteral("اولین نفر باشید.");

CommentSignInPrompt::CommentSignInPrompt(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(new IconView(Icon("forum"), 40, Palette::brandRed, this));
    auto* text = new TextView(kText, textStyle(14, 500), this);
    // The factor 1 gives the text all spare width, which pushes the button to the row's end edge.
    row->addWidget(text, 1, Qt::AlignVCenter);
    // A QPointer becomes null when the prompt is destroyed, so the click handler can tell whether
    // there is still a widget to pass on.
    QPointer<CommentSignInPrompt> self(this);
    m_button = new GradientPillButton(Icon(), QStringLiteral("ورود"), [self] {
        // The bool that says how the sign-in ended is dropped; the prompt itself changes nothing
        // afterwards.
        if (self)
            launchDetached(requireSignIn(self).then([](bool) {}), "Sign in to comment");
    }, this);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
}

void CommentSignInPrompt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillRounded(p, QRectF(rect()), Radius::card, Palette::surface);
    strokeRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius::card, whiteAt(0.07));
}

CommentsEmptyState::CommentsEmptyState(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 28, 0, 28);
    column->setSpacing(0);
    column->addWidget(new IconView(Icon("chat_bubble_outline"), 40, whiteAt(0.3), this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    // Added without an alignment, the text view spans the whole column, so its text is centred by
    // setAlign(); the icon above is centred by the layout instead.
    auto* title = new TextView(kTitle, textStyle(14, 600), this);
    title->setAlign(TextAlign::center);
    column->addWidget(title);
    column->addSpacing(2);
    auto* body = new TextView(kBody, textStyle(12.5, 400, Palette::textSecondary), this);
    body->setAlign(TextAlign::center);
    column->addWidget(body);
}

namespace {
class SkeletonCard : public QWidget
{
public:
    SkeletonCard(int blockHeight, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        auto* circle = new Skeleton(Skeleton::defaultTint(), 20, this);
        circle->setFixedSize(40, 40);
        row->addWidget(circle, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(10);
        auto* bar = new Skeleton(Skeleton::defaultTint(), 6, this);
        bar->setFixedSize(120, 12);
        // The leading alignment keeps the fixed bar at the start edge, on the right in a
        // right-to-left layout. The block below has only its height fixed and fills the width.
        column->addWidget(bar, 0, Qt::AlignLeading);
        auto* block = new Skeleton(Skeleton::defaultTint(), 6, this);
        block->setFixedHeight(blockHeight);
        column->addWidget(block);
        row->addLayout(column, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        fillRounded(p, QRectF(rect()), Radius::card, Palette::surface);
    }
};
} // namespace

CommentsSkeleton::CommentsSkeleton(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A card's height is 12 for the bar, 10 for the gap, the block and 32 for the margins: 88, 100
    // and 88 px. With two gaps of 12 the column asks for 300 px.
    for (int height : {34, 46, 34})
        column->addWidget(new SkeletonCard(height, this));
}
