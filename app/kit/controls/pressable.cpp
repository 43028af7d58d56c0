/*
 * Turns pointer, keyboard, focus and accessibility events into three flags (hovered, pressed,
 * focus-highlighted) and a tap action. A changed flag retargets the scale animation, calls
 * pressableStateChanged() so that subclasses restyle, and emits stateChanged(). Mouse release,
 * activation keys and assistive technology all run the action through activate(). The scale is
 * shown by a graphics effect that is requested when the scale leaves 1 and offered for release on
 * return, and the focus ring is a child widget created on first need.
 */
#include "kit/controls/pressable.h"
#include "kit/paint/decoration_effect.h"
#include "kit/style/focus_highlight.h"
#include "kit/tokens/tokens.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDebug>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The ring in front of the control's content.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(Pressable* owner) : QWidget(owner), m_owner(owner)
    {
        // The ring covers the whole control, so without this it would take the mouse events meant
        // for what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintFocusRing(p, QRectF(rect()), m_owner->ringRadius(), m_owner->ringOnAccent());
    }

private:
    Pressable* m_owner;
};

// What assistive technology sees of a pressable control: a button with its
// name, focusable and pressable while it has a tap action, and selected when
// the control shows a selection.
class PressableAccessible : public QAccessibleWidget
{
public:
    explicit PressableAccessible(Pressable* owner) : QAccessibleWidget(owner, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const auto* owner = static_cast<const Pressable*>(widget());
        s.focusable = owner->hasTap();
        if (owner->isAccessibleSelectable()) {
            s.selectable = true;
            s.selected = owner->isAccessibleSelected();
        }
        return s;
    }

    // The press action is listed just while there is a tap action. doAction() relies on activate()
    // to check that again, along with the enabled state.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (static_cast<const Pressable*>(widget())->hasTap())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<Pressable*>(widget())->activate();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Qt offers objects of other classes here too; returning null lets it try its other factories. The
// cast also matches subclasses, so they need no factory of their own.
QAccessibleInterface* pressableAccessible(const QString&, QObject* object)
{
    if (auto* pressable = qobject_cast<Pressable*>(object))
        return new PressableAccessible(pressable);
    return nullptr;
}
} // namespace

Pressable::Pressable(QWidget* parent) : QWidget(parent), m_scale(this, 1.0, [this] { applyScale(); })
{
    // A function-local static runs the lambda once per process, when the first Pressable is built,
    // so the factory is not installed again for each control.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&pressableAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    m_longPressTimer.setSingleShot(true);
    connect(&m_longPressTimer, &QTimer::timeout, this, [this] {
        if (!m_pointerDown || !m_onLongPress)
            return;
        // Marks the press as used up, so that the release that follows does not also run the tap
        // action.
        m_longPressFired = true;
        setPressed(false);
        try {
            m_onLongPress();
        } catch (const std::exception& e) {
            qDebug().noquote() << "Long-press action failed:" << e.what();
        }
    });
    // The highlight depends on the keyboard mode as well as on focus, so a mode change must
    // re-evaluate it even when focus stays where it is.
    connect(&FocusHighlight::instance(), &FocusHighlight::modeChanged, this, [this] { updateFocusHighlight(); });
}

Pressable::~Pressable() = default;

// Only gaining or losing the action changes the state; swapping one action for another leaves
// cursor, focus and look alone. On losing it the press is released first, because a control
// without a tap has no pressed state.
void Pressable::setOnTap(std::function<void()> onTap)
{
    const bool had = bool(m_onTap);
    m_onTap = std::move(onTap);
    if (had != bool(m_onTap)) {
        if (!m_onTap)
            setPressed(false);
        updateCursorAndFocus();
        retarget();
        pressableStateChanged();
    }
}

void Pressable::setOnLongPress(std::function<void()> onLongPress)
{
    m_onLongPress = std::move(onLongPress);
}

void Pressable::setOnHoverChanged(std::function<void(bool)> onHoverChanged)
{
    m_onHoverChanged = std::move(onHoverChanged);
}

void Pressable::setHoverScale(qreal scale)
{
    m_hoverScale = scale;
    retarget();
}

void Pressable::setPressScale(qreal scale)
{
    m_pressScale = scale;
    retarget();
}

void Pressable::setRingRadius(qreal radius)
{
    m_ringRadius = radius;
    if (m_ring)
        m_ring->update();
}

void Pressable::setRingOnAccent(bool onAccent)
{
    m_ringOnAccent = onAccent;
    if (m_ring)
        m_ring->update();
}

void Pressable::setAutofocus(bool autofocus)
{
    m_autofocus = autofocus;
}

// Takes ownership of the child through the layout, which makes it a child of this widget. The old
// child is deleted later, from the event loop, so it may still be running one of its own handlers.
// The control must not already have a layout of another kind, since a second one cannot be
// installed over it.
void Pressable::setChild(QWidget* child, const QMargins& padding)
{
    if (m_child) {
        m_child->deleteLater();
        m_child = nullptr;
    }
    auto* box = qobject_cast<QVBoxLayout*>(layout());
    if (!box) {
        box = new QVBoxLayout(this);
        box->setSpacing(0);
    }
    box->setContentsMargins(padding);
    m_child = child;
    if (child)
        box->addWidget(child);
    // A newly added child is stacked on top, so the ring has to be brought back in front.
    if (m_ring)
        m_ring->raise();
}

// Pressed wins over the highlight: with a hover scale of 1.03 and a press scale of 0.94, pressing
// a hovered control aims for 0.94 and releasing it for 1.03. Keyboard focus on a control whose
// hover scale is 1 still grows it to 1.04.
qreal Pressable::targetScale() const
{
    if (m_pressed)
        return m_pressScale;
    if (m_focusHighlighted && m_hoverScale == 1)
        return 1.04;
    if (isHighlighted())
        return m_hoverScale;
    return 1;
}

// Reads the flags to pick both target and duration, so callers must update them first. Going down
// uses the press duration, coming back up the hover one.
void Pressable::retarget()
{
    m_scale.animateTo(targetScale(), m_pressed ? pressDurationMs : hoverDurationMs, Motion::standardCurve());
    applyScale();
}

void Pressable::applyScale()
{
    const qreal s = m_scale.value();
    auto* e = qobject_cast<DecorationEffect*>(graphicsEffect());
    // A control at rest that has no effect returns here, so that decoration() is not asked for one
    // needlessly.
    if (s == 1 && !e)
        return;
    decoration()->setScale(s);
    if (s == 1)
        releaseDecorationIfIdle();
}

DecorationEffect* Pressable::decoration()
{
    return decorationOf(this);
}

void Pressable::releaseDecorationIfIdle()
{
    dropDecorationIfIdle(this);
}

void Pressable::pressableStateChanged()
{
    update();
}

void Pressable::setHovered(bool hovered)
{
    if (m_previewLocked)
        return;
    if (hovered == m_hovered)
        return;
    // The flag is set before the callback runs, so a callback that asks isHovered() gets the new
    // value. An exception from it is logged, and the restyling below still happens.
    m_hovered = hovered;
    if (m_onHoverChanged) {
        try {
            m_onHoverChanged(hovered);
        } catch (const std::exception& e) {
            qDebug().noquote() << "Hover action failed:" << e.what();
        }
    }
    retarget();
    pressableStateChanged();
    Q_EMIT stateChanged();
}

void Pressable::setPressed(bool pressed)
{
    if (m_previewLocked)
        return;
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    retarget();
    pressableStateChanged();
    Q_EMIT stateChanged();
}

void Pressable::updateFocusHighlight()
{
    if (m_previewLocked)
        return;
    // All three are needed: a tap action, focus, and keyboard mode. A control focused outside
    // keyboard mode therefore shows no ring.
    const bool highlighted = hasTap() && hasFocus() && FocusHighlight::instance().isKeyboardMode();
    if (highlighted == m_focusHighlighted)
        return;
    m_focusHighlighted = highlighted;
    // The ring is built on the first highlight and afterwards just shown and hidden.
    if (highlighted && !m_ring) {
        m_ring = new FocusRing(this);
        placeRing();
    }
    if (m_ring) {
        m_ring->setVisible(highlighted);
        m_ring->raise();
    }
    retarget();
    pressableStateChanged();
    Q_EMIT stateChanged();
}

void Pressable::forceStatesForPreview(bool hovered, bool pressed, bool focusHighlighted)
{
    // From here on setHovered(), setPressed() and updateFocusHighlight() return early, so the
    // flags are written directly. The lock is not lifted again, and the hover callback is not
    // called.
    m_previewLocked = true;
    m_hovered = hovered;
    m_pressed = pressed && hasTap();
    m_focusHighlighted = focusHighlighted && hasTap();
    if (m_focusHighlighted && !m_ring) {
        m_ring = new FocusRing(this);
        placeRing();
    }
    if (m_ring) {
        m_ring->setVisible(m_focusHighlighted);
        m_ring->raise();
    }
    m_scale.jumpTo(targetScale());
    applyScale();
    pressableStateChanged();
    Q_EMIT stateChanged();
}

void Pressable::setAccessibleSelected(bool selected)
{
    // The first call counts as a change even with false, because the control becomes selectable by
    // it.
    const bool changed = !m_accessibleSelectable || selected != m_accessibleSelected;
    m_accessibleSelectable = true;
    m_accessibleSelected = selected;
    if (changed && QAccessible::isActive()) {
        QAccessible::State what;
        // This marks which state changed, not its new value; a listener reads that from
        // PressableAccessible::state().
        what.selected = true;
        QAccessibleStateChangeEvent event(this, what);
        QAccessible::updateAccessibility(&event);
    }
}

// The action may delete this control, so nothing after the call reads a member, and callers keep
// activate() as their last step. Exceptions are logged here and do not reach Qt's event handling.
void Pressable::activate()
{
    if (!m_onTap || !isEnabled())
        return;
    QPointer<Pressable> self(this);
    auto action = m_onTap; // the action may replace itself or delete this view
    try {
        action();
    } catch (const std::exception& e) {
        qDebug().noquote() << "Tap action failed:" << e.what();
    }
    Q_UNUSED(self);
}

void Pressable::updateCursorAndFocus()
{
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        // Reachable with Tab, but a click does not move the focus here.
        setFocusPolicy(Qt::TabFocus);
    } else {
        unsetCursor();
        setFocusPolicy(Qt::NoFocus);
        if (hasFocus())
            clearFocus();
    }
    // Comes last because it reads the focus that the lines above may have cleared.
    updateFocusHighlight();
}

void Pressable::placeRing()
{
    if (m_ring)
        m_ring->setGeometry(rect());
}

bool Pressable::event(QEvent* event)
{
    // The raise is queued because the new child may still be under construction when this event
    // arrives. The ring may be gone by the time it runs, hence the guarded pointer.
    if (event->type() == QEvent::ChildAdded && m_ring)
        QMetaObject::invokeMethod(m_ring, [ring = QPointer<QWidget>(m_ring)] { if (ring) ring->raise(); }, Qt::QueuedConnection);
    return QWidget::event(event);
}

void Pressable::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void Pressable::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void Pressable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (!m_onTap && !m_onLongPress)) {
        // Ignoring the event lets it travel on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    m_pointerDown = true;
    m_longPressFired = false;
    // A control with just a long-press action starts the timer but does not look pressed.
    if (m_onTap)
        setPressed(true);
    if (m_onLongPress)
        m_longPressTimer.start(longPressMs);
}

void Pressable::mouseMoveEvent(QMouseEvent* event)
{
    // Moving back inside does not revive the press: m_pointerDown is now false, so the later
    // release runs nothing.
    if (m_pointerDown && !rect().contains(event->position().toPoint())) {
        // Leaving the box cancels the press.
        m_pointerDown = false;
        m_longPressTimer.stop();
        setPressed(false);
    }
    event->setAccepted(m_onTap || m_onLongPress);
}

void Pressable::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pointerDown) {
        event->setAccepted(m_onTap || m_onLongPress);
        return;
    }
    event->accept();
    m_pointerDown = false;
    m_longPressTimer.stop();
    const bool inside = rect().contains(event->position().toPoint());
    // The pressed state is cleared before the action, which might delete this control.
    setPressed(false);
    if (inside && !m_longPressFired)
        activate();
}

void Pressable::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_onTap && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        // Repeats from a held key are accepted but run nothing, so holding Enter activates once.
        if (!event->isAutoRepeat())
            activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Pressable::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Arriving by Tab or Shift+Tab switches keyboard mode on; other focus reasons leave the mode
    // as it is. This must precede the update below, which reads it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        FocusHighlight::instance().setKeyboardMode(true);
    updateFocusHighlight();
}

void Pressable::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    updateFocusHighlight();
}

void Pressable::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Takes focus once in the control's lifetime. If it is first shown without a tap action, the
    // chance is kept for a later show.
    if (m_autofocus && !m_autofocusDone && m_onTap) {
        m_autofocusDone = true;
        setFocus(Qt::OtherFocusReason);
    }
    if (m_ring)
        m_ring->raise();
}

void Pressable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The ring is in no layout and has to follow the size by hand, so a subclass that overrides
    // resizeEvent() must call this one.
    placeRing();
}

void Pressable::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Disabled widgets get no mouse events, so a press or hover in progress would otherwise stay
    // set.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_pointerDown = false;
        m_longPressTimer.stop();
        setPressed(false);
        setHovered(false);
    }
}
