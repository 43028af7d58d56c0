#pragma once
// The text of one input, kept apart from the view that edits it, so that a
// form can rebuild its fields (switching modes) without losing what was typed.
// A line edit is bound to it with bindLineEdit: both stay equal from then on.
#include <QObject>
#include <QString>

class QLineEdit;

class TextController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void clear() { setText(QString()); }
    bool isEmpty() const { return m_text.isEmpty(); }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString m_text;
};

// Shows the controller's text in `edit` and writes every edit back. An input
// rule, when given, turns each edited text into what is kept (the caret then
// stands at its end).
void bindLineEdit(QLineEdit* edit, TextController* controller,
                  QString (*inputRule)(const QString&) = nullptr);
