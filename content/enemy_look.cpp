#include "content/enemy_look.h"

#include <string>

#include "content/character_poses.h"
#include "content/look.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/primitives.h"
#include "game/combat/enemy_controller.h"

namespace content {
namespace {

namespace prim = engine::primitives;

constexpr glm::vec4 kFur{0.55f, 0.40f, 0.25f, 1.0f};
constexpr glm::vec4 kBronze{0.80f, 0.55f, 0.25f, 1.0f};
constexpr glm::vec4 kTricorn{0.15f, 0.15f, 0.20f, 1.0f};
constexpr glm::vec4 kKhaki{0.45f, 0.50f, 0.30f, 1.0f};
constexpr glm::vec4 kVisor{0.20f, 0.25f, 0.30f, 1.0f};

engine::GameObject& Outfit(engine::Transform& enemy, int tier) {
    engine::GameObject& outfit = engine::GameObject::Create("Outfit " + std::to_string(tier), &enemy);
    engine::Transform& at = outfit.transform();
    switch (tier) {
        case 0:  // stone age: a fur wrap and a bone in the hair
            AddShape(at, "Wrap", prim::Box({0.56f, 0.3f, 0.4f}), kFur, {0.0f, 0.55f, 0.0f});
            AddShape(at, "Bone", prim::Capsule(0.03f, 0.3f), palette::kRuin, {0.0f, 1.5f, 0.0f});
            break;
        case 1:  // antiquity: a crested bronze helmet
            AddShape(at, "Helmet", prim::Sphere(0.23f), kBronze, {0.0f, 1.36f, 0.0f});
            AddShape(at, "Crest", prim::Box({0.05f, 0.15f, 0.4f}), palette::kPortalBad, {0.0f, 1.58f, 0.0f});
            break;
        case 2:  // the age of muskets: a tricorn hat and a sash
            AddShape(at, "Hat", prim::Cylinder(0.28f, 0.08f), kTricorn, {0.0f, 1.46f, 0.0f});
            AddShape(at, "Crown", prim::Cylinder(0.16f, 0.14f), kTricorn, {0.0f, 1.55f, 0.0f});
            AddShape(at, "Sash", prim::Box({0.55f, 0.1f, 0.4f}), palette::kPortalFrame, {0.0f, 0.8f, 0.0f});
            break;
        default:  // modern times: a helmet with a visor and a vest
            AddShape(at, "Helmet", prim::Sphere(0.23f), kKhaki, {0.0f, 1.36f, 0.0f});
            AddShape(at, "Visor", prim::Box({0.3f, 0.08f, 0.1f}), kVisor, {0.0f, 1.32f, 0.18f});
            AddShape(at, "Vest", prim::Box({0.56f, 0.45f, 0.42f}), kKhaki, {0.0f, 0.75f, 0.0f});
            break;
    }
    return outfit;
}

// Every limb takes the same knock-down impulse, so limbs of one mass fly off together instead of the head
// leaving the body behind.
constexpr float kLimbMass = 1.0f;

// Small enough to stay inside the enemy's own trigger, so rays meet the trigger first.
void AddLimb(engine::GameObject& part, const glm::vec3& size, float mass) {
    part.SetLayer(kRagdollLayer);
    part.AddComponent<engine::BoxCollider>(size);
    auto& body = part.AddComponent<engine::Rigidbody>();
    body.SetMass(mass);
    body.SetIsKinematic(true);
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> EnemyAnimations() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("Enemy");
        made->AddState({"idle1", 1.6f, true});
        made->AddState({"idle2", 2.2f, true});
        made->AddState(engine::AnimatorState("punch", 0.6f, false).WithExit("idle1"));
        made->AddTrigger("bot_punch");
        made->AddTransition("bot_punch", "idle1", "punch");
        made->AddTransition("bot_punch", "idle2", "punch");
        made->SetDefaultState("idle1");
        return made;
    }();
    return controller;
}

void DressEnemyForCombat(engine::GameObject& enemy) {
    auto* controller = enemy.GetComponent<game::EnemyController>();
    if (controller == nullptr || enemy.transform().childCount() == 0) {
        engine::Debug::LogError(
            "DressEnemyForCombat on '{}': needs an EnemyController and its body as child 0", enemy.name());
        return;
    }
    enemy.SetLayer(kEnemyLayer);
    enemy.AddComponent<engine::Animator>(EnemyAnimations());
    controller->arEnemySkin.clear();
    for (int tier = 0; tier < 4; ++tier)
        controller->arEnemySkin.emplace_back(Outfit(enemy.transform(), tier));

    engine::Transform& body = enemy.transform().GetChild(0)->transform();
    if (engine::Transform* torso = body.Find("Torso"))
        AddLimb(torso->gameObject(), {0.4f, 0.9f, 0.3f}, kLimbMass);
    if (engine::Transform* head = body.Find("Head")) AddLimb(head->gameObject(), glm::vec3(0.3f), kLimbMass);
    AddEnemyPoser(enemy);
}

}  // namespace content
