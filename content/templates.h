#pragma once

#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "content/level_loader.h"

namespace engine {
class GameObject;
class Resources;
class Transform;
}  // namespace engine

namespace content {

// Templates built in code and registered in the resource registry. Layouts follow what the game's
// components look up by child index and tag:
//   gate (tag "Item", ItemController, trigger box): child 0 the portal (MeshRenderer), whose child 0 is
//     the value label and child 1 the unit label; the frame comes after the portal;
//   enemy (tag "Enemy", EnemyController, trigger capsule): child 0 the body;
//   boss (tag "Boss", FighterController): child 0 the fight camera anchor (a disabled Camera), child 1
//     the body;
//   companion item (tag "ItemX3", trigger sphere).

inline constexpr const char* kMultiTemplatePath = "Prefabs/Map/Multi";
inline constexpr const char* kPlatformEnemyTemplatePath = "Prefabs/Map/Enemy";
inline constexpr const char* kAppearFxTemplatePath = "Prefabs/FX/Appear More Char";
inline constexpr int kDecorCount = 3;

// "Prefabs/Levels/Level " + number
std::string LevelTemplatePath(int number);
std::string DecorTemplatePath(int number);

// A chunky figure of primitives under `parent`: capsule body, sphere head, box hands, feet at y = 0.
engine::GameObject& BuildFigure(engine::Transform& parent, std::string name, const glm::vec4& cloth,
                                float scale = 1.0f);

std::unique_ptr<engine::GameObject> BuildLevelTemplate(const LevelData& level);
std::unique_ptr<engine::GameObject> BuildDecorTemplate(int number);
std::unique_ptr<engine::GameObject> BuildMultiTemplate();
std::unique_ptr<engine::GameObject> BuildPlatformEnemyTemplate();

// Reads and checks every level file now, so a broken one is reported at start-up; a broken override gives
// way to the built-in file, and a level whose built-in file fails is not registered. `characterCount` is
// the rows of the character table, which a boss must be one of. Returns how many levels were registered.
int RegisterLevelTemplates(engine::Resources& resources, int characterCount);
// Decor, the platform and its enemy, the companion burst, and the materials.
void RegisterPropTemplates(engine::Resources& resources);

}  // namespace content
