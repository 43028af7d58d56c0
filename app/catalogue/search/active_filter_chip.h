#pragma once
// One active filter of the search page: its label and a close icon on a
// faint red pill; a tap anywhere removes that filter.
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

class ActiveFilterChip : public Pressable
{
    Q_OBJECT
public:
    static const QString kRemoveTooltip;
    static constexpr int kHeight = 32;

    ActiveFilterChip(const QString& label, std::function<void()> onRemove, QWidget* parent = nullptr);
    QString label() const { return m_label.text(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    TextBlock m_label;
    Animated<qreal> m_hover;
};
