#pragma once
// The sparks of the intro: 44 that burst from the mascot and 18 that fly
// off a ring around it. The list is the same at every call.
#include <QList>
#include <random>

struct IntroParticle
{
    qreal delay = 0;      // the t at which it starts
    qreal angle = 0;      // direction of travel, radians
    qreal speed = 0;      // initial speed in mascot sizes per unit of t
    qreal life = 0;       // how long it lives, in units of t
    qreal width = 0;      // stroke width of its streak, logical pixels
    bool fromRing = false;
};

inline constexpr int kIntroBurstParticles = 44;
inline constexpr int kIntroRingParticles = 18;
inline constexpr unsigned kIntroParticleSeed = 22;

// Deterministic uniform values in [0, 1): the 32-bit Mersenne Twister
// (std::mt19937, fully fixed by the C++ standard) seeded with `seed`, each
// output divided by 2^32. Used instead of a library distribution so the
// numbers are the same on every platform and standard library.
class IntroRandom
{
public:
    explicit IntroRandom(unsigned seed) : m_engine(seed) {}
    qreal next() { return qreal(m_engine()) / 4294967296.0; }

private:
    std::mt19937 m_engine;
};

// 44 burst particles then 18 ring particles; per particle five draws in the
// order delay, angle, speed, life, width.
QList<IntroParticle> buildIntroParticles();
