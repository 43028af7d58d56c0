#pragma once
// The outlined "skip the intro" action of a series, shown from 3 s into the
// episode until 3 s before the intro's end; it follows the position itself.
#include "kit/controls/pressable.h"
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QPointer>
#include <functional>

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
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PlayerController> m_controller;
    std::function<qint64()> m_introEnd;
    bool m_shown = false;
    Animated<qreal> m_opacity;
    TextBlock m_label;
};
