#pragma once
// A small pill 32 px high (at least 40 wide, padded 12 across): an optional
// 16 px icon and an optional label (12.5 px, 600), an optional tooltip.
// Selected: the tint on the tint at 16 %; hovered: light on white at 9 %;
// idle: light grey (grey when muted) on white at 5 % (clear when muted or
// ghost). Colours move over 160 ms; it shrinks to 0.94 while pressed and is
// disabled without a tap action.
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"

class IconView;
class TextView;

class ChipButton : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 32;
    static constexpr qreal kMinWidth = 40;
    static constexpr int kPadding = 12;
    static constexpr int kColourMs = 160;

    ChipButton(const Icon& icon, const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);

    void setIcon(const Icon& icon);
    void setLabel(const QString& label);
    QString label() const;
    const Icon& icon() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Invalid: light grey.
    void setTint(const QColor& tint);
    void setMuted(bool muted);
    void setGhost(bool ghost);
    void setTap(std::function<void()> onTap);
    // Whether it takes taps (a tap action and enabled).
    bool isActive() const { return hasTap() && isEnabled(); }
    QColor contentTarget() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;
    void changeEvent(QEvent* event) override;

private:
    QColor fillTarget() const;
    void restyle();

    bool m_selected = false;
    bool m_muted = false;
    bool m_ghost = false;
    QColor m_tint;
    IconView* m_icon;
    TextView* m_label;
    Animated<QColor> m_fill;
    Animated<QColor> m_content;
};
