/*
 * Tests a message against one case-sensitive pattern, built once and shared, which may match
 * anywhere in the text.
 */
#include "kit/paint/painting_warnings.h"

const QRegularExpression& paintingWarningPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("QPainter::begin|Painter not active|Recursive repaint|paint device"));
    return pattern;
}

bool isPaintingWarning(const QString& message)
{
    return paintingWarningPattern().match(message).hasMatch();
}
