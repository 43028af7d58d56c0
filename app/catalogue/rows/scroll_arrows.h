#pragma once
// The edge arrow of a scrolling row: a gradient from the page background to
// clear inward with a big chevron; it fades with its visible flag and lets
// the pointer through while hidden.
#include "kit/motion/animation.h"

#include <QWidget>
#include <functional>

class ScrollArrows : public QWidget
{
    Q_OBJECT
public:
    // `startSide`: the start edge of the reading direction (the right edge in right-to-left text).
    ScrollArrows(bool startSide, std::function<void()> onTap, QWidget* parent = nullptr);
    bool startSide() const { return m_startSide; }
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    qreal opacity() const { return m_opacity.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_startSide;
    bool m_shown = false;
    std::function<void()> m_onTap;
    Animated<qreal> m_opacity;
};
