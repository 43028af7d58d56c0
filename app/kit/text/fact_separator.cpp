/*
 * Replaces characters one for one in a copy of the text.
 */
#include "kit/text/fact_separator.h"

QString drawnSeparators(const QString& text)
{
    constexpr QChar kDot(0x00B7);
    if (!text.contains(kDot))
        return text;
    QString drawn = text;
    // The bounds guarantee a neighbour on both sides, so a dot at either end stays as it is.
    for (qsizetype i = 1; i + 1 < drawn.size(); ++i) {
        if (drawn[i] == kDot && drawn[i - 1] == QLatin1Char(' ') && drawn[i + 1] == QLatin1Char(' ')) {
            drawn[i - 1] = QChar(0x2002);
            drawn[i] = QChar(0x2022);
            drawn[i + 1] = QChar(0x2002);
        }
    }
    return drawn;
}
