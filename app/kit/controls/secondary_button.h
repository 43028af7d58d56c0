#pragma once
// The frosted secondary action beside the play button: an icon with an
// optional label, or a square icon button without one.
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/controls/icon_swap.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class SecondaryButton : public Pressable
{
    Q_OBJECT
public:
    SecondaryButton(const Icon& icon, const QString& label, std::function<void()> onTap, bool compact = false,
                    bool expand = false, QWidget* parent = nullptr);

    // A new icon swaps in with a scale and a fade from the centre.
    void setIcon(const Icon& icon);
    const Icon& icon() const { return m_icon.icon(); }
    void setLabel(const QString& label);
    QString label() const { return m_label.text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    qreal side() const { return m_compact ? 40 : 48; }
    qreal iconSize() const { return m_compact ? 22 : 26; }
    qreal padding() const { return m_compact ? 16 : 22; }
    qreal radius() const { return m_compact ? 10 : 12; }

    bool m_compact;
    TextBlock m_label;
    Animated<qreal> m_fill; // alpha of the white fill
    IconSwap m_icon;
};
