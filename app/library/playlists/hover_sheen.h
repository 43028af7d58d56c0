#pragma once
// A faint diagonal band of white that sweeps across its box while active
// (600 ms), and back while it turns inactive. It never takes pointer input.
#include "kit/motion/animation.h"

#include <QWidget>

class HoverSheen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSweepMs = 600;

    explicit HoverSheen(QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Where the band is: 0 before the start edge, 1 past the end edge.
    qreal progress() const { return m_progress.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = false;
    Animated<qreal> m_progress;
};
