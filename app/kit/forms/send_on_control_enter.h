#pragma once
// The desktop habit of multi-line boxes where Enter starts a new line:
// Ctrl+Enter sends what was written.
#include <functional>

class QPlainTextEdit;

// Runs `send` when Ctrl+Enter (or Ctrl+Return) is pressed in `field`; the key
// then adds no line. The hook lives as long as the field.
void sendOnControlEnter(QPlainTextEdit* field, std::function<void()> send);
