#pragma once
// The top bar's notifications bell with its unread-count badge.
#include "kit/motion/animation.h"
#include "kit/controls/pressable.h"

#include <QPointer>
#include <QString>
#include <functional>

class CountBadge;
class IconWithBadge;

// The badge's text for `count` unread notifications: "۹۹+" from 100, else
// the count in Persian digits.
QString notificationBadgeText(int count);

class NotificationBell : public Pressable
{
    Q_OBJECT
public:
    NotificationBell(int unreadCount, std::function<void()> onTap, QWidget* parent = nullptr);

    void setUnreadCount(int count);
    int unreadCount() const { return m_count; }
    QString badgeText() const;
    // The badge's scale: it grows to 1 while there are unread notifications
    // and shrinks to 0 otherwise.
    qreal badgeScale() const { return m_badgeScale.value(); }
    qreal badgeTargetScale() const { return m_badgeScale.target(); }
    // "notifications" (filled) with unread notifications, else "notifications_none".
    QString iconName() const;
    QWidget* badgeBox() const { return m_badgeBox; }

    static constexpr int kSize = 40;
    static constexpr qreal kBellSize = 24;
    static constexpr int kBadgeMs = 420;
    QSize sizeHint() const override { return QSize(kSize, kSize); }

    ~NotificationBell() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();
    void applyBadgeScale();

    int m_count = 0;
    IconWithBadge* m_bell = nullptr;
    // Over the bell's top start corner, reaching past the button's box: it
    // lives in the button's parent (in the button itself while it has none).
    QPointer<QWidget> m_badgeBox;
    CountBadge* m_badge = nullptr;
    Animated<QColor> m_fill;
    Animated<qreal> m_badgeScale;
};
