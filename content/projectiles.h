#pragma once

#include <memory>

namespace engine {
class GameObject;
class Resources;
}  // namespace engine

namespace content {

// The projectiles the ranged heroes fire, by resource path (each carries a BulletController).
inline constexpr const char* kArrowPath = "Prefabs/3D/Shoot/Arrow";
inline constexpr const char* kBullet1Path = "Prefabs/3D/Shoot/Bullet1";
inline constexpr const char* kBullet2Path = "Prefabs/3D/Shoot/Bullet2";
inline constexpr const char* kBullet3Path = "Prefabs/3D/Shoot/Bullet3";
inline constexpr const char* kLaser1Path = "Prefabs/3D/Shoot/Laser1";
inline constexpr const char* kLaser2Path = "Prefabs/3D/Shoot/Laser2";

std::unique_ptr<engine::GameObject> BuildProjectileTemplate(const char* path);

// The projectiles and the coin bursts (see effects.h).
void RegisterCombatTemplates(engine::Resources& resources);

}  // namespace content
