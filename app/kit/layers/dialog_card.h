#pragma once
// The body of the client's dialogs: a dark rounded card with a glow of its
// accent colour at the top edge, a header with an icon badge and the title,
// an optional body that shrinks to fit 88% of the window's height, and the
// actions wrapped at the end of the line.
#include "kit/paint/icon.h"
#include "kit/tokens/tokens.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class IconBadge;
class TextView;

class DialogCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPadTop = 24;
    static constexpr int kPadSide = 24;
    static constexpr int kPadBottom = 18;
    static constexpr int kBadgeSize = 40;
    static constexpr int kBadgeGap = 14;
    static constexpr int kBodyGap = 18;
    static constexpr int kActionsGap = 20;
    static constexpr int kActionSpacing = 8;
    static constexpr qreal kTitleSize = 19;
    static constexpr qreal kMaxHeightFactor = 0.88;
    static constexpr int kElevation = 24;

    DialogCard(const QString& title, QWidget* body, std::vector<QWidget*> actions, const Icon& icon,
               const QColor& accent, qreal maxWidth, QWidget* parent = nullptr);

    // Replace the body or the actions (a card built before its parts).
    void setBody(QWidget* body);
    void setActions(std::vector<QWidget*> actions);

    QString title() const;
    QWidget* body() const { return m_body; }
    const std::vector<QWidget*>& actions() const { return m_actions; }
    QColor accent() const { return m_accent; }
    qreal maxWidth() const { return m_maxWidth; }
    IconBadge* badge() const { return m_badge; }
    TextView* titleView() const { return m_title; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Parts
    {
        int header = 0;
        int naturalBody = 0;
        int minimumBody = 0;   // the body's own minimum height: it never gets less
        int actions = 0;
    };
    Parts measure(int width) const;
    int fixedHeight(const Parts& parts) const;
    int maxHeight() const;
    // Lays the actions out in rows from the end edge; gives the total height.
    int layoutActions(int width, bool apply) const;
    void relayout();
    void updateShadow();

    IconBadge* m_badge;
    TextView* m_title;
    QPointer<QWidget> m_body;
    std::vector<QWidget*> m_actions;
    QColor m_accent;
    qreal m_maxWidth;
};
