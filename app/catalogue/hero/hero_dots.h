#pragma once
// One pill per slide; the current one long, filled from its start by the
// slide timer's progress. A tap on a pill asks for its slide.
#include "kit/motion/animation.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class HeroDots : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kPill = 7;
    static constexpr qreal kCurrentPill = 34;
    static constexpr qreal kCompactCurrentPill = 26;
    static constexpr qreal kSideRoom = 3;
    static constexpr qreal kVerticalRoom = 8;

    HeroDots(AnimationClock* timer, bool compact, std::function<void(int slide)> onSelect, QWidget* parent = nullptr);

    void setState(int count, int current);
    int count() const { return m_count; }
    int current() const { return m_current; }
    // The fill of the current pill: clamp(timer value, 0.05, 1).
    qreal fill() const;
    // The tap box of a pill, in the widget's coordinates.
    QRectF pillBox(int slide) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal pillWidth(int slide) const;
    void timerMoved();

    QPointer<AnimationClock> m_timer;
    bool m_compact;
    std::function<void(int)> m_onSelect;
    int m_count = 0;
    int m_current = 0;
    std::vector<std::unique_ptr<Animated<qreal>>> m_widths;
};
