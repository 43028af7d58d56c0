#pragma once
// The white play button of the title page, the home hero and the player:
// a play icon and a label in black.
#include "kit/motion/animation.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

class PlayButton : public Pressable
{
    Q_OBJECT
public:
    explicit PlayButton(const QString& label, std::function<void()> onTap, bool compact = false, bool expand = false,
                        bool autofocus = false, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label.text(); }
    bool isCompact() const { return m_compact; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    qreal iconSize() const;
    qreal padding() const;

    bool m_compact;
    TextBlock m_label;
    Animated<qreal> m_fill; // alpha of the white fill
};
