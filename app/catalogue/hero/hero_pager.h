#pragma once
// The hero's endless pager: pages numbered by any integer, each built on
// demand when it comes into view and dropped once it leaves. It moves to a
// page with an animation, follows a horizontal drag (or a swipe) and settles
// on the nearest page, or the next one past a fifth of the width. The page on
// is the one at the start of the reading direction's next side (to the left
// in right-to-left).
#include "kit/motion/animation.h"

#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class HeroPager : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(qint64 page)>;
    static constexpr qreal kSettleShare = 0.2;
    static constexpr int kDragSlop = 10;

    HeroPager(Builder build, int moveMs, QWidget* parent = nullptr);

    // The position in pages (fractional while it moves).
    qreal position() const { return m_position; }
    // The nearest whole page.
    qint64 currentPage() const { return m_current; }
    // Animates to `page`; false (nothing done) while the pager is not shown or has no width yet.
    bool animateTo(qint64 page);
    bool isMoving() const { return m_move->isRunning() || m_dragging; }
    // Builds the shown pages again (new slides).
    void rebuildPages();
    QWidget* pageWidget(qint64 page) const { return m_pages.value(page); }
    QList<QWidget*> pageWidgets() const { return m_pages.values(); }

Q_SIGNALS:
    // The nearest whole page changed (by an animation or a drag).
    void currentPageChanged(qint64 page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPosition(qreal position);
    void layoutPages();
    void watch(QWidget* page);
    void drop(QWidget* page);
    // +1 when the page on lies to the right.
    qreal sign() const { return layoutDirection() == Qt::RightToLeft ? -1 : 1; }
    bool pressAt(const QPoint& global);
    bool moveTo(const QPoint& global, QWidget* target);
    bool releaseAt();

    Builder m_build;
    int m_moveMs;
    AnimationClock* m_move;
    qreal m_from = 0;
    qreal m_to = 0;
    qreal m_position = 0;
    qint64 m_current = 0;
    QMap<qint64, QWidget*> m_pages;

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    qreal m_pressPosition = 0;
};
