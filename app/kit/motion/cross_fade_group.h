#pragma once
// Sibling views of which at most one is shown, switched by a cross-fade: the
// chosen view fades in while the one that was shown fades out, each from its
// opacity of the moment along the same curve over the whole duration, so the
// two trade places at the same pace (and a switch back midway does not jump).
// The first choice shows at once. A view takes the pointer only while it is
// the chosen one and is hidden once faded out.
#include "kit/motion/animation.h"

#include <QPointer>
#include <memory>
#include <vector>

class QWidget;

class CrossFadeGroup : public QObject
{
    Q_OBJECT
public:
    CrossFadeGroup(QObject* owner, int durationMs, const QEasingCurve& curve);
    ~CrossFadeGroup() override;

    // Adds a view of the group, hidden.
    void add(QWidget* view);
    // Fades `view` (a view of the group, or none) in and every other view
    // out; without `animate` the switch is immediate.
    void show(QWidget* view, bool animate = true);
    QWidget* current() const { return m_current; }
    // The view's opacity now (0 for a view not in the group or hidden).
    qreal opacityOf(const QWidget* view) const;
    bool isSwitching() const;
    void setDurationMs(int ms) { m_durationMs = ms; }
    int durationMs() const { return m_durationMs; }

private:
    struct Entry
    {
        QPointer<QWidget> view;
        std::unique_ptr<Animated<qreal>> opacity; // its clock belongs to the view
    };
    void apply(const Entry& entry);

    std::vector<Entry> m_entries;
    QPointer<QWidget> m_current;
    QEasingCurve m_curve;
    int m_durationMs;
    bool m_chosen = false;
};
