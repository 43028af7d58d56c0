/*
 * Draws the whole spark list from one seeded generator, so the burst and ring groups share a
 * single run of numbers and their order matters.
 */
#include "core/intro/intro_particles.h"

#include <cmath>
#include <numbers>

QList<IntroParticle> buildIntroParticles()
{
    IntroRandom random(kIntroParticleSeed);
    QList<IntroParticle> out;
    out.reserve(kIntroBurstParticles + kIntroRingParticles);
    // Separate statements fix the order of the five draws; adding or swapping one changes the
    // later particles too.
    const auto make = [&](qreal delay0, qreal delaySpan, qreal speed0, qreal speedSpan, qreal life0, qreal lifeSpan,
                          qreal width0, qreal widthSpan, bool fromRing) {
        IntroParticle p;
        p.delay = delay0 + delaySpan * random.next();
        p.angle = 2 * std::numbers::pi * random.next();
        p.speed = speed0 + speedSpan * random.next();
        p.life = life0 + lifeSpan * random.next();
        p.width = width0 + widthSpan * random.next();
        p.fromRing = fromRing;
        out.append(p);
    };
    for (int i = 0; i < kIntroBurstParticles; ++i)
        make(0.05, 0.25, 0.9, 1.3, 0.35, 0.4, 1.2, 1.4, false);
    // Ring delays stay below 0.8 and lives below 0.55, so these sparks are gone before t = 1.35.
    for (int i = 0; i < kIntroRingParticles; ++i)
        make(0.55, 0.25, 0.5, 0.6, 0.3, 0.25, 1.0, 0.8, true);
    return out;
}
