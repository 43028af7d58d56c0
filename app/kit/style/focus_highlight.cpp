/*
 * Tells keyboard use from pointer use and draws the ring that marks the focused control. One
 * shared object watches the application's events, reduces them to a flag and signals when that
 * flag changes. The painting function never reads the flag, so its caller decides whether a ring
 * is due.
 */
#include "kit/style/focus_highlight.h"

#include "kit/tokens/tokens.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

FocusHighlight& FocusHighlight::instance()
{
    static FocusHighlight* tracker = new FocusHighlight;
    return *tracker;
}

FocusHighlight::FocusHighlight()
{
    // The first call must come after the application object is made: the filter is installed only
    // here.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void FocusHighlight::setKeyboardMode(bool keyboard)
{
    if (keyboard == m_keyboard)
        return;
    m_keyboard = keyboard;
    Q_EMIT modeChanged(keyboard);
}

bool FocusHighlight::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // Qt sends this ahead of shortcut handling, so keys that end up as shortcuts count too.
    case QEvent::ShortcutOverride:
        setKeyboardMode(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboardMode(false);
        break;
    case QEvent::FocusIn:
        // A click hands the focus over before the press itself is delivered:
        // the control it lands on must already see the pointer mode.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            setKeyboardMode(false);
        break;
    default:
        break;
    }
    return false;
}

void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius, bool onAccent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const qreal half = Stroke::focusRing / 2;
    // A pen is centred on its path; moving the path in by half the width keeps the stroke inside
    // the box.
    const QRectF ring = box.adjusted(half, half, -half, -half);
    const qreal r = std::min({radius, ring.width() / 2, ring.height() / 2});
    painter.setPen(QPen(Palette::brandRed, Stroke::focusRing));
    painter.drawRoundedRect(ring, r, r);
    if (onAccent) {
        constexpr qreal kContrast = 1.5;
        // With a 3-pixel ring the inset is 3.75, so the white line covers 3 to 4.5 and touches the
        // red.
        const qreal inset = Stroke::focusRing + kContrast / 2;
        const QRectF line = box.adjusted(inset, inset, -inset, -inset);
        const qreal lr = std::max<qreal>(0, std::min({radius - Stroke::focusRing, line.width() / 2, line.height() / 2}));
        painter.setPen(QPen(whiteAt(0.95), kContrast));
        painter.drawRoundedRect(line, lr, lr);
    }
    painter.restore();
}
