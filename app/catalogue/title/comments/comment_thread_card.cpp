/*
 * Shows one thread as a painted card whose column holds the root entry, the reply block and the
 * fold chip, in that order. The constructor makes the block and the chip, both hidden, and
 * setEntries() then places entries built elsewhere and decides which parts are visible. Entries
 * are moved or taken out of the layouts but not deleted here.
 */
#include "catalogue/title/comments/comment_thread_card.h"
#include "catalogue/title/comments/comment_entry.h"
#include "catalogue/title/comments/comment_threads.h"
#include "kit/controls/chip_button.h"
#include "kit/paint/paint_helpers.h"
#include "kit/tokens/tokens.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// The replies' block: a 2 px line along its start side.
class ReplyBlock : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The direction is read at each paint: in a block 300 px wide the line starts at x = 298
        // right to left and at 0 left to right.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        p.fillRect(QRectF(rtl ? width() - 2 : 0, 0, 2, height()), whiteAt(0.08));
    }
};
} // namespace

// With A, B, C in the layout and B, C wanted, B moves to the front (B, A, C), then C to index 1
// (B, C, A), and the loop below takes A out.
void arrangeInColumn(QVBoxLayout* layout, const QList<QWidget*>& widgets)
{
    for (int i = 0; i < widgets.size(); ++i) {
        // Past the end this is null, so a new widget falls through to the insertion.
        QLayoutItem* at = layout->itemAt(i);
        if (at && at->widget() == widgets[i])
            continue;
        layout->removeWidget(widgets[i]);
        layout->insertWidget(i, widgets[i]);
    }
    while (layout->count() > widgets.size()) {
        QLayoutItem* extra = layout->takeAt(int(widgets.size()));
        // Deletes only the layout's item; the widget it stood for lives on.
        delete extra;
    }
}

CommentThreadCard::CommentThreadCard(const QString& rootId, std::function<void()> onUnfold, QWidget* parent)
    : QWidget(parent)
    , m_rootId(rootId)
{
    setObjectName(QStringLiteral("thread-") + rootId);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(kReplyGap); // hidden parts take no gap
    m_replyBlock = new ReplyBlock(this);
    m_replies = new QVBoxLayout(m_replyBlock);
    // Indented from the start edge, with room for the line.
    if (layoutDirection() == Qt::LeftToRight)
        m_replies->setContentsMargins(kReplyIndent, 0, 0, 0);
    else
        m_replies->setContentsMargins(0, 0, kReplyIndent, 0);
    m_replies->setSpacing(kReplyGap);
    m_column->addWidget(m_replyBlock);
    m_fold = new ChipButton(Icon("expand_more"), QString(), std::move(onUnfold), this);
    m_column->addWidget(m_fold, 0, Qt::AlignLeading);
    m_replyBlock->hide();
    m_fold->hide();
}

ChipButton* CommentThreadCard::foldChip() const
{
    // isHidden() tells whether the chip itself was hidden, so the answer holds even while the card
    // is not on screen.
    return m_fold->isHidden() ? nullptr : m_fold;
}

void CommentThreadCard::setEntries(CommentEntry* root, const QList<CommentEntry*>& replies, int folded)
{
    if (root != m_root) {
        // The old root may already have been moved to another layout, so it is removed only if it
        // is still here.
        if (m_root && m_column->indexOf(m_root) >= 0)
            m_column->removeWidget(m_root);
        m_column->insertWidget(0, root);
        m_root = root;
    }
    arrangeInColumn(m_replies, QList<QWidget*>(replies.begin(), replies.end()));
    for (CommentEntry* reply : replies)
        reply->show();
    root->show();
    m_replyBlock->setVisible(!replies.isEmpty());
    // With nothing folded the old label stays, unseen, on the hidden chip.
    if (folded > 0)
        m_fold->setLabel(moreRepliesText(folded));
    m_fold->setVisible(folded > 0);
}

void CommentThreadCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillRounded(p, QRectF(rect()), Radius::card, Palette::surface);
    strokeRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius::card, whiteAt(0.06));
}
