/*
 * Builds the grey blocks shown while the home feed loads: a hero area, then two rows of posters,
 * sized with the same gutter and poster width helpers as the window's metrics call for. The
 * presence of a hero height selects the wide hero with text lines and buttons; without it a single
 * large card is drawn. Sizes are fixed in the constructor, and one clock animates the blocks
 * together.
 */
#include "catalogue/browse/browse_skeleton.h"

#include "kit/controls/skeleton.h"
#include "kit/media/poster_width.h"
#include "kit/motion/animation.h"
#include "kit/tokens/tokens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {
Skeleton* block(qreal w, qreal h, qreal radius)
{
    // Created without a parent; the layout it is added to gives it one, which also makes it
    // findable for the shared clock.
    auto* s = new Skeleton(Palette::surfaceRaised, radius);
    s->setFixedSize(int(std::round(w)), int(std::round(h)));
    return s;
}

QWidget* rowPlaceholder(const ScreenMetrics& metrics)
{
    const bool wide = !metrics.isCompact();
    const int g = int(pageGutter(metrics));
    const qreal p = posterWidthFor(metrics);
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(g, 0, g, 0);
    column->setSpacing(wide ? 14 : 10);
    column->addWidget(block(160, 18, 6), 0, Qt::AlignLeading);
    auto* strip = new QWidget;
    // Posters are 2:3, so a width of 160 makes the strip 240 high.
    strip->setFixedHeight(int(std::round(p * 1.5)));
    auto* posters = new QHBoxLayout(strip);
    posters->setContentsMargins(0, 0, 0, 0);
    posters->setSpacing(wide ? 12 : 8);
    for (int i = 0; i < BrowseSkeleton::kRowPlaceholderPosters; ++i)
        posters->addWidget(block(p, p * 1.5, 10));
    posters->addStretch(1);
    column->addWidget(strip);
    return row;
}
} // namespace

BrowseSkeleton::BrowseSkeleton(std::optional<qreal> heroHeight, QWidget* parent)
    : QWidget(parent)
    , m_shimmer(new AnimationClock(this, Skeleton::kCycleMs))
{
    m_shimmer->repeat();
    const ScreenMetrics metrics = ScreenMetrics::of(parent ? parent : this);
    const int g = int(pageGutter(metrics));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* hero = new QWidget;
    auto* heroColumn = new QVBoxLayout(hero);
    heroColumn->setSpacing(0);
    if (heroHeight) {
        const qreal e = *heroHeight;
        hero->setFixedHeight(int(std::round(e)));
        // The stretch above pushes the blocks down onto this margin: a hero of 633 leaves 114 free
        // below the buttons.
        heroColumn->setContentsMargins(g, 0, g, int(std::round(0.18 * e)));
        heroColumn->addStretch(1);
        heroColumn->addWidget(block(120, 14, 6), 0, Qt::AlignLeading);
        heroColumn->addSpacing(16);
        heroColumn->addWidget(block(420, 44, 8), 0, Qt::AlignLeading);
        heroColumn->addSpacing(18);
        heroColumn->addWidget(block(360, 14, 6), 0, Qt::AlignLeading);
        heroColumn->addSpacing(8);
        heroColumn->addWidget(block(300, 14, 6), 0, Qt::AlignLeading);
        heroColumn->addSpacing(26);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addWidget(block(124, 48, 12));
        buttons->addWidget(block(150, 48, 12));
        buttons->addStretch(1);
        heroColumn->addLayout(buttons);
    } else {
        // Takes off both side margins of g + 8, so the card fills the column: a width of 400 with
        // a gutter of 16 gives 352, and a height of 465. The floor of 1 keeps the size positive in
        // a very narrow window.
        const qreal w = qMax<qreal>(1, metrics.width - 2 * g - 16);
        heroColumn->setContentsMargins(g + 8, int(std::round(topContentPadding(parent ? parent : this))), g + 8, 40);
        heroColumn->addWidget(block(w, 1.32 * w, 18));
    }
    column->addWidget(hero);
    column->addWidget(rowPlaceholder(metrics));
    column->addSpacing(metrics.isCompact() ? 26 : 40);
    column->addWidget(rowPlaceholder(metrics));
    column->addStretch(1);
    // Has to come last, because findChildren() sees only blocks already placed under this widget;
    // one added later would not share the clock.
    for (Skeleton* s : findChildren<Skeleton*>())
        s->shareClock(m_shimmer);
}
