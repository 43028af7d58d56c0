/*
 * Turns mouse, touch and trackpad input into player actions. The pointer paths of
 * PlayerGestureLayer meet in scaleStart(), scaleUpdate() and finishSeekGesture(), with mode
 * holding what the gesture has become until it ends. Volume, brightness and zoom are applied
 * during the drag, but a seek is only remembered and carried out at the end. Taps wait on a timer
 * so that a double click can cancel them, and a long press borrows the playback rate and gives it
 * back. PlayerTapSurface is the simpler variant, with just tap and double click.
 */
#include "playback/player/screen/player_gesture_layer.h"

#include "playback/player/engine/player_controller.h"
#include "playback/player/screen/gesture_feedback.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <cmath>

// Copies a mouse event of the layer's parent into the layer's coordinates, or returns null when
// the event is not for the layer. With the layer at (0, 40), a point at (100, 100) becomes (100,
// 60).
std::unique_ptr<QMouseEvent> screenMouseEventFor(const QWidget* layer, QObject* watched, QEvent* event)
{
    if (watched != layer->parentWidget() || !layer->isVisible())
        return nullptr;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return nullptr;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF local = mouse->position() - QPointF(layer->pos());
    // Only presses must lie inside the layer. Moves and releases pass from anywhere, so a drag
    // that leaves the layer is still followed and still ends.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
        !QRectF(layer->rect()).contains(local))
        return nullptr;
    return std::make_unique<QMouseEvent>(type, local, mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                       mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
}

PlayerGestureLayer::PlayerGestureLayer(PlayerController* controller, std::function<void()> onTap,
                                       std::function<void(bool)> onDoubleTap, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onTap(std::move(onTap)), m_onDoubleTap(std::move(onDoubleTap)),
      m_feedback(new GestureFeedback(this))
{
    setObjectName(QStringLiteral("PlayerGestureLayer"));
    // Without this attribute Qt sends the widget no touch events, and event() would see no
    // fingers.
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_feedback->hide();
    m_feedbackTimer.setSingleShot(true);
    connect(&m_feedbackTimer, &QTimer::timeout, this, [this] {
        feedbackIcon.reset();
        m_feedback->hide();
    });
    m_longPressTimer.setSingleShot(true);
    connect(&m_longPressTimer, &QTimer::timeout, this, [this] {
        // A hold counts only while the pointer is still down, has not moved far and has not become
        // a drag.
        if (m_pointerDown && !m_moved && mode == Drag::none)
            longPressStart();
    });
    m_tapTimer.setSingleShot(true);
    connect(&m_tapTimer, &QTimer::timeout, this, [this] { tap(); });
    // The filter lets the layer see mouse events that Qt delivers to the parent.
    if (parent)
        parent->installEventFilter(this);
}

bool PlayerGestureLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (std::unique_ptr<QMouseEvent> mouse = screenMouseEventFor(this, watched, event))
        return dispatchMouse(this, *mouse);
    return QWidget::eventFilter(watched, event);
}

PlayerGestureLayer::~PlayerGestureLayer()
{
    m_feedbackTimer.stop();
    m_longPressTimer.stop();
    m_tapTimer.stop();
}

// ---- handlers -------------------------------------------------------------------

void PlayerGestureLayer::showGestureFeedback(const QString& icon, const QString& text, std::optional<double> level)
{
    // A running gesture calls this again and again, so the pending hide is cancelled and the
    // feedback stays up. It is the end of the gesture that starts the timer again.
    m_feedbackTimer.stop();
    feedbackIcon = icon;
    feedbackText = text;
    feedbackLevel = level;
    // A level of -1 stands for no level, as with seek, zoom and the speed text.
    m_feedback->setContent(icon, text, level.value_or(-1));
    m_feedback->show();
    // Placed after the content is set, because the size hint is read for the new content.
    placeFeedback();
}

void PlayerGestureLayer::restartFeedbackTimer()
{
    m_feedbackTimer.start(kFeedbackHideMs);
}

void PlayerGestureLayer::scaleStart(QPointF focal, int pointers)
{
    startFocal = focal;
    // Two pointers are a zoom from the start. A single one stays undecided until scaleUpdate() has
    // seen enough movement.
    mode = pointers >= 2 ? Drag::zoom : Drag::none;
    startValue = m_controller ? m_controller->zoom : 1;
    pendingTarget.reset();
}

void PlayerGestureLayer::scaleUpdate(QPointF focal, int pointers, double scale)
{
    PlayerController* c = m_controller;
    if (!c)
        return;
    if (pointers >= 2 || mode == Drag::zoom) {
        if (mode != Drag::zoom) {
            mode = Drag::zoom;
            // A drag that turns into a pinch must not make the picture jump. Dividing by the scale
            // so far gives a base that leads back to the present zoom: 1.5 at scale 1.2 gives
            // 1.25, and 1.25 * 1.2 is 1.5.
            startValue = scale > 0 ? c->zoom / scale : c->zoom;
        }
        const LevelDragResult z = pinchZoom(startValue, scale);
        c->setZoom(z.value);
        showGestureFeedback(z.feedback.icon, z.feedback.text);
        return;
    }
    // Measured from the start of the gesture, not from the last move. Each value is worked out
    // afresh from its starting value, so rounding does not add up and dragging back undoes the
    // change.
    const QPointF delta = focal - startFocal;
    if (mode == Drag::none) {
        // Once a mode is chosen it stays for the rest of the drag, unless a second finger makes it
        // a zoom. While it is undecided, the next move tries again.
        mode = gestureMode(delta.x(), delta.y(), startFocal.x(), width(), pointers);
        if (mode == Drag::none)
            return;
        // The base is read at the moment of the decision, replacing the zoom that scaleStart()
        // stored. A muted player counts as volume 0, so the drag rises from silence.
        if (mode == Drag::seek)
            startPosition = c->positionNotifier->value();
        else if (mode == Drag::volume)
            startValue = c->muted ? 0 : c->volume;
        else if (mode == Drag::brightness)
            startValue = c->brightness;
    }
    switch (mode) {
    case Drag::seek: {
        const SeekDragResult r = seekDrag(startPosition, delta.x(), width(), c->effectiveDuration());
        // Only noted here. Seeking on every move would send the player a stream of seeks.
        pendingTarget = r.targetMs;
        showGestureFeedback(r.feedback.icon, r.feedback.text);
        break;
    }
    case Drag::brightness: {
        const LevelDragResult r = brightnessDrag(startValue, delta.y(), height());
        c->setBrightness(r.value);
        showGestureFeedback(r.feedback.icon, r.feedback.text, r.feedback.level);
        break;
    }
    case Drag::volume: {
        const LevelDragResult r = volumeDrag(startValue, false, delta.y(), height());
        c->setVolumeLevel(r.value);
        showGestureFeedback(r.feedback.icon, r.feedback.text, r.feedback.level);
        break;
    }
    case Drag::none:
    case Drag::zoom: break;
    }
}

// Ends any kind of drag, not just a seek: it clears the mode and lets the feedback fade out of use
// after its delay. Without a pending target nothing is sought.
void PlayerGestureLayer::finishSeekGesture()
{
    if (mode == Drag::seek && pendingTarget && m_controller)
        m_controller->seekTo(*pendingTarget);
    mode = Drag::none;
    pendingTarget.reset();
    restartFeedbackTimer();
}

void PlayerGestureLayer::longPressStart()
{
    PlayerController* c = m_controller;
    // A set savedRate means a hold is already running. Saving again would store the fast rate as
    // the one to return to. While paused nothing is saved, so releasing after a hold still counts
    // as a tap.
    if (!c || !c->playing || savedRate)
        return;
    savedRate = c->rate;
    c->setRate(2);
    showGestureFeedback(QStringLiteral("fast_forward"), QStringLiteral("سرعت ۲×"));
}

void PlayerGestureLayer::endLongPress()
{
    if (!savedRate)
        return;
    // Restores the rate found at the start of the hold, so a viewer at 1.25 returns to 1.25 and
    // not to 1.
    const double rate = *savedRate;
    savedRate.reset();
    if (m_controller)
        m_controller->setRate(rate);
    restartFeedbackTimer();
}

void PlayerGestureLayer::doubleTapDown(QPointF position)
{
    lastTapPosition = position;
}

void PlayerGestureLayer::doubleTap()
{
    // True means the right half: at a width of 800, x = 500 gives true, while the exact middle,
    // 400, gives false.
    if (m_onDoubleTap)
        m_onDoubleTap(lastTapPosition.x() > width() / 2.0);
}

void PlayerGestureLayer::tap()
{
    if (m_onTap)
        m_onTap();
}

// ---- events ---------------------------------------------------------------------

void PlayerGestureLayer::mousePressEvent(QMouseEvent* event)
{
    // While fingers are down the touch path owns the gesture, and a mouse press would reset its
    // start point and mode.
    if (event->button() != Qt::LeftButton || m_touching) {
        event->ignore();
        return;
    }
    m_pointerDown = true;
    m_moved = false;
    scaleStart(event->position(), 1);
    m_longPressTimer.start(kLongPressMs);
    event->accept();
}

void PlayerGestureLayer::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pointerDown || m_touching) {
        event->ignore();
        return;
    }
    // Once set, this stays set until the next press, so moving out and back again does not count
    // as a tap or a hold.
    if (QLineF(event->position(), startFocal).length() >= kDragDecisionPx)
        m_moved = true;
    // During a fast-forward hold, movement is not allowed to become a seek or a volume drag.
    if (!savedRate)
        scaleUpdate(event->position(), 1, 1);
}

void PlayerGestureLayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pointerDown || m_touching) {
        event->ignore();
        return;
    }
    pointerUp();
}

void PlayerGestureLayer::pointerUp()
{
    m_pointerDown = false;
    m_longPressTimer.stop();
    // Letting go of a hold only restores the rate. Returning here keeps the release from also
    // counting as a tap.
    if (savedRate) {
        endLongPress();
        mode = Drag::none;
        return;
    }
    // Read before finishSeekGesture(), which resets the mode.
    const bool decided = mode != Drag::none;
    finishSeekGesture();
    if (decided || m_moved)
        return;
    if (m_secondTap) {
        m_secondTap = false;
        return; // the double tap ran on its press
    }
    // The tap is held back for the system's double click time, since a second click may still
    // follow.
    m_tapTimer.start(QApplication::doubleClickInterval());
}

void PlayerGestureLayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_touching)
        return;
    // Qt sends this in place of the second press, so it does the press's work as well. The first
    // click's release has started the tap timer, which is stopped here to keep a double click from
    // also acting as a tap.
    m_tapTimer.stop();
    m_pointerDown = true;
    m_moved = false;
    m_secondTap = true;
    scaleStart(event->position(), 1);
    // The position has to be stored first, because doubleTap() picks the side from it.
    doubleTapDown(event->position());
    doubleTap();
}

bool PlayerGestureLayer::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(e);
        const QList<QEventPoint>& points = touch->points();
        // Fingers just lifted are still in the list, so they are skipped. The focal point is the
        // average of those that remain.
        int down = 0;
        QPointF focal;
        for (const QEventPoint& p : points)
            if (p.state() != QEventPoint::Released) {
                focal += p.position();
                ++down;
            }
        if (down > 0)
            focal /= down;
        // The mean distance of the fingers from their centre. Two fingers 200 px apart give 100,
        // and at 300 px they give 150, a scale of 1.5.
        double span = 0;
        if (down >= 2) {
            for (const QEventPoint& p : points)
                if (p.state() != QEventPoint::Released)
                    span += QLineF(p.position(), focal).length();
            span /= down;
        }
        // A second finger landing later sets a new starting span, so the pinch begins at scale 1.
        // The gesture itself is not started again, and scaleUpdate() makes the change to zoom.
        if (e->type() == QEvent::TouchBegin || (down >= 2 && m_pointers < 2)) {
            m_touching = true;
            if (e->type() == QEvent::TouchBegin)
                scaleStart(focal, down);
            m_touchStartSpan = span;
        }
        if (e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel || down == 0) {
            m_touching = false;
            m_pointers = 0;
            finishSeekGesture();
            e->accept();
            return true;
        }
        m_pointers = down;
        const double scale = down >= 2 && m_touchStartSpan > 0 ? span / m_touchStartSpan : 1;
        // When one finger of a pinch lifts, the last pinch scale is passed on. A scale of 1 would
        // throw the picture back to its zoom at the start.
        if (e->type() == QEvent::TouchUpdate)
            scaleUpdate(focal, down, mode == Drag::zoom && down < 2 ? m_pinchScale : scale);
        if (down >= 2)
            m_pinchScale = scale;
        e->accept();
        return true;
    }
    case QEvent::NativeGesture: {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() == Qt::BeginNativeGesture) {
            // Passed as two pointers, so a trackpad gesture is a zoom at once and skips the drag
            // decision.
            scaleStart(g->position(), 2);
            m_pinchScale = 1;
        } else if (g->gestureType() == Qt::ZoomNativeGesture) {
            // The platform reports each step as a change, while scaleUpdate() wants the total
            // since the start. Two steps of 0.1 give 1.1 * 1.1 = 1.21.
            m_pinchScale *= 1 + g->value();
            scaleUpdate(g->position(), 2, m_pinchScale);
        } else if (g->gestureType() == Qt::EndNativeGesture) {
            finishSeekGesture();
        }
        e->accept();
        return true;
    }
    default: return QWidget::event(e);
    }
}

void PlayerGestureLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFeedback();
}

void PlayerGestureLayer::placeFeedback()
{
    // For example, a height of 800 puts the centre at 180, so feedback 60 high starts at 150.
    const QSize s = m_feedback->sizeHint();
    // Centred horizontally, its centre at 22.5 % of the height.
    m_feedback->setGeometry((width() - s.width()) / 2, int(height() * 0.225 - s.height() / 2.0), s.width(),
                            s.height());
}

// ---- the wide windows' surface ----------------------------------------------------

PlayerTapSurface::PlayerTapSurface(std::function<void()> onTap, std::function<void()> onDoubleClick, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_onDoubleClick(std::move(onDoubleClick))
{
    setObjectName(QStringLiteral("PlayerTapSurface"));
    m_tapTimer.setSingleShot(true);
    // Runs only when no double click came in the meantime.
    connect(&m_tapTimer, &QTimer::timeout, this, [this] {
        if (m_onTap)
            m_onTap();
    });
    if (parent)
        parent->installEventFilter(this);
}

bool PlayerTapSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (std::unique_ptr<QMouseEvent> mouse = screenMouseEventFor(this, watched, event))
        return dispatchMouse(this, *mouse);
    return QWidget::eventFilter(watched, event);
}

void PlayerTapSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A new press starts a new click, so a mark left by an earlier double click does not swallow
    // its tap.
    m_doubled = false;
    event->accept();
}

void PlayerTapSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // This is the release that ends a double click, whose action already ran on the press. It must
    // not start the tap timer again.
    if (m_doubled) {
        m_doubled = false;
        return;
    }
    m_tapTimer.start(QApplication::doubleClickInterval());
}

void PlayerTapSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Drops the tap that the first click's release had scheduled, so only the double click acts.
    m_tapTimer.stop();
    m_doubled = true;
    if (m_onDoubleClick)
        m_onDoubleClick();
}
