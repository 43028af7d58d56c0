#pragma once
// Counts the mouse presses that reach a widget or a widget inside it,
// whichever way they come (a press that something swallows on the way is
// not counted).
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

struct PressCounter : QObject
{
    explicit PressCounter(QWidget* target) : target(target) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress && w && target && (w == target || target->isAncestorOf(w)))
            ++presses;
        return false;
    }
    QPointer<QWidget> target;
    int presses = 0;
};
