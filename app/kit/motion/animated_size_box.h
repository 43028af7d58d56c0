#pragma once
// A box around one child whose height follows the child's over a duration
// and curve instead of jumping (a block growing when its content arrives).
// The child keeps its own height, anchored at the box's top-start corner, and
// is clipped while the box is smaller. Changes while the box is hidden, and
// changes of the box's width, apply at once.
#include "kit/motion/animation.h"

#include <QPointer>
#include <QWidget>

class AnimatedSizeBox : public QWidget
{
    Q_OBJECT
public:
    AnimatedSizeBox(int durationMs, const QEasingCurve& curve, QWidget* parent = nullptr);

    // Shows `child` (owned; none leaves the box empty); the previous one goes.
    void setChild(QWidget* child);
    // Shrinks the box to nothing, showing the child until it is gone, and
    // then drops the child (a panel folding away with its content).
    void collapse();
    QWidget* child() const { return m_child; }
    void setDurationMs(int ms) { m_durationMs = ms; }
    bool isAnimating() const { return m_height.isAnimating(); }
    // The box's height now.
    qreal shownHeight() const { return m_height.value(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The height the box aims at, and the child's own.
    int childHeight(int width) const;
    int naturalHeight(int width) const;
    void retarget(bool animate);
    void place();

    QPointer<QWidget> m_child;
    bool m_collapsing = false;
    Animated<qreal> m_height;
    QEasingCurve m_curve;
    int m_durationMs;
};
