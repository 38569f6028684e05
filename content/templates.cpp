#include "content/templates.h"

#include <array>
#include <glm/vec3.hpp>
#include <utility>

#include "content/characters.h"
#include "content/clear_fallen.h"
#include "content/enemy_look.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/text_label_3d.h"
#include "game/combat/character_controller.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/fighter_controller.h"
#include "game/run/camera_follow.h"
#include "game/run/item_controller.h"
#include "game/run/multi_controller.h"
#include "game/run/track_geometry.h"

namespace content {

namespace prim = engine::primitives;

namespace {

constexpr float kPortalHeight = 1.8f;
constexpr float kPostWidth = 0.1f;
// The boss's body in the boss object's space (turned to face the hero), and the fight camera's anchor:
// behind the hero's right shoulder, looking at the duel.
constexpr glm::vec3 kBossBodyPosition{0.0f, 0.0f, -9.2f};
constexpr float kBossScale = 1.5f;
constexpr float kBossMass = 2.5f;
constexpr glm::vec3 kFightCameraPosition{-3.0f, 2.6f, -4.15f};
constexpr glm::vec3 kFightCameraRotation{17.0f, 143.0f, 0.0f};
// Track enemies stand this high in the template: the map lowers every "Enemy" by 0.1 when it builds.
constexpr float kEnemyLift = 0.1f;

engine::GameObject& Child(engine::Transform& parent, std::string name, const glm::vec3& position = {}) {
    engine::GameObject& child = engine::GameObject::Create(std::move(name), &parent);
    child.transform().SetLocalPosition(position);
    return child;
}

engine::TextLabel3D& AddLabel(engine::Transform& parent, std::string name, const glm::vec3& position,
                              float size) {
    engine::GameObject& holder = Child(parent, std::move(name), position);
    auto& label = holder.AddComponent<engine::TextLabel3D>("", size);
    label.SetAlignment(engine::LabelAlignment::Center);
    return label;
}

void BuildGate(engine::Transform& parent, const LevelGate& gate, size_t index) {
    engine::GameObject& object = Child(parent, "Gate " + std::to_string(index), {gate.x, 0.0f, gate.z});
    object.SetTag("Item");
    auto& item = object.AddComponent<game::ItemController>();
    item.typeCalculate = gate.typeCalculate;
    item.typeTimeUnit = gate.typeTimeUnit;
    item.typeMotion = gate.typeMotion;
    item.totalTime = gate.totalTime;
    auto& trigger =
        object.AddComponent<engine::BoxCollider>(glm::vec3(game::kGateWidth, kPortalHeight, 0.3f));
    trigger.SetCenter({0.0f, kPortalHeight / 2.0f, 0.0f});
    trigger.SetIsTrigger(true);

    // The portal's look is replaced by ItemController; it starts good so a template on its own reads right.
    engine::GameObject& portal = Child(object.transform(), "Portal", {0.0f, kPortalHeight / 2.0f, 0.0f});
    portal.AddComponent<engine::MeshRenderer>(prim::Quad({game::kGateWidth, kPortalHeight}),
                                              FlatMaterial(palette::kPortalGood));
    // Well in front of the glass (towards the camera behind the hero): see-through things are drawn back
    // to front by their origin, and a label low on the glass must still count as nearer than the glass.
    // Long values ("+1000") shrink to stay inside the glass, clear of the neighbouring gate's label.
    AddLabel(portal.transform(), "Value", {0.0f, 0.22f, -0.2f}, 0.55f).SetMaxWidth(game::kGateWidth * 0.75f);
    AddLabel(portal.transform(), "Unit", {0.0f, -0.38f, -0.2f}, 0.3f).SetMaxWidth(game::kGateWidth * 0.75f);

    const float halfWidth = game::kGateWidth / 2.0f;
    AddShape(object.transform(), "Post L", prim::Box({kPostWidth, kPortalHeight, kPostWidth}),
             palette::kPortalFrame, {-halfWidth, kPortalHeight / 2.0f, 0.0f});
    AddShape(object.transform(), "Post R", prim::Box({kPostWidth, kPortalHeight, kPostWidth}),
             palette::kPortalFrame, {halfWidth, kPortalHeight / 2.0f, 0.0f});
    AddShape(object.transform(), "Lintel", prim::Box({game::kGateWidth + kPostWidth, kPostWidth, kPostWidth}),
             palette::kPortalFrame, {0.0f, kPortalHeight, 0.0f});
}

// Components and body of an enemy on an object placed by the caller.
void DressEnemy(engine::GameObject& enemy) {
    enemy.SetTag("Enemy");
    enemy.AddComponent<game::EnemyController>();
    auto& trigger = enemy.AddComponent<engine::CapsuleCollider>(0.25f, 1.2f);
    trigger.SetCenter({0.0f, 0.6f, 0.0f});
    trigger.SetIsTrigger(true);
    BuildFigure(enemy.transform(), "Body", palette::kEnemyCloth);
    // They wait for the hero, facing it.
    enemy.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    DressEnemyForCombat(enemy);
}

void BuildItemX3(engine::Transform& parent, const LevelItem& at) {
    engine::GameObject& item = Child(parent, "ItemX3", {at.x, 0.0f, at.z});
    item.SetTag("ItemX3");
    auto& trigger = item.AddComponent<engine::SphereCollider>(game::kItemRadius);
    trigger.SetCenter({0.0f, 0.6f, 0.0f});
    trigger.SetIsTrigger(true);
    engine::GameObject& orb =
        AddShape(item.transform(), "Orb", prim::Sphere(0.35f), palette::kItemGlow, {0.0f, 0.6f, 0.0f});
    orb.GetComponent<engine::MeshRenderer>()->castShadow = true;
    auto glow = std::make_shared<engine::Material>(glm::vec4(1.0f, 0.95f, 0.55f, 0.45f), "Item Glow");
    glow->transparent = true;
    glow->unlit = true;
    Child(item.transform(), "Halo", {0.0f, 0.6f, 0.0f})
        .AddComponent<engine::MeshRenderer>(prim::Sphere(0.5f), std::move(glow));
    AddShape(item.transform(), "Base", prim::Cylinder(0.45f, 0.05f), palette::kItemGlow, {0.0f, 0.03f, 0.0f});
    AddLabel(item.transform(), "Label", {0.0f, 1.25f, 0.0f}, 0.35f).SetText("x3");
}

void BuildBoss(engine::Transform& parent, int fighterID, float endZ) {
    // The boss object faces the hero; its body stands well beyond it, so the closing shots of the fight
    // camera, which are fixed in the boss object's space, frame the duel from behind and beside the boss.
    engine::GameObject& boss = Child(parent, "Boss", {0.0f, 0.1f, endZ + 3.0f});
    boss.SetTag("Boss");
    boss.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto& fighter = boss.AddComponent<game::FighterController>();
    fighter.fighterID = fighterID;

    engine::GameObject& fightCamera = Child(boss.transform(), "FightCamera", kFightCameraPosition);
    fightCamera.transform().SetLocalEulerAngles(kFightCameraRotation);
    auto& view = fightCamera.AddComponent<engine::Camera>();
    view.clearColor = palette::kSky;
    view.depth = 1.0f;
    // Wider than the run's view: the closing shots stand close to the duel on a tall screen.
    view.fieldOfView = 75.0f;

    game::CharacterController& body = BuildCharacterModel(boss.transform(), true);
    body.gameObject().SetName("Boss Body");
    engine::Transform& at = body.transform();
    at.SetLocalPosition(kBossBodyPosition);
    at.SetLocalScale(glm::vec3(kBossScale));
    // Damage numbers start well above this point, about at the boss's head.
    engine::GameObject& numbers = Child(at, "HpAnchor", {0.0f, 1.0f, 0.0f});
    fighter.tfChar = &numbers.transform();
    // One body for the whole figure, so that the weapons fly with it when the boss falls.
    auto& shape = body.gameObject().AddComponent<engine::CapsuleCollider>(0.35f, 1.6f);
    shape.SetCenter({0.0f, 0.8f, 0.0f});
    auto& ragdoll = body.gameObject().AddComponent<engine::Rigidbody>();
    ragdoll.SetMass(kBossMass);
    ragdoll.SetIsKinematic(true);

    // Until the fight ends the fight camera is off; after a win it follows the falling boss for a moment.
    auto& follow = fightCamera.AddComponent<game::CameraFollow>();
    follow.target = &at;
    fightCamera.SetActive(false);
}

void BuildFinish(engine::GameObject& pointEnd) {
    engine::Transform& at = pointEnd.transform();
    constexpr float kHalfSpan = 1.55f;
    AddShape(at, "Post L", prim::Cylinder(0.08f, 2.4f), palette::kFinish, {-kHalfSpan, 1.2f, 0.0f});
    AddShape(at, "Post R", prim::Cylinder(0.08f, 2.4f), palette::kFinish, {kHalfSpan, 1.2f, 0.0f});
    AddShape(at, "Banner", prim::Box({kHalfSpan * 2.0f, 0.35f, 0.06f}), palette::kFinish, {0.0f, 2.3f, 0.0f});
    AddShape(at, "Line", prim::Box({kHalfSpan * 2.0f, 0.02f, 0.3f}), palette::kPortalFrame,
             {0.0f, 0.01f, 0.0f});
}

}  // namespace

std::string LevelTemplatePath(int number) {
    return "Prefabs/Levels/Level " + std::to_string(number);
}

std::string DecorTemplatePath(int number) {
    return "Prefabs/Decors/Decor" + std::to_string(number);
}

engine::GameObject& BuildFigure(engine::Transform& parent, std::string name, const glm::vec4& cloth,
                                float scale) {
    engine::GameObject& figure = Child(parent, std::move(name));
    figure.transform().SetLocalScale(glm::vec3(scale));
    engine::Transform& at = figure.transform();
    AddShape(at, "Torso", prim::Capsule(0.26f, 0.9f), cloth, {0.0f, 0.65f, 0.0f})
        .GetComponent<engine::MeshRenderer>()
        ->castShadow = true;
    AddShape(at, "Head", prim::Sphere(0.2f), palette::kHeroSkin, {0.0f, 1.3f, 0.0f});
    AddShape(at, "Hand L", prim::Box(glm::vec3(0.14f)), palette::kHeroSkin, {-0.34f, 0.7f, 0.05f});
    AddShape(at, "Hand R", prim::Box(glm::vec3(0.14f)), palette::kHeroSkin, {0.34f, 0.7f, 0.05f});
    AddShape(at, "Foot L", prim::Box({0.14f, 0.1f, 0.24f}), palette::kTrackEdge, {-0.12f, 0.05f, 0.04f});
    AddShape(at, "Foot R", prim::Box({0.14f, 0.1f, 0.24f}), palette::kTrackEdge, {0.12f, 0.05f, 0.04f});
    return figure;
}

std::unique_ptr<engine::GameObject> BuildLevelTemplate(const LevelData& level) {
    auto root = engine::GameObject::CreateTemplate("Level " + std::to_string(level.number));
    engine::Transform& at = root->transform();

    engine::GameObject& pointEnd = Child(at, "PointEnd", {0.0f, 0.0f, level.endZ});
    pointEnd.SetTag("PointEnd");
    BuildFinish(pointEnd);

    engine::GameObject& gates = Child(at, "Gates");
    for (size_t i = 0; i < level.gates.size(); ++i) BuildGate(gates.transform(), level.gates[i], i);

    engine::GameObject& enemies = Child(at, "Enemies");
    int count = 0;
    for (const LevelEnemyGroup& group : level.enemies) {
        for (int row = 0; row < group.rows; ++row) {
            const float z = group.z + game::kEnemyRowSpacing * static_cast<float>(row);
            for (const float side : {-game::kEnemyPairHalfGap, game::kEnemyPairHalfGap}) {
                DressEnemy(Child(enemies.transform(), "Enemy " + std::to_string(count++),
                                 {group.x + side, kEnemyLift, z}));
            }
        }
    }

    if (level.itemX3) BuildItemX3(at, *level.itemX3);
    if (level.bossFighterID) BuildBoss(at, *level.bossFighterID, level.endZ);
    return root;
}

std::unique_ptr<engine::GameObject> BuildDecorTemplate(int number) {
    auto root = engine::GameObject::CreateTemplate("Decor" + std::to_string(number));
    engine::Transform& at = root->transform();
    switch (number) {
        case 1: {  // rocks on the right, on a patch of sand
            at.SetLocalPosition({3.4f, 0.0f, 0.0f});
            AddShape(at, "Sand", prim::Cylinder(1.6f, 0.02f), palette::kSand, {0.0f, 0.01f, 0.0f});
            AddShape(at, "Rock 0", prim::RoundedBox({1.2f, 0.9f, 1.0f}, 0.25f), palette::kRock,
                     {0.0f, 0.45f, 0.0f})
                .transform()
                .SetLocalEulerAngles({0.0f, 25.0f, 8.0f});
            AddShape(at, "Rock 1", prim::RoundedBox({0.7f, 0.5f, 0.6f}, 0.15f), palette::kRock,
                     {0.8f, 0.25f, 0.7f})
                .transform()
                .SetLocalEulerAngles({0.0f, -30.0f, 0.0f});
            AddShape(at, "Rock 2", prim::Sphere(0.3f, 8, 6), palette::kRock, {-0.6f, 0.2f, -0.8f});
            break;
        }
        case 2: {  // a small grove on the right
            at.SetLocalPosition({3.8f, 0.0f, 0.0f});
            const std::array<glm::vec3, 3> trees{glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(1.2f, 0.0f, 1.4f),
                                                 glm::vec3(-0.4f, 0.0f, 2.2f)};
            for (size_t i = 0; i < trees.size(); ++i) {
                const float height = 1.4f + 0.4f * static_cast<float>(i % 2);
                AddShape(at, "Trunk " + std::to_string(i), prim::Cylinder(0.12f, height), palette::kBark,
                         trees[i] + glm::vec3(0.0f, height / 2.0f, 0.0f));
                AddShape(at, "Crown " + std::to_string(i), prim::Cone(0.7f, 1.6f, 8), palette::kLeaves,
                         trees[i] + glm::vec3(0.0f, height + 0.6f, 0.0f))
                    .GetComponent<engine::MeshRenderer>()
                    ->castShadow = true;
            }
            break;
        }
        default: {  // ruins standing on both sides, centred on the track, so the map never mirrors them
            at.SetLocalPosition({0.0f, 0.0f, 0.0f});
            for (const float side : {-1.0f, 1.0f}) {
                const std::string tag = side < 0.0f ? "L" : "R";
                AddShape(at, "Column " + tag, prim::Cylinder(0.3f, 2.2f, 10), palette::kRuin,
                         {side * 2.8f, 1.1f, 0.0f});
                AddShape(at, "Broken " + tag, prim::Cylinder(0.3f, 0.9f, 10), palette::kRuin,
                         {side * 3.2f, 0.45f, 1.4f});
                AddShape(at, "Block " + tag, prim::Box({0.8f, 0.4f, 0.5f}), palette::kRuin,
                         {side * 3.6f, 0.2f, -0.9f})
                    .transform()
                    .SetLocalEulerAngles({0.0f, side * 20.0f, 0.0f});
            }
            break;
        }
    }
    return root;
}

std::unique_ptr<engine::GameObject> BuildMultiTemplate() {
    auto root = engine::GameObject::CreateTemplate("Multi");
    engine::Transform& at = root->transform();
    auto& multi = root->AddComponent<game::MultiController>();
    // The slab's top is flush with the platform's origin, where the hero and the enemy stand.
    engine::GameObject& ground = AddShape(at, "Ground", prim::Box({2.8f, 0.1f, 2.9f}),
                                          BonusColor(0, kBonusCount), {0.0f, -0.05f, 0.0f});
    multi.ground = &ground;
    // Flat on the slab, turned to read from behind and above, one on each side of the enemy.
    engine::TextLabel3D& left = AddLabel(at, "TextMulti", {-0.85f, 0.02f, 0.0f}, 0.6f);
    engine::TextLabel3D& right = AddLabel(at, "TextMulti2", {0.85f, 0.02f, 0.0f}, 0.6f);
    left.gameObject().transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    right.gameObject().transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    multi.textMulti = &left;
    multi.textMulti2 = &right;
    return root;
}

std::unique_ptr<engine::GameObject> BuildPlatformEnemyTemplate() {
    auto root = engine::GameObject::CreateTemplate("Enemy");
    DressEnemy(*root);
    root->AddComponent<ClearFallen>();
    return root;
}

int RegisterLevelTemplates(engine::Resources& resources, int characterCount) {
    int registered = 0;
    for (int number = 1; number <= kLevelCount; ++number) {
        std::optional<LevelData> level = LoadLevelFile(number, characterCount);
        if (!level) continue;
        resources.Register<engine::GameObject>(
            LevelTemplatePath(number), [data = std::move(*level)] { return BuildLevelTemplate(data); });
        ++registered;
    }
    return registered;
}

void RegisterPropTemplates(engine::Resources& resources) {
    RegisterMaterials(resources);
    for (int number = 1; number <= kDecorCount; ++number) {
        resources.Register<engine::GameObject>(DecorTemplatePath(number),
                                               [number] { return BuildDecorTemplate(number); });
    }
    resources.Register<engine::GameObject>(kMultiTemplatePath, [] { return BuildMultiTemplate(); });
    resources.Register<engine::GameObject>(kPlatformEnemyTemplatePath,
                                           [] { return BuildPlatformEnemyTemplate(); });
    resources.Register<engine::GameObject>(kAppearFxTemplatePath, [] {
        auto root = engine::GameObject::CreateTemplate("FX Appear More Char");
        // A short puff of sparks where the companions appear; the hero plays each copy once.
        engine::ParticleSettings puff;
        puff.duration = 0.3f;
        puff.loop = false;
        puff.playOnAwake = false;
        puff.startLifetime = 0.5f;
        puff.startSpeed = 2.5f;
        puff.startSize = 0.18f;
        puff.startColor = palette::kItemGlow;
        puff.gravityModifier = 0.3f;
        puff.shape.type = engine::EmitterShape::Sphere;
        puff.shape.radius = 0.3f;
        puff.rateOverTime = 0.0f;
        puff.bursts = {{0.0f, 24}};
        puff.maxParticles = 32;
        root->AddComponent<engine::ParticleSystem>(std::move(puff));
        return root;
    });
}

}  // namespace content
