#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Resources;
class Texture;
class Transform;
}  // namespace engine

namespace content {

// The palette and the small building blocks of the content: everything is bright flat-coloured
// primitives, so one helper places a shape with its colour.

namespace palette {
inline constexpr glm::vec4 kTrack{0.93f, 0.90f, 0.82f, 1.0f};
inline constexpr glm::vec4 kTrackEdge{0.62f, 0.55f, 0.45f, 1.0f};
inline constexpr glm::vec4 kGrass{0.49f, 0.78f, 0.36f, 1.0f};
inline constexpr glm::vec4 kSand{0.93f, 0.82f, 0.56f, 1.0f};
inline constexpr glm::vec4 kRock{0.58f, 0.58f, 0.62f, 1.0f};
inline constexpr glm::vec4 kBark{0.52f, 0.34f, 0.20f, 1.0f};
inline constexpr glm::vec4 kLeaves{0.26f, 0.66f, 0.32f, 1.0f};
inline constexpr glm::vec4 kRuin{0.86f, 0.80f, 0.66f, 1.0f};
// Deep and nearly opaque, so the white labels read against the light track behind the glass.
inline constexpr glm::vec4 kPortalGood{0.05f, 0.55f, 0.62f, 0.82f};
inline constexpr glm::vec4 kPortalBad{0.85f, 0.15f, 0.18f, 0.82f};
inline constexpr glm::vec4 kPortalFrame{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kHeroSkin{1.0f, 0.80f, 0.62f, 1.0f};
// Nearly black with a white glint, so a face reads as a face even a few pixels across.
inline constexpr glm::vec4 kEye{0.08f, 0.07f, 0.10f, 1.0f};
inline constexpr glm::vec4 kEyeGlint{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kHeroCloth{0.20f, 0.50f, 0.95f, 1.0f};
inline constexpr glm::vec4 kEnemyCloth{0.85f, 0.30f, 0.25f, 1.0f};
inline constexpr glm::vec4 kSky{0.62f, 0.82f, 0.98f, 1.0f};
inline constexpr glm::vec4 kItemGlow{1.0f, 0.85f, 0.20f, 1.0f};
inline constexpr glm::vec4 kFinish{1.0f, 0.35f, 0.55f, 1.0f};
}  // namespace palette

// Resource paths of the materials registered here.
inline constexpr const char* kPortalGoodPath = "Materials/Portals/Portal Good";
inline constexpr const char* kPortalBadPath = "Materials/Portals/Portal Bad";
// "Materials/Bonus/Bonus " + 1 … kBonusCount
inline constexpr int kBonusCount = 10;
std::string BonusMaterialPath(int number);

// The colour of platform `index` of `count`: green at the nearest, through yellow, to red at the farthest.
glm::vec4 BonusColor(int index, int count);

// Materials for plain shapes, one per colour, shared by every shape of that colour.
std::shared_ptr<engine::Material> FlatMaterial(const glm::vec4& color);

// A child named `name` under `parent` drawing `mesh` in `color`, at `position` (local).
engine::GameObject& AddShape(engine::Transform& parent, std::string name, engine::MeshPtr mesh,
                             const glm::vec4& color, const glm::vec3& position);

void RegisterMaterials(engine::Resources& resources);

// Soft vertical sky gradients (day, dawn, dusk, teal), made in code.
std::vector<std::shared_ptr<const engine::Texture>> MakeSkyPictures();
// One tile of the track across its width: pale in the middle, darker lane edges; repeats along z.
std::shared_ptr<const engine::Texture> MakeTrackTexture();

}  // namespace content
