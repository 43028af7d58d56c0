#pragma once
// A row of a settings-like list: a coloured icon badge, the title with its
// subtitle, and a forward chevron (the danger colour for destructive rows).
// The whole row is one pressable surface whose background lights up while
// hovered or focused.
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/controls/pressable.h"

#include <QColor>
#include <functional>

class TextView;

class ListTile : public Pressable
{
    Q_OBJECT
public:
    static constexpr int kPadding = 12;
    static constexpr qreal kBadgeSize = 40;
    static constexpr int kBadgeGap = 14;
    static constexpr int kChevronGap = 8;
    static constexpr qreal kPressScale = 0.985;

    ListTile(const Icon& icon, const QString& title, const QString& subtitle, std::function<void()> action,
                    const QColor& colour, bool danger = false, QWidget* parent = nullptr);

    QString title() const;
    bool isDanger() const { return m_danger; }
    // The background it shows or is animating to.
    QColor backgroundTarget() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    bool m_danger;
    TextView* m_title;
    Animated<QColor> m_background;
};
