/*
 * Builds its column of placeholder bars once, in the constructor; the count and the bar height
 * stay fixed afterwards.
 */
#include "kit/lists/skeleton_list.h"
#include "kit/controls/skeleton.h"
#include "kit/tokens/tokens.h"

#include <QVBoxLayout>

SkeletonList::SkeletonList(int count, int barHeight, QWidget* parent)
    : QWidget(parent), m_count(count), m_barHeight(barHeight)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto* bar = new Skeleton(Skeleton::defaultTint(), Radius::card, this);
        bar->setFixedHeight(barHeight);
        bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(bar);
        // The last bar gets its gap too: 5 bars of 74 take 5 × (74 + 10) = 420 pixels.
        column->addSpacing(kGap);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
