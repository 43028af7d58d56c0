#pragma once
// The frosted secondary action beside the play button: an icon with an
// optional label, or a square icon button without one.
#include "kit/motion/animation.h"
#include "kit/paint/icon.h"
#include "kit/controls/icon_swap.h"
#include "kit/controls/pressable.h"
#include "kit/text/text_block.h"

#include <QPixmap>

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

    // How old the frosted picture of what lies behind may grow before a
    // repaint makes it again (0, the default: made on every repaint). For a
    // button over slow motion (the home hero's zoom): blurred this much, a
    // pixel of drift does not show, and frosting is the costly part of a frame.
    void setFrostMaxAgeMs(int ms);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressableStateChanged() override;

private:
    // The frosted, filled rounded box under the icon and the label.
    void paintFace(QPainter& painter, const QRegion& dirty);
    qreal side() const { return m_compact ? 40 : 48; }
    qreal iconSize() const { return m_compact ? 22 : 26; }
    qreal padding() const { return m_compact ? 16 : 22; }
    qreal radius() const { return m_compact ? 10 : 12; }

    bool m_compact;
    TextBlock m_label;
    Animated<qreal> m_fill; // alpha of the white fill
    IconSwap m_icon;
    // The frosted backdrop with the fill on it, clipped to the rounded box,
    // and when and where it was made; kept while younger than m_frostMaxAgeMs.
    QPixmap m_frost;
    qint64 m_frostAtMs = 0;
    QPoint m_frostPosition;
    qreal m_frostFill = -1;
    int m_frostMaxAgeMs = 0;
};
