#pragma once
// Puts the kit's animation driver on its manual clock for as long as it
// lives: fades, scales and slides move only when the test advances it.
#include "kit/motion/animation.h"

struct ManualAnimationClock
{
    ManualAnimationClock() { AnimationDriver::instance().setManualForTest(true); }
    ~ManualAnimationClock() { AnimationDriver::instance().setManualForTest(false); }
    ManualAnimationClock(const ManualAnimationClock&) = delete;
    ManualAnimationClock& operator=(const ManualAnimationClock&) = delete;

    // Moves the clock forward in steps of at most `stepMs`.
    void advance(int ms, int stepMs = 4) { AnimationDriver::instance().advanceForTest(ms, stepMs); }
};
