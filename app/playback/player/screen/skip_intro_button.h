#pragma once
// The outlined "skip the intro" action of a series, shown from 3 s into the
// episode until 3 s before the intro's end (not on a locked screen); it
// follows the position itself, and rises above the controls while they show.
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QPointer>
#include <functional>
#include <limits>

class PlayerController;

class SkipIntroButton : public Pressable
{
    Q_OBJECT
public:
    // introEnd: the title's intro end in milliseconds, asked on every position.
    SkipIntroButton(PlayerController* controller, std::function<qint64()> introEnd, std::function<void()> onSkip,
                    QWidget* parent = nullptr);

    void refresh();
    bool isShown() const { return m_shown; }

    // Where the button sits: its right edge at `right`, its bottom `gap` above
    // `bottom`; the gap is 130 while the controls show and 40 otherwise, and
    // moves between the two over 280 ms when `animate`. Its bottom stays at
    // `above` or higher (over the next-episode card), and its top at `top`
    // or lower (in a short video, clear of the top controls).
    void placeAt(int right, int bottom, bool controlsVisible, int top = 0,
                 int above = std::numeric_limits<int>::max(), bool animate = true);
    // Where it sits once its move has ended.
    QRect targetGeometry() const;
    // The gap between the button and `bottom` now.
    qreal bottomGap() const { return m_gap.value(); }
    static constexpr int kGapWithControls = 130;
    static constexpr int kGapWithoutControls = 40;
    QSize sizeHint() const override;

Q_SIGNALS:
    // It began to show or to hide.
    void shownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PlayerController> m_controller;
    std::function<qint64()> m_introEnd;
    void place();

    bool m_shown = false;
    Animated<qreal> m_opacity;
    Animated<qreal> m_gap;
    QRect geometryAt(qreal gap) const;

    int m_right = 0;
    int m_bottom = 0;
    int m_top = 0;
    int m_above = std::numeric_limits<int>::max();
    TextBlock m_label;
};
