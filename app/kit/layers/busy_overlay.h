#pragma once
// The busy layer laid over the whole window while a slow operation runs: it
// absorbs every pointer event at once but shows itself only after a short
// wait (nothing during the first 147 ms), then a scrim with a spinner box.
#include "kit/motion/animation.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QWidget>

class BusyOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit BusyOverlay(QWidget* parent = nullptr);

    // Lays a busy layer over the window of `context` (above every page and
    // overlay of its root navigator). Remove it with dismiss().
    static BusyOverlay* showOver(QWidget* context);
    void dismiss();

    int fadeDurationMs = Motion::busyFadeMs;
    // The opacity at raw time fraction t of the fade: 0 until 35 %, then an ease-out to 1.
    static qreal opacityAt(qreal t);
    qreal currentOpacity() const { return opacityAt(m_fade->value()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    AnimationClock* m_fade;
    AnimationClock* m_spinner;
};

// Keeps a busy layer over the window while it lives.
class BusyOverlayScope
{
public:
    explicit BusyOverlayScope(QWidget* context) : m_overlay(BusyOverlay::showOver(context)) {}
    ~BusyOverlayScope()
    {
        if (m_overlay)
            m_overlay->dismiss();
    }
    BusyOverlayScope(const BusyOverlayScope&) = delete;
    BusyOverlayScope& operator=(const BusyOverlayScope&) = delete;

private:
    QPointer<BusyOverlay> m_overlay;
};

// Awaits `operation` behind a busy layer over the window of `context` (just
// awaits it when `context` is gone); the layer goes whether the operation
// succeeds or fails, and a failure reaches the caller unchanged.
template <typename T>
QCoro::Task<T> awaitWithProgressOverlay(QWidget* context, QCoro::Task<T> operation)
{
    BusyOverlayScope busy(context);
    T result = co_await std::move(operation);
    co_return result;
}

inline QCoro::Task<> awaitWithProgressOverlay(QWidget* context, QCoro::Task<> operation)
{
    BusyOverlayScope busy(context);
    co_await std::move(operation);
}
