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

// Weapons are a little oversized and set off from the clothes by light or dark tones, so that they read
// at phone size.
constexpr glm::vec4 kWood{0.58f, 0.38f, 0.20f, 1.0f};
constexpr glm::vec4 kDarkWood{0.34f, 0.20f, 0.10f, 1.0f};
constexpr glm::vec4 kStone{0.70f, 0.70f, 0.74f, 1.0f};
constexpr glm::vec4 kSteel{0.84f, 0.86f, 0.90f, 1.0f};
constexpr glm::vec4 kGunMetal{0.14f, 0.14f, 0.16f, 1.0f};
constexpr glm::vec4 kString{1.0f, 0.98f, 0.90f, 1.0f};
constexpr glm::vec4 kLaserGlow{0.30f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 kLaserHot{1.0f, 0.35f, 0.85f, 1.0f};
constexpr glm::vec4 kHair{0.24f, 0.16f, 0.10f, 1.0f};
constexpr glm::vec4 kFeather{0.98f, 0.96f, 0.92f, 1.0f};

// Hands hold the weapons at about hip height, pointing forward (+z).
constexpr glm::vec3 kRightHand{0.38f, 0.85f, 0.15f};
constexpr glm::vec3 kLeftHand{-0.38f, 0.85f, 0.15f};

constexpr float kHeadRadius = 0.22f;

engine::Transform& Tilt(engine::GameObject& shape, const glm::vec3& degrees) {
    shape.transform().SetLocalEulerAngles(degrees);
    return shape.transform();
}

// Shoulder pads sit on the torso, not the arms, so they stay put while the arms swing.
void Pads(engine::Transform& at, const glm::vec4& color) {
    static const engine::MeshPtr pad = prim::Sphere(0.14f, 8, 6);
    for (const float side : {1.0f, -1.0f}) {
        AddShape(at, side > 0.0f ? "PadR" : "PadL", pad, color, {side * 0.32f, 1.14f, 0.0f})
            .transform()
            .SetLocalScale({1.0f, 0.6f, 1.0f});
    }
}

// Hung from the shoulders and flared out a little at the hem, so it shows past the legs from behind.
void Cape(engine::Transform& at, const glm::vec4& color, const glm::vec3& size, float top) {
    Tilt(AddShape(at, "Cape", prim::Box(size), color, {0.0f, top - size.y * 0.5f, -0.21f}),
         {8.0f, 0.0f, 0.0f});
}

// Headgear and one or two pieces of kit make each era's outline its own, seen from behind on the run
// and from the front in the duel; helmets sit high enough to leave the eyes clear.
void Outfit(engine::Transform& at, int index, const BodyLook& look) {
    switch (index) {
        case 0:  // a mop of hair with a bone in it, a pelt over the shoulders
            AddShape(at, "Hair", prim::Sphere(0.21f), kHair, {0.0f, 1.5f, -0.05f});
            Tilt(AddShape(at, "Bone", prim::Capsule(0.045f, 0.5f), look.accent, {0.0f, 1.69f, -0.05f}),
                 {0.0f, 0.0f, 80.0f});
            AddShape(at, "Pelt", prim::RoundedBox({0.64f, 0.18f, 0.42f}, 0.08f), look.legs,
                     {0.0f, 1.13f, 0.0f});
            break;
        case 1:  // a full beard and a rolled hide on the back
            AddShape(at, "Hair", prim::Sphere(0.2f), look.accent, {0.0f, 1.5f, -0.04f});
            AddShape(at, "Beard", prim::Sphere(0.14f), look.accent, {0.0f, 1.24f, 0.1f})
                .transform()
                .SetLocalScale({1.1f, 0.85f, 0.8f});
            Tilt(AddShape(at, "Bundle", prim::Capsule(0.1f, 0.56f), look.legs, {0.0f, 1.1f, -0.25f}),
                 {0.0f, 0.0f, 90.0f});
            break;
        case 2:  // red hair with a tall feather, a pelt over the shoulders
            AddShape(at, "Hair", prim::Sphere(0.2f), look.accent, {0.0f, 1.5f, -0.04f});
            Tilt(AddShape(at, "Feather", prim::Cone(0.05f, 0.34f), kFeather, {0.09f, 1.74f, -0.08f}),
                 {0.0f, 0.0f, -15.0f});
            AddShape(at, "Pelt", prim::RoundedBox({0.64f, 0.18f, 0.42f}, 0.08f), look.legs,
                     {0.0f, 1.13f, 0.0f});
            break;
        case 3:  // a crested helmet and a cape
            AddShape(at, "Helmet", prim::Cylinder(0.23f, 0.14f), look.accent, {0.0f, 1.53f, 0.0f});
            AddShape(at, "Crest", prim::Box({0.07f, 0.16f, 0.46f}), look.cloth, {0.0f, 1.67f, 0.0f});
            Cape(at, look.cloth * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f), {0.5f, 0.72f, 0.04f}, 1.14f);
            break;
        case 4:  // a pointed hat and a quiver across the back
            AddShape(at, "Helmet", prim::Cylinder(0.23f, 0.1f), look.accent, {0.0f, 1.51f, 0.0f});
            AddShape(at, "Point", prim::Cone(0.2f, 0.32f), look.accent, {0.0f, 1.72f, -0.02f});
            Tilt(AddShape(at, "Quiver", prim::Cylinder(0.08f, 0.55f), kDarkWood, {0.1f, 1.0f, -0.25f}),
                 {0.0f, 0.0f, 25.0f});
            break;
        case 5:  // a knight's helmet and shoulder plates
            AddShape(at, "Helmet", prim::Cylinder(0.23f, 0.16f), look.accent, {0.0f, 1.54f, 0.0f});
            Pads(at, look.accent);
            break;
        case 6:  // a broad-brimmed cap and a white cross-belt
            AddShape(at, "Cap", prim::Cylinder(0.24f, 0.1f), look.accent, {0.0f, 1.56f, 0.0f});
            AddShape(at, "Brim", prim::Cylinder(0.34f, 0.03f), look.accent, {0.0f, 1.51f, 0.0f});
            Tilt(AddShape(at, "Strap", prim::Box({0.08f, 0.66f, 0.39f}), look.legs, {0.0f, 0.88f, 0.0f}),
                 {0.0f, 0.0f, 45.0f});
            AddShape(at, "Belt", prim::Box({0.57f, 0.08f, 0.38f}), look.accent, {0.0f, 0.64f, 0.0f});
            break;
        case 7:  // a top hat and coat tails
            AddShape(at, "Cap", prim::Cylinder(0.25f, 0.04f), look.accent, {0.0f, 1.52f, 0.0f});
            AddShape(at, "Crown", prim::Cylinder(0.17f, 0.3f), look.accent, {0.0f, 1.69f, 0.0f});
            Cape(at, look.cloth, {0.46f, 0.34f, 0.05f}, 0.66f);
            AddShape(at, "Belt", prim::Box({0.57f, 0.08f, 0.38f}), look.accent, {0.0f, 0.64f, 0.0f});
            break;
        case 8:  // a round helmet and a pack
            AddShape(at, "Helmet", prim::Sphere(0.25f), look.accent, {0.0f, 1.56f, 0.0f})
                .transform()
                .SetLocalScale({1.0f, 0.6f, 1.0f});
            AddShape(at, "Pack", prim::RoundedBox({0.4f, 0.44f, 0.18f}, 0.05f), look.accent,
                     {0.0f, 0.92f, -0.26f});
            AddShape(at, "Belt", prim::Box({0.57f, 0.08f, 0.38f}), look.accent, {0.0f, 0.64f, 0.0f});
            break;
        default:  // the future: a visor band over the eyes, a power pack, and pads (9) or fins (10)
            AddShape(at, "Visor", prim::Box({0.38f, 0.07f, 0.1f}), look.accent, {0.0f, 1.5f, 0.15f});
            AddShape(at, "Pack", prim::RoundedBox({0.4f, 0.45f, 0.15f}, 0.05f), look.accent,
                     {0.0f, 0.92f, -0.25f});
            if (index == 9) {
                Pads(at, look.accent);
            } else {
                for (const float side : {1.0f, -1.0f}) {
                    Tilt(AddShape(at, side > 0.0f ? "FinR" : "FinL", prim::Cone(0.06f, 0.3f), look.accent,
                                  {side * 0.2f, 1.58f, -0.04f}),
                         {0.0f, 0.0f, -side * 30.0f});
                }
            }
            break;
    }
}

engine::GameObject& Body(engine::Transform& parent, int index) {
    const BodyLook& look = kBodies[static_cast<size_t>(index)];
    engine::GameObject& body = engine::GameObject::Create("Skin " + std::to_string(index), &parent);
    engine::Transform& at = body.transform();
    AddShape(at, "Legs", prim::RoundedBox({0.42f, 0.6f, 0.3f}, 0.06f), look.legs, {0.0f, 0.3f, 0.0f});
    AddShape(at, "Torso", prim::RoundedBox({0.55f, 0.55f, 0.36f}, 0.08f), look.cloth, {0.0f, 0.88f, 0.0f});
    engine::GameObject& head =
        AddShape(at, "Head", prim::Sphere(kHeadRadius), palette::kHeroSkin, {0.0f, 1.38f, 0.0f});
    AddEyes(head.transform(), kHeadRadius);
    AddShape(at, "ArmR", prim::Capsule(0.08f, 0.5f), look.cloth, {0.33f, 0.9f, 0.0f});
    AddShape(at, "ArmL", prim::Capsule(0.08f, 0.5f), look.cloth, {-0.33f, 0.9f, 0.0f});
    Outfit(at, index, look);
    return body;
}

void Club(engine::Transform& at, const glm::vec4& head) {
    Tilt(AddShape(at, "Handle", prim::Cylinder(0.065f, 0.6f), kWood, {0.0f, 0.0f, 0.25f}),
         {90.0f, 0.0f, 0.0f});
    AddShape(at, "Head", prim::Sphere(0.17f), head, {0.0f, 0.0f, 0.58f});
}

void Barrel(engine::Transform& at, float length, float radius, const glm::vec4& color,
            const glm::vec3& from) {
    Tilt(AddShape(at, "Barrel", prim::Cylinder(radius, length), color,
                  from + glm::vec3(0.0f, 0.0f, length * 0.5f)),
         {90.0f, 0.0f, 0.0f});
}

void Gun(engine::Transform& at, float length, const glm::vec4& stock, const glm::vec4& metal) {
    AddShape(at, "Stock", prim::Box({0.13f, 0.18f, 0.38f}), stock, {0.0f, 0.0f, -0.05f});
    Barrel(at, length, 0.055f, metal, {0.0f, 0.05f, 0.1f});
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
            if (right) Club(at, kDarkWood);
            break;
        case 2:
            Club(at, kStone);
            break;
        case 3:
            if (right) {
                Barrel(at, 1.6f, 0.055f, kDarkWood, {0.0f, 0.0f, -0.4f});
                Tilt(AddShape(at, "Tip", prim::Cone(0.12f, 0.34f), kSteel, {0.0f, 0.0f, 1.35f}),
                     {90.0f, 0.0f, 0.0f});
            }
            break;
        case 4:
            if (!right) {
                AddShape(at, "Bow", prim::RoundedBox({0.1f, 1.0f, 0.1f}, 0.045f), kDarkWood,
                         {0.0f, 0.0f, 0.2f});
                AddShape(at, "String", prim::Box({0.025f, 0.98f, 0.025f}), kString, {0.0f, 0.0f, 0.07f});
            }
            break;
        case 5:
            if (right) {
                Gun(at, 0.45f, kDarkWood, kDarkWood);
                AddShape(at, "Limbs", prim::Box({0.8f, 0.07f, 0.08f}), kSteel, {0.0f, 0.05f, 0.45f});
            }
            break;
        case 6:
            if (right) Gun(at, 0.95f, kDarkWood, kGunMetal);
            break;
        case 7:
            Gun(at, 0.3f, kGunMetal, kSteel);
            break;
        case 8:
            if (right) {
                Gun(at, 0.75f, kGunMetal, kGunMetal);
                AddShape(at, "Magazine", prim::Box({0.08f, 0.24f, 0.12f}), kDarkWood, {0.0f, -0.14f, 0.15f});
            }
            break;
        default:
            if (right) {
                const glm::vec4& glow = index == 9 ? kLaserGlow : kLaserHot;
                AddShape(at, "Body", prim::RoundedBox({0.2f, 0.22f, 0.6f}, 0.06f), kSteel,
                         {0.0f, 0.0f, 0.15f});
                Barrel(at, index == 9 ? 0.38f : 0.52f, index == 9 ? 0.065f : 0.095f, glow,
                       {0.0f, 0.03f, 0.44f});
            }
            break;
    }
}

}  // namespace

void AddEyes(engine::Transform& head, float radius) {
    // Unit meshes scaled per head, shared by every face. An eye is a few pixels across and a glint one
    // or two: more facets would only cost tiny triangles.
    static const engine::MeshPtr eye = prim::Sphere(1.0f, 6, 4);
    static const engine::MeshPtr glint = prim::Sphere(1.0f, 4, 3);
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 at = glm::vec3(side * 0.38f, 0.02f, 0.89f) * radius;
        AddShape(head, side > 0.0f ? "EyeR" : "EyeL", eye, palette::kEye, at)
            .transform()
            .SetLocalScale(glm::vec3(0.2f, 0.25f, 0.12f) * radius);
        // The glint sits up and to the same side on both eyes, as if lit by one lamp.
        AddShape(head, side > 0.0f ? "GlintR" : "GlintL", glint, palette::kEyeGlint,
                 at + glm::vec3(0.06f, 0.08f, 0.1f) * radius)
            .transform()
            .SetLocalScale(glm::vec3(0.065f * radius));
    }
}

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
