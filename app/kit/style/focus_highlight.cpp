#include "kit/style/focus_highlight.h"

#include <QCoreApplication>
#include <QEvent>

FocusHighlight& FocusHighlight::instance()
{
    static FocusHighlight* tracker = new FocusHighlight;
    return *tracker;
}

FocusHighlight::FocusHighlight()
{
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
    case QEvent::ShortcutOverride:
        setKeyboardMode(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboardMode(false);
        break;
    default:
        break;
    }
    return false;
}
