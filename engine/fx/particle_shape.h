#pragma once

#include <glm/vec3.hpp>

namespace engine {

enum class EmitterShape { Point, Sphere, Cone };

// Where new particles start and which way they fly, in the emitter's local space (+z forward).
struct ParticleShape {
    EmitterShape type = EmitterShape::Cone;
    float radius = 1.0f;
    // Cone only: the half angle (degrees) between +z and the outermost direction.
    float angle = 25.0f;
};

struct ShapeSample {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// Point: at the origin, along +z. Sphere: anywhere inside the radius, flying outwards. Cone: on a disc
// of the radius across +z, flying out at an angle that grows towards the rim (up to `angle`), so a
// cone of radius 0 sprays from a point. Draws come from engine::Random, so a seed replays them.
ShapeSample SampleShape(const ParticleShape& shape);

}  // namespace engine
