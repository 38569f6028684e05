#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

// Keeps a camera (or a fight camera anchor) behind its target, or, with isLook, turned towards it.
class CameraFollow : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::Transform> target;
    float smoothing = 5.0f;
    glm::vec3 offset{0.0f};
    // Set in the scene.
    bool isLook = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace game
