#pragma once
// A round icon button over pictures (the title page and the player): a dark
// circle with a white ring and a white icon that turns in when it changes.
#include "kit/animation.h"
#include "kit/icon.h"
#include "kit/pressable.h"

class IconLabelButton : public Pressable
{
    Q_OBJECT
public:
    IconLabelButton(const Icon& icon, std::function<void()> onTap, qreal size = 40, const QString& tooltip = QString(),
                    QWidget* parent = nullptr);

    void setIcon(const Icon& icon);
    const Icon& icon() const { return m_icon; }
    qreal buttonSize() const { return m_size; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    Icon m_icon;
    Icon m_previousIcon;
    qreal m_size;
    Animated<qreal> m_lit;  // 0 at rest, 1 highlighted
    AnimationClock* m_swap; // 0 → 1 while a new icon comes in
};
