#pragma once
// Six speed stops from 0.5 to 2, left to right over a thin line: the
// selected stop (the controller's rate) has a large white dot and a bright
// label. A tap on a stop sets that speed.
#include "kit/motion/animation.h"
#include "kit/text/text_block.h"

#include <QPointer>
#include <QWidget>
#include <array>

class PlayerController;

class SpeedSelector : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::array<double, 6> kSpeeds{0.5, 0.75, 1, 1.25, 1.5, 2};

    explicit SpeedSelector(PlayerController* controller, QWidget* parent = nullptr);

    void refresh();
    int selectedIndex() const;
    // Stop i's 48-px column: its left edge at i × (width / 5) − 24.
    QRectF stopRect(int i) const;
    int stopAt(qreal x) const;

    QSize sizeHint() const override { return QSize(280, 56); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<PlayerController> m_controller;
    std::array<TextBlock, 6> m_labels;
    Animated<qreal> m_at; // the selected stop, animated
};
