#pragma once
// The wrapper of every control that reacts to the pointer: it grows a little
// while hovered or keyboard-focused, shrinks while pressed, draws a 3-pixel
// brand-red focus ring under keyboard navigation, shows the click cursor and
// is activated by Enter and Space. Without a tap action it is inert (no
// press state, no focus, default cursor); hover still works.
//
// Controls derive from it and restyle themselves from isHighlighted() /
// isPressed() in paintEvent and pressableStateChanged(); plain content can be
// wrapped with setChild().
#include "kit/motion/animation.h"

#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class DecorationEffect;

class Pressable : public QWidget
{
    Q_OBJECT
public:
    explicit Pressable(QWidget* parent = nullptr);
    ~Pressable() override;

    // ---- fields ------------------------------------------------------------
    void setOnTap(std::function<void()> onTap);
    bool hasTap() const { return bool(m_onTap); }
    void setOnLongPress(std::function<void()> onLongPress);
    void setOnHoverChanged(std::function<void(bool)> onHoverChanged);
    void setHoverScale(qreal scale);
    void setPressScale(qreal scale);
    void setRingRadius(qreal radius);
    // The control is filled with the brand colour: its ring gets a white
    // inner line so that it stays visible.
    void setRingOnAccent(bool onAccent);
    bool ringOnAccent() const { return m_ringOnAccent; }
    void setAutofocus(bool autofocus);
    qreal hoverScale() const { return m_hoverScale; }
    qreal pressScale() const { return m_pressScale; }
    qreal ringRadius() const { return m_ringRadius; }

    // Wraps `child` (owned), padded by `padding`.
    void setChild(QWidget* child, const QMargins& padding = QMargins());
    QWidget* child() const { return m_child; }

    // ---- state ------------------------------------------------------------
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    bool isFocusHighlighted() const { return m_focusHighlighted; }
    bool isHighlighted() const { return m_hovered || m_focusHighlighted; }
    // The scale the content is animating to, and the one it shows now.
    qreal targetScale() const;
    qreal currentScale() const { return m_scale.value(); }

    // Durations of the scale animation (shortenable in tests).
    int hoverDurationMs = Motion::hoverMs;
    int pressDurationMs = Motion::pressMs;
    int longPressMs = 500;

    // Previews (the gallery) set states directly; animations jump to them and
    // pointer, focus and keyboard events no longer change them.
    void forceStatesForPreview(bool hovered, bool pressed, bool focusHighlighted);

    // Runs the tap action as a tap or an activation key would.
    void activate();

    // Accessibility: the control is a button named by accessibleName() (a
    // Persian text), pressable while it has a tap action. A control that
    // shows a selection (a tab, an option) reports it as its selected state.
    void setAccessibleSelected(bool selected);
    bool isAccessibleSelectable() const { return m_accessibleSelectable; }
    bool isAccessibleSelected() const { return m_accessibleSelected; }

Q_SIGNALS:
    void stateChanged();

protected:
    // Called after every change of hovered, pressed or focus-highlighted; repaints by default.
    virtual void pressableStateChanged();
    // The effect that scales the control (its shadows are drawn by shadowOf(this)).
    DecorationEffect* decoration();
    // Drops the effect when it does nothing.
    void releaseDecorationIfIdle();

    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    void updateFocusHighlight();
    void retarget();
    void applyScale();
    void updateCursorAndFocus();
    void placeRing();

    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
    std::function<void(bool)> m_onHoverChanged;
    qreal m_hoverScale = 1;
    qreal m_pressScale = 1;
    qreal m_ringRadius = 12;
    bool m_ringOnAccent = false;
    bool m_autofocus = false;
    bool m_autofocusDone = false;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_focusHighlighted = false;
    bool m_longPressFired = false;
    bool m_pointerDown = false;
    bool m_previewLocked = false;
    bool m_accessibleSelectable = false;
    bool m_accessibleSelected = false;
    QWidget* m_child = nullptr;
    QWidget* m_ring = nullptr;
    QTimer m_longPressTimer;
    Animated<qreal> m_scale;
};
