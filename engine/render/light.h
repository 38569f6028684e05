#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace engine {

// The sun: a directional light shining along its transform's forward. With several enabled, the
// strongest lights the scene.
class Light final : public Component {
public:
    glm::vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;

    static Light* main();
    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
