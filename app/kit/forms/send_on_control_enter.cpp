/*
 * Watches a text box through an event filter, turns one key combination into a callback and leaves
 * other events to the box.
 */
#include "kit/forms/send_on_control_enter.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {
class ControlEnterHook : public QObject
{
public:
    ControlEnterHook(QPlainTextEdit* field, std::function<void()> send) : QObject(field), m_send(std::move(send))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries the keypad modifier, so it is masked out. The rest must
        // be Ctrl exactly: Ctrl+Shift+Enter passes through.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || mods != Qt::ControlModifier)
            return QObject::eventFilter(watched, event);
        if (m_send)
            m_send();
        return true;
    }

private:
    std::function<void()> m_send;
};
} // namespace

void sendOnControlEnter(QPlainTextEdit* field, std::function<void()> send)
{
    // The field is the hook's parent and deletes it, so the pointer needn't be kept.
    if (field)
        new ControlEnterHook(field, std::move(send));
}
