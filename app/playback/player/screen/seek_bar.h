#pragma once
// The position track of the player, laid out left to right whatever the page
// direction: the track with its buffered and played parts and the thumb,
// and on the right, in 80 px, the remaining time. A press, the start of a
// drag and every move of it seek at once; only this bar repaints when the
// position moves.
#include "kit/motion/animation.h"
#include "kit/text/tabular_text.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PlayerController;

class SeekBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 80;
    static constexpr int kHeight = 32;

    SeekBar(PlayerController* controller, std::function<void()> onInteraction, QWidget* parent = nullptr);

    // Seeks to the fraction of the track at x (clamped to 0 .. 1) and calls the interaction action.
    void seekToFraction(qreal x);
    qreal trackWidth() const { return std::max(0, width() - kLabelWidth); }
    std::optional<qreal> dragFraction() const { return m_drag; }
    bool isHovered() const { return m_hovered; }
    bool isActive() const { return m_hovered || m_drag.has_value(); }
    // The fraction the played part shows.
    qreal playedFraction() const;
    qreal bufferedFraction() const;
    // "-" and the clock text of the time left.
    QString remainingText() const;
    int paintCount() const { return m_paints; }
    const TabularText& timeLabel() const { return m_label; }
    // The opacity of the overlay it lies on, as that fades.
    void setFade(qreal opacity);

    QSize sizeHint() const override { return QSize(320, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    QPointer<PlayerController> m_controller;
    std::function<void()> m_onInteraction;
    std::optional<qreal> m_drag;
    bool m_hovered = false;
    bool m_pressed = false;
    Animated<qreal> m_active; // 0 resting, 1 active
    TabularText m_label; // the time left, in tabular digits
    int m_paints = 0;
    qreal m_fade = 1;
};
