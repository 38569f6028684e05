#include "engine/fx/particle_shape.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/random.h"

namespace engine {

ShapeSample SampleShape(const ParticleShape& shape) {
    const float radius = std::max(shape.radius, 0.0f);
    switch (shape.type) {
        case EmitterShape::Point:
            return {};
        case EmitterShape::Sphere: {
            // A uniform height and longitude give a uniform direction; the cube root spreads the
            // distance evenly through the volume instead of crowding the centre.
            const float z = Random::Range(-1.0f, 1.0f);
            const float longitude = Random::Range(0.0f, glm::two_pi<float>());
            const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
            const glm::vec3 direction(ring * std::cos(longitude), ring * std::sin(longitude), z);
            return {direction * (radius * std::cbrt(Random::Value())), direction};
        }
        case EmitterShape::Cone: {
            const float longitude = Random::Range(0.0f, glm::two_pi<float>());
            const float reach = std::sqrt(Random::Value());  // uniform over the disc's area
            const float tilt = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) * reach;
            const glm::vec3 outwards(std::cos(longitude), std::sin(longitude), 0.0f);
            const glm::vec3 direction = outwards * std::sin(tilt) + glm::vec3(0.0f, 0.0f, std::cos(tilt));
            return {outwards * (radius * reach), glm::normalize(direction)};
        }
    }
    return {};
}

}  // namespace engine
