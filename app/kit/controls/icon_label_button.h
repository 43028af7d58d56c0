#pragma once
// A round icon button over pictures (the title page and the player): a dark
// circle with a white ring and a white icon that turns in when it changes.
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/controls/icon_swap.h"
#include "kit/controls/pressable.h"

class IconLabelButton : public Pressable
{
    Q_OBJECT
public:
    IconLabelButton(const Icon& icon, std::function<void()> onTap, qreal size = 40, const QString& tooltip = QString(),
                    QWidget* parent = nullptr);

    void setIcon(const Icon& icon);
    const Icon& icon() const { return m_icon.icon(); }
    qreal buttonSize() const { return m_size; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    qreal m_size;
    Animated<qreal> m_lit; // 0 at rest, 1 highlighted
    IconSwap m_icon;
};
