#pragma once
// The wide hero's arrows: a round chevron button at each side, shown (with a
// fade) and tappable only while the pointer is over the hero.
#include "kit/motion/animation.h"

#include <QWidget>
#include <functional>

class IconLabelButton;
class QGraphicsOpacityEffect;

class HeroArrow : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kSize = 44;
    static constexpr int kEdgeGap = 8;

    // `previous`: the start side's button, a page back.
    HeroArrow(bool previous, std::function<void()> onTap, QWidget* parent = nullptr);

    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }
    bool isPrevious() const { return m_previous; }
    IconLabelButton* button() const { return m_button; }

private:
    bool m_previous;
    bool m_hovered = false;
    IconLabelButton* m_button;
    QGraphicsOpacityEffect* m_effect;
    Animated<qreal> m_opacity;
};
