#include "engine/core/random.h"

#include <algorithm>
#include <random>

namespace engine {

namespace {

struct State {
    // The standard fixes the exact output sequence of this engine, unlike that of the distributions.
    std::mt19937 generator{0u};
    uint32_t seed = 0;
};

// Built on first use, so that other files' static initialisers may draw already.
State& Generator() {
    static State state;
    return state;
}

// 24 bits fill a float's mantissa exactly, so every step of the unit interval is equally likely.
constexpr uint32_t kUnitSteps = (1u << 24) - 1;

}  // namespace

void Random::InitState(uint32_t seed) {
    State& state = Generator();
    state.generator.seed(seed);
    state.seed = seed;
}

uint32_t Random::Seed() {
    return Generator().seed;
}

uint32_t Random::NextUInt() {
    return static_cast<uint32_t>(Generator().generator());
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Draws past the last whole multiple of the span are redrawn; a plain modulo would favour low values.
    const uint64_t limit = (uint64_t{1} << 32) / span * span;
    uint64_t draw = NextUInt();
    while (draw >= limit) draw = NextUInt();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float Random::Value() {
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>(kUnitSteps);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    // One operation a statement: a compiler that fuses multiply-add would otherwise round differently.
    const float span = maxInclusive - minInclusive;
    const float offset = span * t;
    const float value = minInclusive + offset;
    // Rounding of the sum can step just past the far end.
    return std::clamp(value, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

}  // namespace engine
