/*
 * Parses built-in level files, builds a template tree from each and checks that it holds the tags,
 * child order and components the game relies on. Expected counts and positions come from the same
 * LevelData the tree was built from, so editing a level's contents does not by itself break the
 * layout test; the boss fighter IDs are the exception and are pinned as numbers. Props and
 * materials take another path: they are registered in the engine's resources first and then loaded
 * back by path.
 */
#include "content/templates.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "content/asset_paths.h"
#include "content/look.h"
#include "content_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "game/combat/boss_controller.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/fighter_controller.h"
#include "game/run/camera_follow.h"
#include "game/run/item_controller.h"
#include "game/run/multi_controller.h"

namespace content {
namespace {

using content::testing::ReadFile;

// A level that fails to parse is reported but does not stop the caller, which goes on with a
// default LevelData. When one of these tests fails in several places, the parse error is therefore
// the one to read first.
LevelData BuiltInLevel(int number) {
    const auto parsed =
        ParseLevel(ReadFile(AssetPaths::BuiltIn() / LevelFileName(number)), number, "built-in");
    EXPECT_TRUE(parsed.level) << parsed.error;
    return parsed.level.value_or(LevelData{});
}

// Walks depth first and adds a parent before its children, so matches come out in child index
// order. The starting object is tested too, and `found` is appended to without being cleared.
void CollectTagged(engine::GameObject& object, std::string_view tag,
                   std::vector<engine::GameObject*>& found) {
    if (object.CompareTag(tag)) found.push_back(&object);
    for (size_t i = 0; i < object.transform().childCount(); ++i) {
        CollectTagged(object.transform().GetChild(i)->gameObject(), tag, found);
    }
}

// The pointers refer to objects inside the tree and must not be used once `root` is gone.
std::vector<engine::GameObject*> Tagged(engine::GameObject& root, std::string_view tag) {
    std::vector<engine::GameObject*> found;
    CollectTagged(root, tag, found);
    return found;
}

class ContentTemplates : public engine::testing::EngineTest {};

// What the gate, the runner and the map look up by child index and tag, for every level.
TEST_F(ContentTemplates, LevelTemplatesKeepTheLayoutTheGameLooksUp) {
    for (int number : {1, 4, 10, 20}) {
        SCOPED_TRACE(number);
        const LevelData level = BuiltInLevel(number);
        auto root = BuildLevelTemplate(level);

        const auto ends = Tagged(*root, "PointEnd");
        // Fatal, because `ends[0]` is read next. A fatal failure leaves the whole test, so the
        // remaining levels go unchecked.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_FLOAT_EQ(ends[0]->transform().position().z, level.endZ);

        const auto gates = Tagged(*root, "Item");
        ASSERT_EQ(gates.size(), level.gates.size());
        for (engine::GameObject* gate : gates) {
            ASSERT_NE(gate->GetComponent<game::ItemController>(), nullptr);
            auto* trigger = gate->GetComponent<engine::Collider>();
            ASSERT_TRUE(trigger != nullptr && trigger->isTrigger());
            // The order of children is part of the contract: child 0 of the gate is the portal
            // with the mesh, and the portal's children 0 and 1 carry the text labels. Inserting a
            // child before them breaks lookups by index.
            engine::Transform* portal = gate->transform().GetChild(0);
            ASSERT_NE(portal, nullptr);
            EXPECT_NE(portal->gameObject().GetComponent<engine::MeshRenderer>(), nullptr);
            ASSERT_GE(portal->childCount(), 2u);
            EXPECT_NE(portal->GetChild(0)->gameObject().GetComponent<engine::TextLabel3D>(), nullptr);
            EXPECT_NE(portal->GetChild(1)->gameObject().GetComponent<engine::TextLabel3D>(), nullptr);
        }

        size_t enemies = 0;
        // Each row holds two enemies, so groups of 3 and 5 rows give 6 + 10 = 16.
        for (const auto& group : level.enemies) enemies += 2u * static_cast<size_t>(group.rows);
        const auto tagged = Tagged(*root, "Enemy");
        EXPECT_EQ(tagged.size(), enemies);
        for (engine::GameObject* enemy : tagged) {
            EXPECT_NE(enemy->GetComponent<game::EnemyController>(), nullptr);
            EXPECT_TRUE(enemy->GetComponent<engine::Collider>()->isTrigger());
        }
        EXPECT_EQ(Tagged(*root, "ItemX3").size(), level.itemX3 ? 1u : 0u);

        const auto bosses = Tagged(*root, "Boss");
        // Without a fighter ID there must be no boss at all; with one there must be exactly one,
        // which makes `bosses[0]` valid below.
        ASSERT_EQ(bosses.size(), level.bossFighterID ? 1u : 0u);
        if (level.bossFighterID) {
            engine::GameObject& boss = *bosses[0];
            EXPECT_EQ(boss.GetComponent<game::FighterController>()->fighterID, *level.bossFighterID);
            engine::GameObject& fightCamera = boss.transform().GetChild(0)->gameObject();
            EXPECT_NE(fightCamera.GetComponent<engine::Camera>(), nullptr);
            EXPECT_NE(fightCamera.GetComponent<game::CameraFollow>(), nullptr);
            EXPECT_FALSE(fightCamera.activeSelf());
            // The fighter sits on the boss object itself, the fight camera on child 0 and the boss
            // controller on child 1.
            ASSERT_NE(boss.transform().GetChild(1), nullptr);
            EXPECT_NE(boss.transform().GetChild(1)->gameObject().GetComponent<game::BossController>(),
                      nullptr);
        }
    }
}

// An empty optional is unequal to any number, so these checks also fail if a level loses its boss.
TEST_F(ContentTemplates, BossLevelsCarryTheirFighters) {
    EXPECT_EQ(BuiltInLevel(10).bossFighterID, 5);
    EXPECT_EQ(BuiltInLevel(20).bossFighterID, 9);
}

TEST_F(ContentTemplates, PropsAndMaterialsAreRegistered) {
    RegisterPropTemplates(engine.resources());
    auto& resources = engine.resources();
    // Decor numbers start at 1 and include kDecorCount.
    for (int number = 1; number <= kDecorCount; ++number) {
        EXPECT_NE(resources.Load<engine::GameObject>(DecorTemplatePath(number)), nullptr) << number;
    }
    // Green to red: the nearest platform is the greenest, the farthest the reddest.
    const auto* nearest = resources.Load<engine::Material>(BonusMaterialPath(1));
    const auto* farthest = resources.Load<engine::Material>(BonusMaterialPath(kBonusCount));
    ASSERT_TRUE(nearest && farthest);
    EXPECT_GT(nearest->color.g, nearest->color.r);
    EXPECT_GT(farthest->color.r, farthest->color.g);
    for (const char* path : {kPortalGoodPath, kPortalBadPath}) {
        const auto* portal = resources.Load<engine::Material>(path);
        ASSERT_NE(portal, nullptr) << path;
        EXPECT_TRUE(portal->transparent);
    }

    auto* multi = resources.Load<engine::GameObject>(kMultiTemplatePath);
    ASSERT_NE(multi, nullptr);
    auto* controller = multi->GetComponent<game::MultiController>();
    ASSERT_NE(controller, nullptr);
    // The null check comes first, so a missing ground fails the expectation instead of crashing
    // the run.
    EXPECT_TRUE(controller->ground && controller->ground->GetComponent<engine::MeshRenderer>());
    EXPECT_TRUE(controller->textMulti && controller->textMulti2);
    auto* enemy = resources.Load<engine::GameObject>(kPlatformEnemyTemplatePath);
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->GetComponent<game::EnemyController>(), nullptr);
}

}  // namespace
}  // namespace content
