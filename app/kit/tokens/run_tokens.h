#pragma once
// Colours of the run indicators (a synchronisation's or a crawler job's
// error box).
#include <QColor>

namespace RunColours {
inline const QColor errorText{0xFF, 0xB3, 0xC0};   // on the rose box
} // namespace RunColours
