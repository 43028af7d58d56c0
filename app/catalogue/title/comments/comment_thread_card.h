#pragma once
// One thread in its rounded card: the top-level comment, its replies in a
// block indented from the start edge with a line along its start side, and
// the chip that shows the folded replies. The card is kept by the root's id;
// the section hands it the entries to show, and it moves them into place
// without building any.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class ChipButton;
class CommentEntry;
class QVBoxLayout;

// Puts `widgets` at the start of `layout` in this order, moving only those
// out of place, and takes the layout's items after them out (their widgets
// stay alive: their owner decides what becomes of them).
void arrangeInColumn(QVBoxLayout* layout, const QList<QWidget*>& widgets);

class CommentThreadCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPadding = 16;
    static constexpr int kReplyIndent = 19;
    static constexpr int kReplyGap = 12;

    CommentThreadCard(const QString& rootId, std::function<void()> onUnfold, QWidget* parent = nullptr);

    QString rootId() const { return m_rootId; }
    // Shows `root`, then `replies` in this order, then the chip for `folded`
    // more replies when there are any. Entries that were shown here and are
    // not given any more leave the card (their owner decides what becomes of them).
    void setEntries(CommentEntry* root, const QList<CommentEntry*>& replies, int folded);
    // The chip that shows the folded replies, when some are folded.
    ChipButton* foldChip() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_rootId;
    QVBoxLayout* m_column;
    CommentEntry* m_root = nullptr;
    QWidget* m_replyBlock;
    QVBoxLayout* m_replies;
    ChipButton* m_fold;
};
