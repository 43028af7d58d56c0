#pragma once
// Copying a text to the clipboard, with a dialog that shows the text for
// copying by hand when the clipboard refuses it.
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QWidget;

// Sets the system clipboard's plain text; false on any failure.
QCoro::Task<bool> copyToClipboard(QString text);

// True when the text went to the clipboard (the caller confirms it itself).
// Otherwise, while `screen` is still open, shows the text in the copy
// fallback dialog and completes with false once it closes.
QCoro::Task<bool> copyOrShow(QWidget* screen, QString text);

// Tests put another clipboard in place (none: the system's).
void setClipboardWriterForTest(std::function<bool(const QString&)> writer);

// This client never shares through the platform: links are copied instead.
QCoro::Task<bool> canShareNatively();
