/*
 * Builds the scene the combat tests share. The constructor clears the pool and both manager
 * singletons, then makes the enemy animations, the effect objects and the coin label, and wires
 * them into new managers. Enemy() hands that one set of animations to the enemies it makes, so it
 * depends on the constructor having run.
 */
#include "game/combat/combat_fixture.h"

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/core/scr_pool.h"
#include "game/ui/game_ui_manager.h"

namespace game::testing {

CombatTest::CombatTest() {
    // This state is static and outlives a test, so it is cleared before the new managers are
    // added.
    SCR_Pool::Flush();
    GameManager::Instance.Reset();
    GameUIManager::Instance.Reset();

    enemyAnimations = std::make_shared<engine::AnimatorController>("Enemy");
    enemyAnimations->AddState({"stand", 1.0f, true});
    enemyAnimations->AddState({"idle1", 1.0f, true});
    enemyAnimations->AddState({"idle2", 1.0f, true});
    enemyAnimations->AddState({"punch", 0.5f, false});
    enemyAnimations->AddTrigger("bot_punch");
    // With kAnyState the trigger starts the punch from whichever state is playing, idle1 and idle2
    // included.
    enemyAnimations->AddTransition("bot_punch", engine::AnimatorController::kAnyState, "punch");

    coinBlast = &Template("fx_coin_blast");
    fxRoot = &engine::GameObject::Create("FX");
    coinLabel = &engine::GameObject::Create("Coin").AddComponent<engine::Text>();
    engine::GameObject& ui = engine::GameObject::Create("GameUI");
    ui.AddComponent<GameUIManager>().textCoin = coinLabel;
    manager = &engine::GameObject::Create("GameManager").AddComponent<GameManager>();
    manager->fx_coin_blast = coinBlast;
    manager->tfFX = fxRoot->transform();
}

CombatTest::~CombatTest() {
    SCR_Pool::Flush();
}

EnemyController& CombatTest::Enemy(const glm::vec3& at, bool isMulti) {
    engine::GameObject& enemy = engine::GameObject::Create("Enemy");
    enemy.transform().SetPosition(at);
    enemy.transform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // faces the oncoming hero
    enemy.AddComponent<engine::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.6f)).SetIsTrigger(true);
    enemy.AddComponent<engine::Animator>(enemyAnimations);
    // Created ahead of the outfits and limbs so that it becomes child 0, where the colour test
    // looks for the renderer.
    engine::GameObject::Create("Body", &enemy.transform()).AddComponent<engine::MeshRenderer>();
    auto& controller = enemy.AddComponent<EnemyController>();
    controller.isMulti = isMulti;
    for (int i = 0; i < 4; ++i) {
        controller.arEnemySkin.emplace_back(
            engine::GameObject::Create("Outfit" + std::to_string(i), &enemy.transform()));
    }
    // Each limb carries its own rigidbody; these two are what the tests expect to find in allRig.
    for (float height : {0.5f, 1.4f}) {
        engine::GameObject& limb = engine::GameObject::Create("Limb", &enemy.transform());
        limb.transform().SetLocalPosition({0.0f, height, 0.0f});
        limb.AddComponent<engine::BoxCollider>(glm::vec3(0.2f)).SetIsTrigger(true);
        limb.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    }
    return controller;
}

}  // namespace game::testing
