#pragma once
// Sibling views of which at most one is shown, switched by a cross-fade: the
// chosen view fades in along the curve while the one that was shown fades
// out as its mirror image (opacity 1 - curve(elapsed share)), so the two
// trade places at the same pace. The first choice shows at once. A view takes the pointer
// only while it is the chosen one and is hidden once faded out.
#include "kit/motion/animation.h"

#include <QPointer>
#include <vector>

class QWidget;

class CrossFadeGroup : public QObject
{
    Q_OBJECT
public:
    CrossFadeGroup(QObject* owner, int durationMs, const QEasingCurve& curve);

    // Adds a view of the group, hidden.
    void add(QWidget* view);
    // Fades `view` (a view of the group, or none) in and every other view
    // out; without `animate` the switch is immediate.
    void show(QWidget* view, bool animate = true);
    QWidget* current() const { return m_current; }
    // The view's opacity now (0 for a view not in the group).
    qreal opacityOf(const QWidget* view) const;
    bool isSwitching() const;
    void setDurationMs(int ms);
    int durationMs() const { return m_durationMs; }

private:
    struct Entry
    {
        QPointer<QWidget> view;
        AnimationClock* clock;
    };
    void apply(const Entry& entry);

    std::vector<Entry> m_entries;
    QPointer<QWidget> m_current;
    QEasingCurve m_curve;
    int m_durationMs;
    bool m_chosen = false;
};
