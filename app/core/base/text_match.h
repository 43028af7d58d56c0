#pragma once
// Matching the client's texts with the service's and with stored ones. The
// client writes Persian with the zero-width non-joiner (U+200C) where Persian
// orthography puts it; the service and older stored values may not, so such
// texts are compared with every U+200C removed on both sides.
#include <QString>
#include <QStringList>

// `text` without any U+200C.
QString withoutZwnj(const QString& text);

// Whether `a` and `b` are the same text once U+200C is removed from both.
bool sameIgnoringZwnj(const QString& a, const QString& b);

// Whether `list` holds a text that matches `text` that way.
bool containsIgnoringZwnj(const QStringList& list, const QString& text);
