#pragma once
// One chip of a ChoiceChipRow: an optional icon, the label and an optional
// count. A selected chip shows black text over the row's sliding white
// highlight; an unselected one is lit faintly while hovered.
#include "kit/paint/icon.h"
#include "kit/controls/pressable.h"

#include <optional>

class AnimatedTextStyle;
class QHBoxLayout;

class ChoiceRowChip : public Pressable
{
    Q_OBJECT
public:
    ChoiceRowChip(const QString& label, const Icon& icon = Icon(), std::optional<int> count = std::nullopt,
                  bool compact = false, std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setCount(std::optional<int> count);
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    class CountPill;
    class ChipIcon;
    void restyle();

    bool m_selected = false;
    bool m_compact;
    ChipIcon* m_icon = nullptr;
    AnimatedTextStyle* m_label;
    CountPill* m_count;
    Animated<qreal> m_hoverFill;
};
