#pragma once
// The search page's row of active filters: a wrapping row of chips 12 px
// below the buttons. Its height follows the chips over 280 ms as they come
// and go (none: no height at all); the chips are cut at the moving edge.
#include "kit/motion/animation.h"

#include <QWidget>

class WrapLayout;

class ActiveFilterArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTopGap = 12;
    static constexpr int kChipSpacing = 8;

    explicit ActiveFilterArea(QWidget* parent = nullptr);

    // Replaces the chips (owned); the old ones leave at once and are deleted
    // later, as one of them may be running its own tap.
    void setChips(const QList<QWidget*>& chips);
    QWidget* chipsHost() const { return m_chips; }

    // The height the chips need at this width (0 without chips).
    int targetHeightFor(int width) const;
    bool isResizing() const { return m_resize->isRunning(); }
    int durationMs = Motion::hoverMs;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeChips();
    void settle();

    QWidget* m_chips;
    WrapLayout* m_layout;
    AnimationClock* m_resize;
    int m_from = 0; // the height shown when the last change began
};
