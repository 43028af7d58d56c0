#pragma once
// The input layer over the video of a compact window: drags that seek
// (applied on release), change the volume (right half) or the brightness
// (left half), pinch zoom (touch or trackpad), a long press for double
// speed, double taps that seek by the step and a tap that shows or hides the
// controls. A feedback pill tells what a gesture does; it hides 700 ms after
// the gesture ends.
#include "playback/player/screen/gesture_math.h"

#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class GestureFeedback;
class PlayerController;

// Presses that the controls above leave to the screen reach the layer below
// them through this: the screen's mouse event in the layer's coordinates
// (presses only over its rectangle), or null.
std::unique_ptr<QMouseEvent> screenMouseEventFor(const QWidget* layer, QObject* watched, QEvent* event);
// Runs the handler of a widget's mouse event by its type; whether it kept it.
template <typename W>
bool dispatchMouse(W* w, QMouseEvent& e)
{
    e.setAccepted(true);
    switch (e.type()) {
    case QEvent::MouseButtonPress: w->W::mousePressEvent(&e); break;
    case QEvent::MouseMove: w->W::mouseMoveEvent(&e); break;
    case QEvent::MouseButtonRelease: w->W::mouseReleaseEvent(&e); break;
    case QEvent::MouseButtonDblClick: w->W::mouseDoubleClickEvent(&e); break;
    default: return false;
    }
    return e.isAccepted();
}

class PlayerGestureLayer : public QWidget
{
    Q_OBJECT
public:
    using Drag = DragMode;
    static constexpr int kFeedbackHideMs = 700;
    static constexpr int kLongPressMs = 500;

    PlayerGestureLayer(PlayerController* controller, std::function<void()> onTap,
                       std::function<void(bool right)> onDoubleTap, QWidget* parent = nullptr);
    ~PlayerGestureLayer() override;

    // ---- state ----
    QPointF lastTapPosition;
    QPointF startFocal;
    Drag mode = Drag::none;
    double startValue = 0;
    qint64 startPosition = 0;
    std::optional<qint64> pendingTarget;
    std::optional<double> savedRate;
    std::optional<QString> feedbackIcon;
    QString feedbackText;
    std::optional<double> feedbackLevel;

    // ---- handlers (the events below end in these) ----
    void scaleStart(QPointF focal, int pointers);
    void scaleUpdate(QPointF focal, int pointers, double scale);
    void finishSeekGesture();
    void longPressStart();
    void endLongPress();
    void doubleTapDown(QPointF position);
    void doubleTap();
    void tap();

    void showGestureFeedback(const QString& icon, const QString& text, std::optional<double> level = std::nullopt);
    void restartFeedbackTimer();
    bool isFeedbackTimerActive() const { return m_feedbackTimer.isActive(); }
    GestureFeedback* feedbackView() const { return m_feedback; }

protected:
    template <typename W>
    friend bool dispatchMouse(W* w, QMouseEvent& e);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFeedback();
    void pointerUp();

    QPointer<PlayerController> m_controller;
    std::function<void()> m_onTap;
    std::function<void(bool)> m_onDoubleTap;
    GestureFeedback* m_feedback;
    QTimer m_feedbackTimer;
    QTimer m_longPressTimer;
    QTimer m_tapTimer;
    bool m_pointerDown = false;
    bool m_moved = false;
    bool m_secondTap = false;
    bool m_touching = false;
    int m_pointers = 0;
    double m_touchStartSpan = 0;
    double m_pinchScale = 1;
};

// The plain surface over the video of a wide window: a click runs the tap
// action once the double-click time has passed without a second click; a
// double click runs the double-click action (the full-screen operation).
class PlayerTapSurface : public QWidget
{
    Q_OBJECT
public:
    PlayerTapSurface(std::function<void()> onTap, std::function<void()> onDoubleClick, QWidget* parent = nullptr);

    bool isTapPending() const { return m_tapTimer.isActive(); }

protected:
    template <typename W>
    friend bool dispatchMouse(W* w, QMouseEvent& e);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onTap;
    std::function<void()> m_onDoubleClick;
    QTimer m_tapTimer;
    bool m_doubled = false;
};
