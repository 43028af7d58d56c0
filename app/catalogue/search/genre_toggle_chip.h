#pragma once
// A genre chip of the search page's chip row: white with a check mark and a
// black label while selected, a faint white pill otherwise.
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

class GenreToggleChip : public Pressable
{
    Q_OBJECT
public:
    static constexpr int kHeight = 38;

    GenreToggleChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    QString label() const { return m_label.text(); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    void restyle(int ms);
    bool m_selected;
    TextBlock m_label;
    Animated<qreal> m_select; // 0 .. 1
    Animated<qreal> m_hover;  // 0 .. 1
};
