/*
 * Checks how a shot moves and whether the content's templates can supply one. The first test
 * builds a bare shot by hand and measures its path over half a second. The second registers the
 * combat templates, looks each path up for the component it must carry, then takes an arrow from
 * the pool and flies it.
 */
#include "game/combat/bullet_controller.h"

#include <gtest/gtest.h>

#include "content/effects.h"
#include "content/projectiles.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "game/combat/combat_fixture.h"
#include "game/core/scr_pool.h"

namespace game::testing {
namespace {

class BulletTest : public CombatTest {};

TEST_F(BulletTest, FliesAlongWorldZWhateverItsRotation) {
    engine::GameObject& shot = engine::GameObject::Create("Arrow");
    shot.transform().SetPosition({1.0f, 1.0f, 0.0f});
    shot.transform().SetEulerAngles({0.0f, 90.0f, 30.0f});  // fired by a hero turned sideways
    shot.AddComponent<BulletController>().speed = 20.0f;
    Step();
    // Measured after one step, so that whatever the first frame does is left out of the distance.
    const glm::vec3 start = shot.transform().position();
    StepSeconds(0.5f);
    const glm::vec3 moved = shot.transform().position() - start;
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
    // 20 units per second for 0.5 s. A shot that followed its own rotation would drift in x or y
    // instead.
    EXPECT_NEAR(moved.z, 10.0f, 1e-3f);
}

TEST_F(BulletTest, EveryProjectileAndCoinBurstIsRegisteredAndPoolable) {
    // Registration comes first because the loads below look the templates up by path.
    content::RegisterCombatTemplates(engine.resources());
    for (const char* path :
         {"Prefabs/3D/Shoot/Arrow", "Prefabs/3D/Shoot/Bullet1", "Prefabs/3D/Shoot/Bullet2",
          "Prefabs/3D/Shoot/Bullet3", "Prefabs/3D/Shoot/Laser1", "Prefabs/3D/Shoot/Laser2"}) {
        SCOPED_TRACE(path);
        auto* projectile = engine.resources().Load<engine::GameObject>(path);
        ASSERT_NE(projectile, nullptr);
        ASSERT_NE(projectile->GetComponent<BulletController>(), nullptr);
        EXPECT_GT(projectile->GetComponent<BulletController>()->speed, 0.0f);
    }
    for (const char* path : {content::kCoinBlastPath, content::kCoinBlastUIPath}) {
        SCOPED_TRACE(path);
        auto* burst = engine.resources().Load<engine::GameObject>(path);
        ASSERT_NE(burst, nullptr);
        ASSERT_NE(burst->GetComponent<engine::ParticleSystem>(), nullptr);
    }

    // A pooled shot handed out again flies again.
    engine::GameObject* shot =
        SCR_Pool::GetFreeObject(engine.resources().Load<engine::GameObject>(content::kArrowPath));
    Step();
    const float z = shot->transform().position().z;
    StepSeconds(0.5f);
    // Five units in half a second, which also fixes the arrow template's speed at 10.
    EXPECT_NEAR(shot->transform().position().z - z, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace game::testing
