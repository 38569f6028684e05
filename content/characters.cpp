#include "content/characters.h"

#include <array>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "content/character_effects.h"
#include "content/character_poses.h"
#include "content/look.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/primitives.h"
#include "game/combat/boss_controller.h"
#include "game/combat/character_controller.h"

namespace content {
namespace {

namespace prim = engine::primitives;

struct BodyLook {
    glm::vec4 cloth;
    glm::vec4 legs;
    glm::vec4 accent;
};

// From stone age to the far future: furs, bronze, leather, coats, uniforms, armour.
constexpr std::array<BodyLook, kCharacterCount> kBodies = {{
    {{0.62f, 0.45f, 0.28f, 1.0f}, {0.45f, 0.32f, 0.20f, 1.0f}, {0.95f, 0.92f, 0.85f, 1.0f}},
    {{0.70f, 0.52f, 0.30f, 1.0f}, {0.40f, 0.30f, 0.18f, 1.0f}, {0.30f, 0.25f, 0.20f, 1.0f}},
    {{0.55f, 0.35f, 0.22f, 1.0f}, {0.35f, 0.25f, 0.15f, 1.0f}, {0.85f, 0.20f, 0.20f, 1.0f}},
    {{0.80f, 0.20f, 0.18f, 1.0f}, {0.85f, 0.65f, 0.30f, 1.0f}, {0.85f, 0.60f, 0.25f, 1.0f}},
    {{0.20f, 0.55f, 0.25f, 1.0f}, {0.45f, 0.35f, 0.22f, 1.0f}, {0.15f, 0.40f, 0.18f, 1.0f}},
    {{0.60f, 0.62f, 0.68f, 1.0f}, {0.30f, 0.30f, 0.35f, 1.0f}, {0.90f, 0.80f, 0.20f, 1.0f}},
    {{0.15f, 0.25f, 0.60f, 1.0f}, {0.92f, 0.92f, 0.88f, 1.0f}, {0.12f, 0.12f, 0.15f, 1.0f}},
    {{0.55f, 0.15f, 0.20f, 1.0f}, {0.20f, 0.20f, 0.22f, 1.0f}, {0.20f, 0.15f, 0.10f, 1.0f}},
    {{0.42f, 0.48f, 0.28f, 1.0f}, {0.35f, 0.38f, 0.22f, 1.0f}, {0.30f, 0.34f, 0.20f, 1.0f}},
    {{0.92f, 0.94f, 0.98f, 1.0f}, {0.25f, 0.30f, 0.40f, 1.0f}, {0.20f, 0.80f, 0.95f, 1.0f}},
    {{0.12f, 0.12f, 0.18f, 1.0f}, {0.20f, 0.20f, 0.28f, 1.0f}, {0.95f, 0.25f, 0.85f, 1.0f}},
}};

constexpr glm::vec4 kWood{0.50f, 0.32f, 0.18f, 1.0f};
constexpr glm::vec4 kStone{0.55f, 0.55f, 0.58f, 1.0f};
constexpr glm::vec4 kSteel{0.72f, 0.74f, 0.78f, 1.0f};
constexpr glm::vec4 kGunMetal{0.18f, 0.18f, 0.20f, 1.0f};
constexpr glm::vec4 kString{0.95f, 0.92f, 0.80f, 1.0f};
constexpr glm::vec4 kLaserGlow{0.30f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 kLaserHot{1.0f, 0.35f, 0.85f, 1.0f};

// Hands hold the weapons at about hip height, pointing forward (+z).
constexpr glm::vec3 kRightHand{0.38f, 0.85f, 0.15f};
constexpr glm::vec3 kLeftHand{-0.38f, 0.85f, 0.15f};

engine::GameObject& Body(engine::Transform& parent, int index) {
    const BodyLook& look = kBodies[static_cast<size_t>(index)];
    engine::GameObject& body = engine::GameObject::Create("Skin " + std::to_string(index), &parent);
    engine::Transform& at = body.transform();
    AddShape(at, "Legs", prim::RoundedBox({0.42f, 0.6f, 0.3f}, 0.06f), look.legs, {0.0f, 0.3f, 0.0f});
    AddShape(at, "Torso", prim::RoundedBox({0.55f, 0.55f, 0.36f}, 0.08f), look.cloth, {0.0f, 0.88f, 0.0f});
    AddShape(at, "Head", prim::Sphere(0.22f), palette::kHeroSkin, {0.0f, 1.38f, 0.0f});
    AddShape(at, "ArmR", prim::Capsule(0.08f, 0.5f), look.cloth, {0.33f, 0.9f, 0.0f});
    AddShape(at, "ArmL", prim::Capsule(0.08f, 0.5f), look.cloth, {-0.33f, 0.9f, 0.0f});
    // The accent tells the eras apart at a glance: headgear, growing more technical with the index.
    if (index <= 2) {
        AddShape(at, "Hair", prim::Sphere(0.2f), look.accent, {0.0f, 1.5f, -0.04f});
    } else if (index <= 5) {
        AddShape(at, "Helmet", prim::Cylinder(0.23f, 0.14f), look.accent, {0.0f, 1.5f, 0.0f});
    } else if (index <= 8) {
        AddShape(at, "Cap", prim::Cylinder(0.24f, 0.1f), look.accent, {0.0f, 1.55f, 0.0f});
        AddShape(at, "Belt", prim::Box({0.57f, 0.08f, 0.38f}), look.accent, {0.0f, 0.64f, 0.0f});
    } else {
        AddShape(at, "Visor", prim::Box({0.34f, 0.1f, 0.1f}), look.accent, {0.0f, 1.4f, 0.19f});
        AddShape(at, "Pack", prim::RoundedBox({0.4f, 0.45f, 0.15f}, 0.05f), look.accent,
                 {0.0f, 0.92f, -0.25f});
    }
    return body;
}

void Club(engine::Transform& at, const glm::vec4& head) {
    AddShape(at, "Handle", prim::Cylinder(0.05f, 0.6f), kWood, {0.0f, 0.0f, 0.25f})
        .transform()
        .SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    AddShape(at, "Head", prim::Sphere(0.13f), head, {0.0f, 0.0f, 0.55f});
}

void Barrel(engine::Transform& at, float length, float radius, const glm::vec4& color,
            const glm::vec3& from) {
    AddShape(at, "Barrel", prim::Cylinder(radius, length), color, from + glm::vec3(0.0f, 0.0f, length * 0.5f))
        .transform()
        .SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
}

void Gun(engine::Transform& at, float length, const glm::vec4& stock, const glm::vec4& metal) {
    AddShape(at, "Stock", prim::Box({0.1f, 0.14f, 0.35f}), stock, {0.0f, 0.0f, -0.05f});
    Barrel(at, length, 0.04f, metal, {0.0f, 0.04f, 0.1f});
}

// The model of `index` for one hand; an empty object where that hand carries nothing.
void Weapon(engine::Transform& parent, int index, bool right) {
    engine::GameObject& weapon = engine::GameObject::Create("Weapon " + std::to_string(index), &parent);
    weapon.SetActive(index == 0);
    engine::Transform& at = weapon.transform();
    switch (index) {
        case 0:
            break;  // fists
        case 1:
            if (right) Club(at, kWood);
            break;
        case 2:
            Club(at, kStone);
            break;
        case 3:
            if (right) {
                Barrel(at, 1.6f, 0.04f, kWood, {0.0f, 0.0f, -0.4f});
                AddShape(at, "Tip", prim::Cone(0.08f, 0.25f), kSteel, {0.0f, 0.0f, 1.3f})
                    .transform()
                    .SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
            }
            break;
        case 4:
            if (!right) {
                AddShape(at, "Bow", prim::RoundedBox({0.06f, 0.9f, 0.08f}, 0.03f), kWood, {0.0f, 0.0f, 0.2f});
                AddShape(at, "String", prim::Box({0.02f, 0.88f, 0.02f}), kString, {0.0f, 0.0f, 0.08f});
            }
            break;
        case 5:
            if (right) {
                Gun(at, 0.45f, kWood, kWood);
                AddShape(at, "Limbs", prim::Box({0.7f, 0.05f, 0.06f}), kSteel, {0.0f, 0.04f, 0.45f});
            }
            break;
        case 6:
            if (right) Gun(at, 0.9f, kWood, kGunMetal);
            break;
        case 7:
            Gun(at, 0.25f, kGunMetal, kGunMetal);
            break;
        case 8:
            if (right) {
                Gun(at, 0.7f, kGunMetal, kGunMetal);
                AddShape(at, "Magazine", prim::Box({0.06f, 0.2f, 0.1f}), kGunMetal, {0.0f, -0.12f, 0.15f});
            }
            break;
        default:
            if (right) {
                const glm::vec4& glow = index == 9 ? kLaserGlow : kLaserHot;
                AddShape(at, "Body", prim::RoundedBox({0.16f, 0.18f, 0.55f}, 0.05f), kSteel,
                         {0.0f, 0.0f, 0.15f});
                Barrel(at, index == 9 ? 0.35f : 0.5f, index == 9 ? 0.05f : 0.08f, glow, {0.0f, 0.03f, 0.42f});
            }
            break;
    }
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> CharacterAnimations() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("Character");
        made->AddState({"run", 0.6f, true});
        for (const char* state :
             {"run_spear_no_attack", "run_bow", "run_crossbow", "run_musket", "run_dual_piston", "run_rifle"})
            made->AddState({state, 0.6f, true});
        // Contact strikes: the enemy falls at the blow, then the run goes on.
        made->AddState(
            engine::AnimatorState("hit_run", 0.5f).WithEvent(0.2f, "OnEnemyKnockout").WithExit("run"));
        made->AddState(engine::AnimatorState("run_spear", 0.5f)
                           .WithEvent(0.2f, "OnEnemyKnockout")
                           .WithEvent(0.2f, "OnShowSpearFX")
                           .WithExit("run_spear_no_attack"));
        made->AddState({"defeat", 1.2f, false});
        // Fight blows loop until the fight ends: slash, hit effect on the opponent, then the last-hit check
        // before the next blow lands.
        auto blow = [](const char* name, float length) {
            return engine::AnimatorState(name, length, true)
                .WithEvent(length * 0.35f, "OnFightingBoss")
                .WithEvent(length * 0.4f, "OnShowFxHitted")
                .WithEvent(length * 0.8f, "OnCheckLastHit");
        };
        made->AddState(blow("boss_melee", 0.7f));
        made->AddState(blow("boss_spear", 0.8f).WithEvent(0.32f, "OnShowSpearFX"));
        made->AddState(blow("boss_bow", 0.8f));
        made->AddState(blow("boss_piston", 0.6f));
        made->AddState(blow("boss_riffle", 0.6f));
        made->AddState({"victory", 1.0f, true});
        made->SetDefaultState("run");

        const auto any = engine::AnimatorController::kAnyState;
        made->AddTransition("run", any, "run");
        made->AddTransition("attack_melee", any, "hit_run");
        made->AddTransition("victory", any, "victory");
        return std::shared_ptr<const engine::AnimatorController>(std::move(made));
    }();
    return controller;
}

game::CharacterController& BuildCharacterModel(engine::Transform& parent, bool isBoss) {
    engine::GameObject& root = engine::GameObject::Create("Character", &parent);
    // Built switched off so that, in a live scene, the controller wakes only once its fields are set.
    root.SetActive(false);
    engine::Transform& at = root.transform();
    root.AddComponent<engine::Animator>(CharacterAnimations());

    engine::GameObject& right = engine::GameObject::Create("WeaponsRight", &at);
    right.transform().SetLocalPosition(kRightHand);
    engine::GameObject& left = engine::GameObject::Create("WeaponsLeft", &at);
    left.transform().SetLocalPosition(kLeftHand);
    engine::GameObject& muzzle = engine::GameObject::Create("Muzzle", &at);
    muzzle.transform().SetLocalPosition({0.3f, 0.95f, 1.0f});

    // Bodies stay inactive until OnLoadSkin shows the one of the current index.
    game::CharacterController& controller =
        isBoss ? root.AddComponent<game::BossController>() : root.AddComponent<game::CharacterController>();
    for (int i = 0; i < kCharacterCount; ++i) {
        engine::GameObject& body = Body(at, i);
        body.SetActive(i == 0);
        controller.arSkin.emplace_back(body);
        Weapon(right.transform(), i, true);
        Weapon(left.transform(), i, false);
    }
    controller.weaponsRight = right.transform();
    controller.weaponsLeft = left.transform();
    controller.tfBullet = muzzle.transform();
    controller.isBoss = isBoss;
    AddCharacterEffects(controller);
    AddCharacterPoser(root);
    root.SetActive(true);
    return controller;
}

}  // namespace content
