/*
 * Computes layout numbers from widths, pages and counts, with no stored state. The thresholds 640
 * and 1100 separate the compact, medium and wide sizes. The carousel counts pages without wrapping
 * them, and the index is reduced to the title count only when a title is needed.
 */
#include "catalogue/rows/row_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kCompactBelow = 640;
constexpr qreal kWideFrom = 1100;
} // namespace

qreal carouselItemWidth(qreal width)
{
    if (width >= kWideFrom)
        return 250;
    if (width >= kCompactBelow)
        return 220;
    return std::min(width / 2, 220.0);
}

qreal carouselViewportFraction(qreal width)
{
    if (width <= 0)
        return 1;
    // A width of 1280 gives 250 x 0.94 / 1280, about 0.18; a width of 400 gives 200 x 0.94 / 400 =
    // 0.47.
    return std::clamp(carouselItemWidth(width) * 0.94 / width, 0.1, 1.0);
}

qint64 carouselStartPage(int count)
{
    if (count < 1)
        return 0;
    // A multiple of count leaves the index equal to the added offset and many turns free in both
    // directions: 5 titles open on page 50002, index 2.
    return qint64(count) * 10000 + std::min(count - 1, 2);
}

qint64 carouselNearestPage(double page)
{
    return qint64(std::round(page)); // std::round takes halves away from zero
}

int carouselIndexOf(qint64 page, int count)
{
    if (count < 1)
        return 0;
    const qint64 r = page % count;
    // The remainder takes the sign of the page in C++: page -1 of 5 gives -1, which becomes index
    // 4.
    return int(r < 0 ? r + count : r);
}

CarouselRingPose carouselRingTransform(qint64 n, double page, bool rightToLeft)
{
    double d = double(n) - page;
    // Taken before the sign flip, so scale and opacity depend on distance alone and only the
    // rotation is mirrored. One page away gives scale 0.83 and opacity 0.7.
    const double a = std::abs(d);
    if (rightToLeft)
        d = -d;
    CarouselRingPose pose;
    pose.scale = 1 - 0.17 * std::min(a, 2.0);
    pose.rotation = -0.55 * std::clamp(d, -1.0, 1.0);
    pose.opacity = std::clamp(1 - 0.3 * a, 0.0, 1.0);
    pose.takesInput = a <= 2.5;
    return pose;
}

TrendCardSize trendCardSize(qreal windowWidth)
{
    TrendCardSize s;
    if (windowWidth >= kWideFrom)
        s.width = 400;
    else if (windowWidth >= kCompactBelow)
        s.width = 340;
    else
        s.width = std::min(0.74 * windowWidth, 320.0);
    s.height = s.width * 9 / 16;
    s.inset = 0.07 * s.height;
    s.thumbWidth = (s.height - 2 * s.inset) / 1.5;
    // The narrow layout ends at 320 x 180, so the strict comparison turns the overview off there,
    // while 340 wide is 191.25 high and shows it.
    s.showsOverview = s.height > 180;
    s.titleSize = s.showsOverview ? 16 : 14;
    return s;
}

GenreCardSize genreCardSize(qreal windowWidth)
{
    const bool compact = windowWidth < kCompactBelow;
    GenreCardSize s;
    s.width = compact ? std::min(0.8 * windowWidth, 340.0) : 400;
    s.height = compact ? 196 : 248;
    s.textWidth = s.width - 0.78 * s.height - (compact ? 24 : 34);
    return s;
}

QList<FanPose> posterFan(int count, qreal hover, bool rightToLeft, qreal posterHeight)
{
    QList<FanPose> out;
    count = std::clamp(count, 0, 3);
    const qreal f = std::clamp(hover, 0.0, 1.0);
    const qreal p = posterHeight / 1.5;
    // The middle of the fan: three posters get offsets -1, 0 and 1, and a single one gets 0 and
    // stays unturned.
    const qreal m = (count - 1) / 2.0;
    const qreal r = rightToLeft ? 1 : -1;
    for (int n = 0; n < count; ++n) {
        FanPose pose;
        pose.x = r * (n - m) * p * (0.34 + 0.14 * f);
        pose.y = n == 0 ? -6 * (1 + f) : 4 * (1 + f);
        pose.rotation = -r * (n - m) * (0.12 + 0.06 * f);
        out.append(pose);
    }
    return out;
}

TopTenSlot topTenSlot(qreal posterWidth)
{
    TopTenSlot s;
    s.width = 1.45 * posterWidth;
    s.numeralSize = 0.95 * posterWidth;
    // For a poster 100 wide the numeral is 95 high and starts at 62.6, so its box ends 7.6 below
    // the poster's bottom edge at 150.
    s.numeralTop = 1.5 * posterWidth - 0.92 * s.numeralSize;
    return s;
}

qreal rowScrollTarget(qreal offset, qreal viewport, qreal maxExtent, int direction)
{
    const qreal target = offset + direction * 0.85 * viewport;
    // The inner max keeps the upper bound from falling below 0, which std::clamp doesn't allow; a
    // row that fits its viewport stays at 0.
    return std::clamp(target, 0.0, std::max(0.0, maxExtent));
}

std::optional<int> rowEntranceDelay(int index)
{
    if (index < 0 || index >= kRowEntranceItems)
        return std::nullopt;
    return index * 70;
}
