#pragma once
// The layer over a locked player: it takes every press, drag, wheel and
// pinch so nothing reaches the player below, and shows the unlock hint near
// the top-left corner; the hint hides 2.5 s after the last tap, and a tap on
// the visible hint unlocks.
#include "core/base/clock_timer.h"
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QWidget>
#include <functional>

class LockLayer : public QWidget
{
    Q_OBJECT
public:
    explicit LockLayer(std::function<void()> onUnlock, QWidget* parent = nullptr);

    bool isHintVisible() const { return m_hintVisible; }
    QRectF hintRect() const;
    // 2.5 s on the clock; tests shorten it or move the clock.
    void setHideDelayMs(qint64 ms) { m_hideDelayMs = ms; }
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tapAt(const QPointF& point);
    void setHintVisible(bool visible);

    std::function<void()> m_onUnlock;
    ClockTimer m_hideTimer;
    qint64 m_hideDelayMs = 2500;
    bool m_hintVisible = true;
    Animated<qreal> m_hint;
    TextBlock m_text;
};
