#pragma once
// Whether focus is shown: focus rings appear only while the user navigates
// with the keyboard. A key press switches to keyboard mode, a pointer press
// (or the focus a click gives) leaves it.
#include <QObject>
#include <QRectF>

class QPainter;

class FocusHighlight : public QObject
{
    Q_OBJECT
public:
    static FocusHighlight& instance();
    bool isKeyboardMode() const { return m_keyboard; }
    // Tests and focus moves made by code may set the mode.
    void setKeyboardMode(bool keyboard);

Q_SIGNALS:
    void modeChanged(bool keyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusHighlight();
    bool m_keyboard = false;
};

// The focus ring: a 3-pixel brand-red outline drawn inside `box` with corners
// of `radius`. On a control filled with the brand colour (`onAccent`) a thin
// white line runs just inside it, so the ring stays visible on red.
void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius, bool onAccent = false);
