/*
 * Checks the content's platform enemy against the combat code: the template is instantiated,
 * stepped once and knocked out, and its outfit, idle, limbs and coin reward are read back. A
 * second test dresses an object that lacks the enemy component and expects a log entry and no
 * animator.
 */
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "content/enemy_look.h"
#include "content/templates.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/combat_fixture.h"

namespace game::testing {
namespace {

class EnemyContentTest : public CombatTest {};

TEST_F(EnemyContentTest, DressedContentEnemyIdlesChangesOutfitAndTumbles) {
    // The content's enemies come dressed for combat.
    std::unique_ptr<engine::GameObject> prefab = content::BuildPlatformEnemyTemplate();
    engine::GameObject& enemy =
        engine::Instantiate(*prefab, glm::vec3(0.0f, 0.0f, 30.0f), glm::quat(1, 0, 0, 0));
    auto& controller = *enemy.GetComponent<EnemyController>();
    // Set before the first step, because a new enemy picks its outfit then. Index 9 lies in the
    // last tier, so outfit 3 is expected.
    Hero().currentCharID = 9;

    engine::testing::LogCapture capture;
    Step();
    EXPECT_EQ(capture.Text().find("error"), std::string::npos) << capture.Text();

    ASSERT_EQ(controller.arEnemySkin.size(), 4u);
    EXPECT_TRUE(controller.arEnemySkin[3]->activeSelf());
    EXPECT_FALSE(controller.arEnemySkin[0]->activeSelf());
    const auto* anim = enemy.GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->IsInState("idle1") || anim->IsInState("idle2"));
    ASSERT_EQ(controller.allRig.size(), 2u);

    // The shot case has an impulse without a sideways part, so the limbs rise and fly along +z
    // from the enemy's z of 30.
    controller.Knockout(true);
    StepSeconds(0.2f);
    EXPECT_FALSE(enemy.GetComponent<engine::Collider>()->enabled());
    for (const auto& body : controller.allRig) {
        EXPECT_FALSE(body->isKinematic());
        EXPECT_GT(body->transform().position().z, 30.0f) << "flies away along +z";
    }
    EXPECT_EQ(manager->rewardCoin, 1);
}

TEST_F(EnemyContentTest, DressingAnObjectWithoutEnemyIsLogged) {
    auto bare = engine::GameObject::CreateTemplate("Bare");
    engine::testing::LogCapture capture;
    content::DressEnemyForCombat(*bare);
    EXPECT_NE(capture.Text().find("DressEnemyForCombat on 'Bare'"), std::string::npos);
    EXPECT_EQ(bare->GetComponent<engine::Animator>(), nullptr);
}

}  // namespace
}  // namespace game::testing
