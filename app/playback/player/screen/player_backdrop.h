#pragma once
// The title's wide picture behind the player before playback starts, slowly
// panning and zooming (24 s each way, back and forth), under a black veil of
// 72 % while the phase is not playing.
#include "kit/motion/animation.h"

#include <QWidget>

class AnimationClock;
class AppNetworkImage;
struct Title;

class PlayerBackdrop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanMs = 24000;

    PlayerBackdrop(const Title& title, QWidget* parent = nullptr);

    AnimationClock* panClock() const { return m_pan; }
    // Starts or stops the slow pan.
    void setPanning(bool on);
    bool isPanning() const { return m_pan->isRunning(); }
    void setVeiled(bool veiled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppNetworkImage* m_image;
    AnimationClock* m_pan;
    Animated<qreal> m_veil;
};
