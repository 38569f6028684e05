/*
 * Checks how a level is put together from the saved level counter: which template is loaded, what
 * stands behind its end point, and which sky, labels and analytics events go with it. The fixture
 * registers miniature templates and prefabs and wires them to an enabled map manager, and the
 * first Step then builds the level. Counter, tables and tracker must be prepared before that Step,
 * because the results are read straight after it. Decor is tested separately by calling its
 * builder directly on a disabled manager, once per random seed.
 */
#include "game/run/map_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/param_names.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/fighter_controller.h"
#include "game/run/multi_controller.h"
#include "game/run/run_fixture.h"

namespace game::testing {
namespace {

// Tiny level templates: 1 ends on platforms, 10 and 20 at a boss; each has an end point at (0.5, 0, 40),
// one enemy standing at y 0 and a marker naming the template.
class MapTest : public RunTest {
protected:
    MapTest() {
        // A test that leads to another level number finds no template here, so new cases need
        // their number added to this list.
        for (const int number : {1, 10, 20}) {
            RegisterTemplate(
                "Prefabs/Levels/Level " + std::to_string(number), [number](engine::GameObject& level) {
                    engine::GameObject::Create("Marker " + std::to_string(number), &level.transform());
                    engine::GameObject& end = engine::GameObject::Create("End", &level.transform());
                    // The end point is off centre at x = 0.5, which lets the tests tell objects
                    // placed relative to it from those placed on the middle line.
                    end.SetTag("PointEnd");
                    end.transform().SetLocalPosition({0.5f, 0.0f, 40.0f});
                    engine::GameObject& enemy = engine::GameObject::Create("Enemy", &level.transform());
                    enemy.SetTag("Enemy");
                    enemy.transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
                    // The boss stays at the template's origin, so the position checked later can
                    // only come from the map manager.
                    if (number % 10 == 0) {
                        engine::GameObject& boss = engine::GameObject::Create("Boss", &level.transform());
                        boss.SetTag("Boss");
                        boss.AddComponent<FighterController>().fighterID = 5;
                    }
                });
        }
        for (const int number : {1, 2, 3}) {
            RegisterTemplate("Prefabs/Decors/Decor" + std::to_string(number), [](engine::GameObject& decor) {
                // The x offset and the yaw are what mirroring flips. The z of 7 must not survive,
                // since the manager spaces the pieces itself.
                decor.transform().SetLocalPosition({5.0f, 0.5f, 7.0f});
                decor.transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
            });
            RegisterMaterial("Materials/Bonus/Bonus " + std::to_string(number));
        }

        engine::GameObject& multi = Template("Platform");
        auto& platform = multi.AddComponent<MultiController>();
        engine::GameObject& floor = engine::GameObject::Create("Floor", &multi.transform());
        floor.AddComponent<engine::MeshRenderer>();
        // These references point at the template's own children. The tests read a different label
        // through each platform, so every copy has to end up with children of its own.
        platform.ground = &floor;
        platform.textMulti =
            &engine::GameObject::Create("Label", &multi.transform()).AddComponent<engine::TextLabel3D>();
        platform.textMulti2 =
            &engine::GameObject::Create("Label2", &multi.transform()).AddComponent<engine::TextLabel3D>();
        engine::GameObject& enemy = Template("PlatformEnemy");
        enemy.AddComponent<EnemyController>();

        engine::GameObject& ground = engine::GameObject::Create("Ground");
        // The length of 40 is the input for the texture check: the expected tiling of 10 along z
        // is 40 / 4.
        ground.transform().SetLocalScale({1.0f, 1.0f, 40.0f});
        groundRenderer = &ground.AddComponent<engine::MeshRenderer>();

        // The manager stays enabled and nothing is built yet, so a test can still change the level
        // counter or the tables before its first Step.
        engine::GameObject& object = engine::GameObject::Create("Map");
        map = &object.AddComponent<MapManager>();
        map->tfMulti = &engine::GameObject::Create("Multis").transform();
        map->tfDecor = &engine::GameObject::Create("Decors").transform();
        map->prefabMulti = &multi;
        map->prefabEnemy = &enemy;
        // The textures have identical content but are separate objects, so comparing the pointers
        // shows which one was chosen.
        for (int i = 0; i < 3; ++i) map->arSkyboxSprites.push_back(std::make_shared<engine::Texture>(1, 1));
        map->skybox1 = &engine::GameObject::Create("Sky1").AddComponent<engine::SpriteRenderer>();
        map->skybox2 = &engine::GameObject::Create("Sky2").AddComponent<engine::SpriteRenderer>();
    }

    MapManager* map = nullptr;
    engine::MeshRenderer* groundRenderer = nullptr;
};

struct LevelCase {
    const char* name;
    int currentLevel;
    int mapNumber;
    bool boss;
    int sky;
};
using engine::testing::PrintTo;

class LevelCaseTest : public MapTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelCaseTest, BuildsTheTemplateOfTheLevelCounter) {
    const LevelCase& c = GetParam();
    // Both the counter and the tracker must be ready before the Step, which builds the level and
    // sends its two events.
    database->database.currentLevel = c.currentLevel;
    services.ReadyTracker();
    Step();

    EXPECT_EQ(MapManager::Instance.Get(), map);
    const auto& events = services.analytics.events;
    ASSERT_EQ(services.analytics.Names(), (std::vector<std::string>{"level_status", "level_start"}));
    using Parameter = platform::InMemoryAnalytics::Parameter;
    // The two events number the level differently: for a counter of 19 the status event reports 20
    // and the start event reports 19.
    EXPECT_EQ(events[0].parameters, (std::vector<Parameter>{{"action_name", "_start"},
                                                            {"result", "win"},
                                                            {"level", std::to_string(c.currentLevel + 1)}}));
    EXPECT_EQ(events[1].parameters, (std::vector<Parameter>{{"level", std::to_string(c.currentLevel)}}));
    EXPECT_NE(engine::GameObject::Find("Marker " + std::to_string(c.mapNumber)), nullptr);
    ASSERT_TRUE(map->pointEnd);
    EXPECT_EQ(map->pointEnd->position(), glm::vec3(0.5f, 0.0f, 40.0f));
    // The enemy stands at y 0 in the template, so -0.1 shows that the manager lowers it.
    EXPECT_NEAR(engine::GameObject::Find("Enemy")->transform().position().y, -0.1f, 1e-6f);
    EXPECT_EQ(map->isMapBoss, c.boss);
    EXPECT_EQ(map->skybox1->sprite, map->arSkyboxSprites[static_cast<size_t>(c.sky)]);
    EXPECT_EQ(map->skybox2->sprite, map->skybox1->sprite);
    EXPECT_EQ(groundRenderer->sharedMaterial()->mainTextureScale, glm::vec2(1.0f, 10.0f));

    if (c.boss) {
        ASSERT_TRUE(map->boss);
        EXPECT_EQ(map->boss->fighterID, 5);
        // The boss is placed relative to the end point (0.5, 0, 40): same x, 0.1 higher and 3
        // further on.
        EXPECT_EQ(map->boss->transform().position(), glm::vec3(0.5f, 0.1f, 43.0f));
        EXPECT_TRUE(map->listMultis.empty());
        EXPECT_EQ(map->tfMulti->childCount(), 0u);
        // A boss level has no platforms, so the checks below would not apply to it.
        return;
    }
    EXPECT_FALSE(map->boss);
    // The platform row begins 6 beyond the end point's z of 40 and is centred on x = 0, not on the
    // end point's 0.5.
    EXPECT_EQ(map->tfMulti->position(), glm::vec3(0.0f, 0.01f, 46.0f));
    ASSERT_EQ(map->listMultis.size(), 3u);
    const char* labels[] = {"1.0", "1.1", "1.2"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("platform " + std::to_string(i));
        engine::GameObject& platform = *map->listMultis[i];
        EXPECT_EQ(platform.name(), "Multi " + std::to_string(i));
        EXPECT_EQ(platform.transform().parent(), map->tfMulti.Get());
        EXPECT_EQ(platform.transform().localPosition(), glm::vec3(0.0f, 0.0f, 3.0f * static_cast<float>(i)));
        const auto& controller = *platform.GetComponent<MultiController>();
        EXPECT_EQ(controller.textMulti->text(), labels[i]);
        EXPECT_EQ(controller.textMulti2->text(), labels[i]);
        // Bonus materials are numbered from 1 while platforms are numbered from 0.
        EXPECT_EQ(controller.ground->GetComponent<engine::MeshRenderer>()->sharedMaterial()->name,
                  "Materials/Bonus/Bonus " + std::to_string(i + 1));
        auto* enemy = platform.GetComponentInChildren<EnemyController>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_TRUE(enemy->isMulti);
        // The platform enemy keeps 0.1 above its platform; the 0.1 taken off the level's own enemy
        // must not be applied to it.
        EXPECT_EQ(enemy->transform().localPosition(), glm::vec3(0.0f, 0.1f, 0.0f)) << "not lowered";
    }
}

// The cases fit a cycle of twenty maps, map = counter % 20 + 1: 19 gives 20, 20 wraps to 1 and 29
// gives 10. The sky changes every ten levels: 0, 19 and 20 give skies 0, 1 and 2, and 29 still has
// sky 2.
INSTANTIATE_TEST_SUITE_P(Levels, LevelCaseTest,
                         ::testing::Values(LevelCase{"Level0", 0, 1, false, 0},
                                           LevelCase{"Level19", 19, 20, true, 1},
                                           LevelCase{"Level20", 20, 1, false, 2},
                                           LevelCase{"Level29", 29, 10, true, 2}),
                         engine::testing::kCaseName);

TEST_F(MapTest, PlatformLabelsFollowThePlaceNotTheTable) {
    multiplierRows.clear();
    for (int i = 0; i < 10; ++i) {
        // Every row carries the same multiplier of 9.0, so a label taken from the table would read
        // 9.0. The tenth platform must read 1.9, one plus nine tenths for its index 9.
        multiplierRows.push_back({i, 9.0f, 100.0f * static_cast<float>(i)});
        RegisterMaterial("Materials/Bonus/Bonus " + std::to_string(i + 1));
    }
    WriteTables();
    Step();
    ASSERT_EQ(map->listMultis.size(), 10u);
    EXPECT_EQ(map->listMultis[9]->GetComponent<MultiController>()->textMulti->text(), "1.9");
    EXPECT_EQ(map->listMultis[9]->transform().localPosition().z, 27.0f);
}

TEST_F(MapTest, DecorStandsEveryFiftyUnitsAndOnlyDecorThreeNeverMirrors) {
    map->SetEnabled(false);  // decor only: the map itself is not built
    // Collected over all seeds, because a single seed may happen to show one side only and the
    // test would then prove little.
    bool sawMirrored = false;
    bool sawKept = false;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        // A fixed seed makes each round repeatable, and the trace below names the seed that
        // failed.
        engine::Random::InitState(seed);
        map->InitDecor(0);
        ASSERT_EQ(map->tfDecor->childCount(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            const engine::Transform& piece = *map->tfDecor->GetChild(k);
            const glm::vec3 at = piece.position();
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + piece.gameObject().name());
            EXPECT_FLOAT_EQ(at.z, 50.0f * static_cast<float>(k + 1));
            EXPECT_FLOAT_EQ(at.y, 0.5f);
            const bool mirrored = at.x < 0.0f;
            EXPECT_FLOAT_EQ(std::abs(at.x), 5.0f);
            // Mirroring negates the yaw as well as x: -30 degrees reads back as 330.
            EXPECT_NEAR(piece.eulerAngles().y, mirrored ? 330.0f : 30.0f, 1e-3f);
            if (piece.gameObject().name() == "Prefabs/Decors/Decor3") {
                EXPECT_FALSE(mirrored);
            }
            (mirrored ? sawMirrored : sawKept) = true;
        }
        // Pieces must be gone at once, since the loop waits for the child count to fall and the
        // next seed expects exactly three. Child 0 is taken each time because the rest move up.
        while (map->tfDecor->childCount() > 0)
            engine::DestroyImmediate(map->tfDecor->GetChild(0)->gameObject());
    }
    EXPECT_TRUE(sawMirrored && sawKept) << "the seeds should show both sides";
}

}  // namespace
}  // namespace game::testing
