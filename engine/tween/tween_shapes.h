#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

// The motion curves of jumps, punches and shakes, as plain functions of the tween's progress t in
// [0, 1]. Each is exactly 0 at the end (t = 1, envelope 1), so these tweens come to rest where they should.
namespace engine {

// Height of `jumps` equal hops, each a parabola peaking at 1.
float JumpArc(float t, int jumps);

// A swing that dies out over the tween: `vibrato` full swings whose size falls with 1 - envelope
// (the eased progress); swings back past the start are scaled by elasticity (0 never goes back).
float PunchWave(float t, float envelope, int vibrato, float elasticity);

// A jitter through `segments` random unit directions drawn from seed, starting and ending at rest.
glm::vec3 ShakeOffset(float t, int segments, uint32_t seed);

// A well-mixed 32-bit hash, for reproducible randomness without a shared generator.
uint32_t MixBits(uint32_t value);

}  // namespace engine
