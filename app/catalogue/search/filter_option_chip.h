#pragma once
// A choice chip of the filters sheet: neutral, selected (on the brand
// gradient with a check mark) or excluded (rose, struck through, with a
// block sign).
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/text/text_block.h"

class FilterOptionChip : public Pressable
{
    Q_OBJECT
public:
    FilterOptionChip(const QString& label, bool selected, bool excluded, const Icon& icon, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    QString label() const { return m_label.text(); }
    bool isSelected() const { return m_selected; }
    bool isExcluded() const { return m_excluded; }
    void setState(bool selected, bool excluded);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    Icon leadingIcon() const;
    bool m_selected;
    bool m_excluded;
    Icon m_icon;
    TextBlock m_label;
    Animated<qreal> m_hover;
    Animated<qreal> m_change; // runs 0 → 1 after every change of state
};
