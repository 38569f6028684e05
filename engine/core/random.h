#pragma once

#include <cstdint>

namespace engine {

// The one process-wide generator, so that a run replays exactly from its seed. Every range is derived
// from the raw 32-bit draws here rather than by the standard distributions, whose output differs
// between standard libraries. Main thread only.
class Random {
public:
    // Until this is called the generator runs from seed 0.
    static void InitState(uint32_t seed);
    static uint32_t Seed();

    // In [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // In [min, max] whichever way round the ends are given.
    static float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included.
    static float Value();
    // The raw draw everything else is built on.
    static uint32_t NextUInt();
};

}  // namespace engine
