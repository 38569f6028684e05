#pragma once

#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_system.h"
#include "game/combat/enemy_controller.h"
#include "game/core/game_manager.h"
#include "game/run/run_fixture.h"

namespace game::testing {

// The run's scene plus animators, a game manager with a coin burst template and a coin counter, and
// enemies built like the content's: box collider and animator on the root, a body as child 0, four
// outfits and two ragdoll limbs.
class CombatTest : public RunTest {
protected:
    CombatTest();
    ~CombatTest() override;

    EnemyController& Enemy(const glm::vec3& at, bool isMulti = false);

    engine::AnimatorSystem animators{engine};
    std::shared_ptr<engine::AnimatorController> enemyAnimations;
    GameManager* manager = nullptr;
    engine::GameObject* coinBlast = nullptr;
    engine::GameObject* fxRoot = nullptr;
    engine::Text* coinLabel = nullptr;
};

}  // namespace game::testing
