/*
 * Passes title and width to TiltCard with the other options fixed.
 */
#include "kit/media/poster_card.h"

PosterCard::PosterCard(const Title& title, qreal width, QWidget* parent)
    : TiltCard(title, width, std::nullopt, false, true, parent)
{
}
