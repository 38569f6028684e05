/*
 * Builds the templates for the shots of the fight and registers them, together with the coin
 * bursts and the lost-health effect, under their resource paths. kLooks drives the shots:
 * RegisterCombatTemplates adds one builder per row, and BuildProjectileTemplate uses the path to
 * pick the shape and the speed. A new kind of shot needs a row there and a branch in Shape.
 */
#include "content/projectiles.h"

#include <string_view>

#include "content/effects.h"
#include "content/fight_panel.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/primitives.h"
#include "game/combat/bullet_controller.h"

namespace content {
namespace {

constexpr glm::vec4 kWood{0.55f, 0.36f, 0.18f, 1.0f};
constexpr glm::vec4 kBrass{0.85f, 0.68f, 0.25f, 1.0f};
constexpr glm::vec4 kSteel{0.70f, 0.72f, 0.78f, 1.0f};
constexpr glm::vec4 kLaserRed{1.0f, 0.25f, 0.30f, 1.0f};
constexpr glm::vec4 kLaserBlue{0.30f, 0.85f, 1.0f, 1.0f};

struct Look {
    const char* path;
    float speed;
};

// Later eras fly faster; every shot is long along +z so its flight reads at a glance.
constexpr Look kLooks[] = {{kArrowPath, 10.0f},   {kBullet1Path, 14.0f}, {kBullet2Path, 14.0f},
                           {kBullet3Path, 18.0f}, {kLaser1Path, 22.0f},  {kLaser2Path, 22.0f}};

void Shape(engine::GameObject& root, std::string_view path) {
    using namespace engine::primitives;
    engine::Transform& at = root.transform();
    if (path == kArrowPath) {
        AddShape(at, "Shaft", Box({0.04f, 0.04f, 0.7f}), kWood, {});
        // The shaft ends at z = 0.35 and the tip spans 0.32 to 0.44, so they overlap slightly and
        // leave no gap.
        AddShape(at, "Tip", Box({0.08f, 0.08f, 0.12f}), kSteel, {0.0f, 0.0f, 0.38f});
    } else if (path == kBullet1Path) {
        AddShape(at, "Ball", Sphere(0.07f, 10, 8), kSteel, {});
    } else if (path == kBullet2Path) {
        AddShape(at, "Slug", Capsule(0.05f, 0.2f, 10, 3), kBrass, {});
    } else if (path == kBullet3Path) {
        AddShape(at, "Tracer", Box({0.05f, 0.05f, 0.4f}), kBrass, {});
    } else if (path == kLaser1Path) {
        AddShape(at, "Beam", Box({0.06f, 0.06f, 0.9f}), kLaserRed, {});
    } else {
        AddShape(at, "Beam", Box({0.12f, 0.12f, 1.2f}), kLaserBlue, {});
    }
}

}  // namespace

std::unique_ptr<engine::GameObject> BuildProjectileTemplate(const char* path) {
    // Named after the last part of the path. Without a slash, rfind gives npos, and adding 1 wraps
    // to 0, which keeps the whole path.
    auto root =
        engine::GameObject::CreateTemplate(std::string(path).substr(std::string_view(path).rfind('/') + 1));
    Shape(*root, path);
    auto& bullet = root->AddComponent<game::BulletController>();
    for (const Look& look : kLooks) {
        // Compares the text, not the pointers. A path missing from kLooks keeps the default speed
        // of BulletController and gets the last shape, the blue beam.
        if (std::string_view(look.path) == path) bullet.speed = look.speed;
    }
    return root;
}

void RegisterCombatTemplates(engine::Resources& resources) {
    for (const Look& look : kLooks) {
        const char* path = look.path;
        resources.Register<engine::GameObject>(path, [path] { return BuildProjectileTemplate(path); });
    }
    resources.Register<engine::GameObject>(kCoinBlastPath, [] { return BuildCoinBlastTemplate(); });
    resources.Register<engine::GameObject>(kCoinBlastUIPath, [] { return BuildCoinBlastUITemplate(); });
    resources.Register<engine::GameObject>(kHpLostPath, [] { return BuildHpLostTemplate(); });
}

}  // namespace content
