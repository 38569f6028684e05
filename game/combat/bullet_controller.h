#pragma once

#include "engine/core/component.h"

namespace game {

// A projectile fired by a ranged hero. It only flies, along world +z whatever its rotation, and hits
// nothing; the hero that fired it switches it off.
class BulletController : public engine::Component {
public:
    // World units per scaled second.
    float speed = 10.0f;

    void Update() override;
};

}  // namespace game
