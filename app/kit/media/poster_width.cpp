/*
 * Picks one of four fixed poster widths from the window's size class; only the expanded class also
 * looks at the window width, where exactly 1600 still gives 172.
 */
#include "kit/media/poster_width.h"

namespace {
constexpr qreal kCompactPoster = 112;
constexpr qreal kMediumPoster = 146;
constexpr qreal kExpandedPoster = 172;
constexpr qreal kWidePoster = 196;
constexpr qreal kWideAbove = 1600;
} // namespace

qreal posterWidthFor(const ScreenMetrics& metrics)
{
    switch (metrics.screenSize()) {
    case ScreenSize::compact: return kCompactPoster;
    case ScreenSize::medium: return kMediumPoster;
    case ScreenSize::expanded: break;
    }
    return metrics.width > kWideAbove ? kWidePoster : kExpandedPoster;
}
