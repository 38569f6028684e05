/*
 * Computes hop heights, punch swings and shake jitter from the arguments alone; a shake stores no
 * points, as ShakeOffset has ShakePoint rehash the seed and index through MixBits on each call.
 */
#include "engine/tween/tween_shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// The top 24 bits fit a float exactly and map to [-1, 1): 0x80000000 becomes 8388608, then 0.
float UnitFromBits(uint32_t bits) {
    return static_cast<float>(bits >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

glm::vec3 ShakePoint(int index, int segments, uint32_t seed) {
    if (index <= 0 || index >= segments) return glm::vec3(0.0f);
    const uint32_t a = MixBits(seed ^ MixBits(static_cast<uint32_t>(index)));
    const uint32_t b = MixBits(a);
    const glm::vec3 point(UnitFromBits(a), UnitFromBits(b), UnitFromBits(MixBits(b)));
    const float length = glm::length(point);
    // A near-zero vector has no usable direction, so the x axis stands in.
    return length > 1e-3f ? point / length : glm::vec3(1.0f, 0.0f, 0.0f);
}

}  // namespace

float JumpArc(float t, int jumps) {
    const float hops = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(std::max(jumps, 1));
    // With 2 jumps, t = 0.25 gives hops 0.5 and height 1; t = 1 gives within 0 and height 0.
    const float within = hops - std::floor(hops);
    return 4.0f * within * (1.0f - within);
}

float PunchWave(float t, float envelope, int vibrato, float elasticity) {
    const float swing = std::sin(2.0f * glm::pi<float>() * static_cast<float>(std::max(vibrato, 1)) * t);
    return (1.0f - envelope) * (swing < 0.0f ? swing * elasticity : swing);
}

glm::vec3 ShakeOffset(float t, int segments, uint32_t seed) {
    segments = std::max(segments, 1);
    const float along = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    const int index = static_cast<int>(along);
    if (index >= segments) return glm::vec3(0.0f);
    const float within = along - static_cast<float>(index);
    // Smoothstep has zero slope at both ends, so the path doesn't kink where segments meet.
    const float smooth = within * within * (3.0f - 2.0f * within);
    return glm::mix(ShakePoint(index, segments, seed), ShakePoint(index + 1, segments, seed), smooth);
}

// Chris Wellons' lowbias32.
uint32_t MixBits(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

}  // namespace engine
