#pragma once
// The measures and arithmetic of the home rows: card sizes per window width,
// the hot carousel's paging and ring, the poster fan of genre cards, the
// top-ten slot, arrow scroll targets and item entrance delays. Pure functions.
#include <QList>
#include <QtGlobal>
#include <optional>

// ---- hot carousel ----

// The card width I of the carousel for a window `width` wide.
qreal carouselItemWidth(qreal width);
// The share of the viewport one page takes: clamp(I x 0.94 / W, 0.1, 1).
qreal carouselViewportFraction(qreal width);
// The page the ring opens on: count x 10000 + min(count - 1, 2).
qint64 carouselStartPage(int count);
// The whole page nearest a fractional one, halves away from zero.
qint64 carouselNearestPage(double page);
// The title index a page shows: page modulo count, never negative.
int carouselIndexOf(qint64 page, int count);

struct CarouselRingPose
{
    qreal scale = 1;
    qreal rotation = 0; // radians about the vertical axis
    qreal opacity = 1;
    bool takesInput = true;
};
// Page n's pose while the controller shows the fractional page `page`.
CarouselRingPose carouselRingTransform(qint64 n, double page, bool rightToLeft);
inline constexpr qreal kCarouselPerspective = 0.0012;

// ---- trend and genre cards ----

struct TrendCardSize
{
    qreal width = 0;
    qreal height = 0;
    qreal inset = 0;      // d = 0.07 x height
    qreal thumbWidth = 0; // (height - 2d) / 1.5
    qreal titleSize = 14;
    bool showsOverview = false;
};
TrendCardSize trendCardSize(qreal windowWidth);

struct GenreCardSize
{
    qreal width = 0;
    qreal height = 0;
    qreal textWidth = 0;
};
GenreCardSize genreCardSize(qreal windowWidth);

struct FanPose
{
    qreal x = 0;
    qreal y = 0;
    qreal rotation = 0; // radians
};
// The offset and turn of each of `count` posters (at most 3) about the fan's
// centre; `hover` runs from 0 (at rest) to 1 (hovered).
QList<FanPose> posterFan(int count, qreal hover, bool rightToLeft, qreal posterHeight);

// ---- standard and top-ten rows ----

struct TopTenSlot
{
    qreal width = 0;
    qreal numeralSize = 0;
    qreal numeralTop = 0;
};
TopTenSlot topTenSlot(qreal posterWidth);
inline constexpr int kTopTenMost = 10;

// Where an arrow tap scrolls: clamp(offset + direction x 0.85 x viewport, 0, max).
qreal rowScrollTarget(qreal offset, qreal viewport, qreal maxExtent, int direction);
// The entrance delay of item `index` in ms, or none (from index 8 on).
std::optional<int> rowEntranceDelay(int index);
inline constexpr int kRowEntranceItems = 8;

// Height of a row of captioned posters P wide, and of the continue row.
inline qreal captionedRowHeight(qreal posterWidth) { return posterWidth * 1.5 + 50; }
inline qreal posterRowHeight(qreal posterWidth) { return posterWidth * 1.5; }
