/*
 * Eases a box's height toward that of its one child. A new child, a layout request or a collapse
 * sets a target through retarget(); while the height moves, each step makes the parent layout ask
 * again and heightForWidth() answers with the moving value. At rest the answer comes straight from
 * the child.
 */
#include "kit/motion/animated_size_box.h"

#include <QEvent>

#include <cmath>

AnimatedSizeBox::AnimatedSizeBox(int durationMs, const QEasingCurve& curve, QWidget* parent)
    : QWidget(parent), m_height(this, 0.0, [this] {
          updateGeometry();
          place();
      }),
      m_curve(curve), m_durationMs(durationMs)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Ordinary height changes finish here too; only a collapse drops the child.
    connect(m_height.clock(), &AnimationClock::finished, this, [this] {
        if (m_collapsing)
            setChild(nullptr);
    });
}

void AnimatedSizeBox::setChild(QWidget* child)
{
    // Cleared before retarget(), which would otherwise aim at 0, and so that the end of an
    // interrupted collapse does not drop the new child.
    m_collapsing = false;
    if (child == m_child)
        return;
    if (m_child) {
        m_child->hide();
        m_child->deleteLater(); // it may be running the action that replaces it
    }
    m_child = child;
    if (child) {
        child->setParent(this);
        child->show();
    }
    retarget(isVisible());
}

void AnimatedSizeBox::collapse()
{
    if (!m_child || m_collapsing)
        return;
    m_collapsing = true;
    // With nothing to watch there is no run to wait for, so the child goes now.
    if (!isVisible() || m_durationMs <= 0) {
        setChild(nullptr);
        return;
    }
    retarget(true);
}

int AnimatedSizeBox::childHeight(int width) const
{
    // Only the target becomes 0 in a collapse; place() uses naturalHeight(), so the child is
    // clipped, not squashed.
    return m_collapsing ? 0 : naturalHeight(width);
}

int AnimatedSizeBox::naturalHeight(int width) const
{
    if (!m_child || m_child->isHidden())
        return 0;
    if (m_child->hasHeightForWidth() && width > 0)
        return m_child->heightForWidth(width);
    return m_child->sizeHint().height();
}

int AnimatedSizeBox::heightForWidth(int width) const
{
    // Rounded up, so 40.2 takes 41 pixels and no shown fraction is lost.
    if (m_height.isAnimating())
        return int(std::ceil(m_height.value()));
    return childHeight(width);
}

QSize AnimatedSizeBox::sizeHint() const
{
    const QSize child = m_child ? m_child->sizeHint() : QSize(0, 0);
    return QSize(child.width(), heightForWidth(width()));
}

QSize AnimatedSizeBox::minimumSizeHint() const
{
    // The minimum height equals the hint, so a layout has no reason to squeeze the box below it.
    return QSize(0, heightForWidth(width()));
}

void AnimatedSizeBox::retarget(bool animate)
{
    const qreal target = childHeight(width());
    if (animate && m_durationMs > 0)
        m_height.animateTo(target, m_durationMs, m_curve);
    else
        m_height.jumpTo(target);
    updateGeometry();
    place();
}

void AnimatedSizeBox::place()
{
    if (!m_child)
        return;
    // The child's own height at the top, whatever the box shows of it.
    m_child->setGeometry(0, 0, width(), std::max(naturalHeight(width()), 0));
}

bool AnimatedSizeBox::event(QEvent* event)
{
    // The child's size changed (new content, a relayout of its own).
    if (event->type() == QEvent::LayoutRequest)
        retarget(isVisible());
    return QWidget::event(event);
}

void AnimatedSizeBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width: the child's height for it, at once (unless a change is on its way).
    if (!m_height.isAnimating())
        m_height.jumpTo(childHeight(width()));
    // Needed during a run as well: the child must take the new width even though the height is
    // left to the animation.
    place();
}
