#pragma once
#include "kit/media/tilt_card.h"

// A grid card: a TiltCard with the name over the poster, no caption, no badge and no callbacks.
class PosterCard : public TiltCard
{
    Q_OBJECT
public:
    PosterCard(const Title& title, qreal width, QWidget* parent = nullptr);
};
