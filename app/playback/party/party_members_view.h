#pragma once
// The room's members: the summary in the header (the first four avatars,
// each 17 px further than the previous, the count and an arrow; a tap opens
// or closes the list) and the list of member chips.
#include "core/models/party_snapshot.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

#include <QWidget>

class PartyMembersSummary : public Pressable
{
    Q_OBJECT
public:
    static constexpr int kShownAvatars = 4;
    static constexpr qreal kAvatarSize = 24;
    static constexpr qreal kAvatarStep = 17;

    explicit PartyMembersSummary(QWidget* parent = nullptr);
    void setMembers(const QList<PartyMember>& members, bool expanded);
    int shownAvatarCount() const { return int(std::min<qsizetype>(m_members.size(), kShownAvatars)); }
    QString countText() const { return m_count.text(); }
    bool isExpanded() const { return m_expanded; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<PartyMember> m_members;
    bool m_expanded = false;
    TextBlock m_count;
};

// One chip per member (avatar and name; mine with " (شما)"), wrapping into
// rows; only the rows in view are painted.
class PartyMemberList : public QWidget
{
    Q_OBJECT
public:
    explicit PartyMemberList(QWidget* parent = nullptr);
    void setMembers(const QList<PartyMember>& members, const QString& me);
    // A collapsed list asks for no height (its box closes over it).
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // The chips' texts in order.
    QStringList chipTexts() const;
    // How many chips the last paint drew.
    int paintedChipCount() const { return m_paintedChips; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Chip
    {
        PartyMember member;
        TextBlock label;
        qreal width = 0;
    };
    // Each chip's box for a width, in reading order (kept for the last width asked).
    const QList<QRectF>& chipBoxes(qreal width) const;

    QList<PartyMember> m_members;
    QString m_me;
    QList<Chip> m_chips;
    mutable QList<QRectF> m_boxes;
    mutable qreal m_boxesWidth = -1;
    int m_paintedChips = 0;
    bool m_expanded = false;
};
