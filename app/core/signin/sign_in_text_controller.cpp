/*
 * Stores a form text and ties it to a line edit in both directions; the equality checks on each
 * side stop a change from circling.
 */
#include "core/signin/sign_in_text_controller.h"

#include <QLineEdit>
#include <QPointer>

void TextController::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}

void bindLineEdit(QLineEdit* edit, TextController* controller, QString (*inputRule)(const QString&))
{
    const QString initial = inputRule ? inputRule(controller->text()) : controller->text();
    controller->setText(initial);
    edit->setText(initial);
    QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString& text) {
        if (edit->text() != text)
            edit->setText(text);
    });
    QPointer<TextController> target(controller);
    QObject::connect(edit, &QLineEdit::textChanged, controller, [edit, target, inputRule](const QString& typed) {
        if (!target)
            return;
        const QString kept = inputRule ? inputRule(typed) : typed;
        // With a digits-only rule, "12a" becomes "12"; the nested call then stores it. A rule must
        // leave its own result unchanged, or this would recurse without end.
        if (kept != typed) {
            edit->setText(kept); // comes back here with the kept text
            edit->setCursorPosition(int(kept.size()));
            return;
        }
        target->setText(kept);
    });
}
