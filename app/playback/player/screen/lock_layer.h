#pragma once
// The layer over a locked player: it takes every press, drag, wheel and
// pinch so nothing reaches the player below, and shows the unlock hint near
// the top-left corner; the hint hides 2.5 s after the last tap, and a tap on
// the visible hint unlocks.
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class LockLayer : public QWidget
{
    Q_OBJECT
public:
    explicit LockLayer(std::function<void()> onUnlock, QWidget* parent = nullptr);

    bool isHintVisible() const { return m_hintVisible; }
    QRectF hintRect() const;
    // 2.5 s; tests shorten it.
    void setHideDelayMs(int ms) { m_hideTimer.setInterval(ms); }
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
    QTimer m_hideTimer;
    bool m_hintVisible = true;
    Animated<qreal> m_hint;
    TextBlock m_text;
};
