/*
 * Moves its object by speed times the frame time, so pace ignores frame rate.
 */
#include "game/combat/bullet_controller.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

void BulletController::Update() {
    transform().Translate(glm::vec3(0.0f, 0.0f, speed * engine::Time::deltaTime()));
}

}  // namespace game
