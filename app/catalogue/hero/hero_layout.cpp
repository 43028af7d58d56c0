/*
 * Derives the hero's sizes from the window, with an early return for the compact form, and maps an
 * unbounded page index to slides.
 */
#include "catalogue/hero/hero_layout.h"

#include "kit/tokens/tokens.h"

#include <algorithm>

HeroLayout heroLayoutFor(qreal windowWidth, qreal windowHeight, qreal heroHeight)
{
    HeroLayout l;
    l.height = heroHeight;
    l.compact = windowWidth < HeroMeasure::kWideFrom;
    if (l.compact) {
        // A 400 x 800 window gives min(528, 592) = 528, and 574 in total.
        l.cardHeight = std::min(1.32 * windowWidth, 0.74 * windowHeight);
        l.totalHeight = HeroMeasure::kCompactExtra + l.cardHeight;
        return l;
    }
    const qreal g = pageGutter(ScreenMetrics{windowWidth, windowHeight});
    l.bottomShare = heroHeight >= 600 ? 0.2 : 0.15;
    l.posterWidth = std::clamp(0.42 * heroHeight, 180.0, 300.0);
    // The outer clamp leaves room for the poster, both gutters and a gap of 48; its bound never
    // drops below 0.
    l.detailsWidth = std::clamp(std::clamp(0.56 * windowWidth, 360.0, 780.0), 0.0,
                                std::max(0.0, windowWidth - 2 * g - l.posterWidth - 48));
    l.overviewLines = heroHeight >= 720 ? 6 : heroHeight >= 600 ? 4 : 3;
    l.nameSize = std::clamp(0.034 * windowWidth, 28.0, 44.0);
    l.totalHeight = heroHeight;
    return l;
}

int heroSlideOf(qint64 pageIndex, int count)
{
    if (count <= 0)
        return 0;
    // C++ remainders can be negative: for -1 and 5, -1 + 5 gives slide 4.
    return int(((pageIndex % count) + count) % count);
}

qint64 heroDotTarget(qint64 pageIndex, int count, int slide)
{
    // Stays within the current round: from page 12 of 5 slides, slide 4 is page 14.
    return pageIndex + slide - heroSlideOf(pageIndex, count);
}
