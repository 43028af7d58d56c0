#pragma once
// The brand's gradient pill: 36 px high, padded 18 across, a diagonal
// gradient from #FF3B30 to #A8121A with a white 16 px icon and a white label
// (13 px, 700); while busy a white 16 px spinner replaces the content; when
// disabled it is white at 8 % with grey content. It shrinks to 0.96 while
// pressed.
#include "kit/controls/pressable.h"
#include "kit/paint/icon.h"

class AnimationClock;

class GradientPillButton : public Pressable
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 36;
    static constexpr int kPadding = 18;

    GradientPillButton(const Icon& icon, const QString& label, std::function<void()> onTap,
                       QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QString label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Icon m_icon;
    QString m_label;
    bool m_busy = false;
    AnimationClock* m_turn;
};
