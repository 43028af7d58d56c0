#pragma once
// The poster width of rows and grids for a window.
#include "kit/tokens/tokens.h"

// compact 112, medium 146, expanded 172, or 196 when the window is wider than 1600.
qreal posterWidthFor(const ScreenMetrics& metrics);
