/*
 * Plays the approach to a boss and the fight through the played-game fixture, once for each listed
 * mix of level, era and companions. StartApproach must run first in a test: it loads the level,
 * fills the three shared pointers, dresses the hero and sets it walking. After that the tests only
 * call Step and watch both sides' hit points, figures and bounds. One suite checks that drawn
 * parts of the two sides never overlap, the other that the fight truly stops once a side is down.
 * Both parameter lists reach the same fixture through type aliases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "common/param_names.h"
#include "engine/anim/animator.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/boss_controller.h"
#include "game/combat/character_controller.h"
#include "game/combat/fighter_controller.h"
#include "game/core/scr_pool.h"
#include "game/progress/data_manager.h"
#include "game/run/map_manager.h"
#include "game/run/player_controller.h"
#include "played_game_fixture.h"

namespace content {
namespace {

// `charID` indexes DataManager's dataCharacters, and StartApproach asserts that the hero really
// ended up with it. `name` becomes part of the test's name, so it must be unique within its suite.
struct FightCase {
    const char* name;
    int level;
    int charID;
    bool companions = false;
};
using engine::testing::PrintTo;

// A boss level from just before its end point with the hero in a chosen era: the walk up to the boss and
// the fight as the game plays them.
class BossFightTest : public testing::PlayedGameTest, public ::testing::WithParamInterface<FightCase> {
protected:
    void StartApproach(const FightCase& c) {
        PlayLevel(c.level);
        ASSERT_TRUE(game::PlayerController::Instance && game::MapManager::Instance &&
                    game::MapManager::Instance->boss);
        hero = game::PlayerController::Instance.Get();
        boss = game::MapManager::Instance->boss.Get();
        heroSide = hero->GetComponent<game::FighterController>();
        // The era can't be set directly here: the score is put just past the row's `time` and
        // LoadSkinByScore picks the skin from it. A `time` of 100 would give a score of 101. The
        // assert catches a table in which that score lands on another row.
        const auto& rows = game::DataManager::Instance->dataCharacters;
        hero->currentScore = static_cast<int>(rows[static_cast<size_t>(c.charID)].time) + 1;
        hero->LoadSkinByScore();
        ASSERT_EQ(hero->currentCharID, c.charID);
        if (c.companions) hero->GetX3Item();
        // The hero starts half a unit short of the end point, so the run up to the boss is short.
        // `isStart` is set last, when skin, companions and position are in place.
        const float endZ = game::MapManager::Instance->pointEnd->position().z;
        hero->transform().SetPosition({0.0f, 0.0f, endZ - 0.5f});
        hero->isStart = true;
    }

    // Hit points mean nothing until the fight is set up. Without the FightSetUp check, a
    // `currentHP` still at 0 during the walk would count as a fall and end the loops at once.
    bool Fallen() const { return FightSetUp() && (heroSide->currentHP <= 0.0f || boss->currentHP <= 0.0f); }
    bool FightSetUp() const { return heroSide->totalHP > 0.0f; }

    // Every figure on both sides: the hero's model and companions, the boss's body and its copies.
    std::vector<game::CharacterController*> Figures(engine::Transform& side) const {
        // Only direct children are looked at, so a figure nested deeper under a side would escape
        // the checks.
        std::vector<game::CharacterController*> figures;
        for (size_t i = 0; i < side.childCount(); ++i) {
            if (auto* figure = side.GetChild(i)->gameObject().GetComponent<game::CharacterController>())
                figures.push_back(figure);
        }
        return figures;
    }
    std::vector<game::CharacterController*> AllFigures() const {
        std::vector<game::CharacterController*> all = Figures(hero->transform());
        for (auto* figure : Figures(boss->transform())) all.push_back(figure);
        return all;
    }

    // Set by StartApproach and null before it. They don't own what they point to; the objects
    // belong to the loaded level.
    game::PlayerController* hero = nullptr;
    game::FighterController* boss = nullptr;
    game::FighterController* heroSide = nullptr;
};

// One axis with a gap is enough to part two boxes. Boxes that merely touch don't overlap: with
// centres 1.0 apart and half sizes of 0.5 each, 1.0 >= 1.0 returns false.
bool Overlap(const engine::Bounds& a, const engine::Bounds& b) {
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(a.center[axis] - b.center[axis]) >= a.extents[axis] + b.extents[axis]) return false;
    }
    return true;
}

std::vector<engine::MeshRenderer*> DrawnParts(const std::vector<game::CharacterController*>& figures) {
    std::vector<engine::MeshRenderer*> parts;
    for (auto* figure : figures) {
        for (auto* part : figure->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
            parts.push_back(part);
    }
    return parts;
}

using BodiesTest = BossFightTest;

// From the walk up to the boss until both have long stopped moving, no drawn part of the hero's side (body,
// weapon, companions) stands inside one of the boss's, whatever the era and whoever falls.
TEST_P(BodiesTest, TheFightersNeverStandInsideEachOther) {
    StartApproach(GetParam());
    int afterFall = 0;
    // At most 1800 steps are played. After a fall the loop goes on until 180 steps are counted,
    // the step of the fall included, so the bodies are also checked while they collapse and
    // settle.
    for (int frame = 0; frame < 60 * 30 && afterFall < 60 * 3; ++frame) {
        Step();
        if (Fallen()) ++afterFall;
        // The figures are gathered afresh after each step, so one that joins or leaves a side
        // during the fight is handled without stale pointers.
        for (auto* ours : DrawnParts(Figures(hero->transform()))) {
            for (auto* theirs : DrawnParts(Figures(boss->transform()))) {
                ASSERT_FALSE(Overlap(ours->worldBounds(), theirs->worldBounds()))
                    << "frame " << frame << ": the hero's " << ours->gameObject().name()
                    << " meets the boss's " << theirs->gameObject().name();
            }
        }
    }
    // Without this a fight that never came to an end would pass, merely because nobody got close.
    EXPECT_TRUE(Fallen());
}

// Level 10 is played with each `charID` from 0 to 10, level 20 with three of them.
INSTANTIATE_TEST_SUITE_P(Eras, BodiesTest,
                         ::testing::Values(FightCase{"Level10Era0", 10, 0}, FightCase{"Level10Era1", 10, 1},
                                           FightCase{"Level10Era2", 10, 2}, FightCase{"Level10Era3", 10, 3},
                                           FightCase{"Level10Era4", 10, 4}, FightCase{"Level10Era5", 10, 5},
                                           FightCase{"Level10Era6", 10, 6}, FightCase{"Level10Era7", 10, 7},
                                           FightCase{"Level10Era8", 10, 8}, FightCase{"Level10Era9", 10, 9},
                                           FightCase{"Level10Era10WithCompanions", 10, 10, true},
                                           FightCase{"Level20Era3", 20, 3},
                                           FightCase{"Level20Era9WithCompanions", 20, 9, true},
                                           FightCase{"Level20Era10", 20, 10}),
                         engine::testing::kCaseName);

using EndTest = BossFightTest;

// From the frame a side's hit points reach 0: the other side strikes no more blows and plays no blow,
// the sparks of the blows are off and no projectile is left flying.
TEST_P(EndTest, NobodyStrikesOnceASideIsDown) {
    StartApproach(GetParam());
    // An empty path means the era has no projectile. The pointer then stays null and the
    // projectile checks below are skipped.
    const std::string_view shots = game::CharacterController::ProjectilePathFor(GetParam().charID);
    auto* projectile = shots.empty() ? nullptr : engine::Resources::Current().Load<engine::GameObject>(shots);
    bool shotDuringFight = false;
    for (int frame = 0; frame < 60 * 30 && !Fallen(); ++frame) {
        Step();
        if (projectile != nullptr && FightSetUp()) {
            for (const auto& copy : game::SCR_Pool::GetObjectList(projectile))
                shotDuringFight = shotDuringFight || (copy && copy->activeSelf());
        }
    }
    ASSERT_TRUE(Fallen());
    // This works both ways: a ranged hero must have had a live shot at some point, and for the
    // others both sides are false. It also gives the later check weight, since a projectile that
    // never flew could not be left flying.
    EXPECT_EQ(shotDuringFight, projectile != nullptr) << "a ranged hero fires through the fight";
    const float heroHP = heroSide->currentHP;
    const float bossHP = boss->currentHP;
    // The checks come before Step, so the first pass looks at the very frame in which the side
    // fell.
    for (int frame = 0; frame < 60 * 2; ++frame) {
        SCOPED_TRACE(frame);
        for (auto* figure : AllFigures()) {
            if (figure->anim && figure->anim->enabled()) {
                // The fight's attack states share this prefix: "boss_melee" cut to five characters
                // is "boss_".
                EXPECT_NE(figure->anim->currentStateName().substr(0, 5), "boss_")
                    << figure->gameObject().name();
            }
            EXPECT_FALSE(figure->fx_hitted->gameObject().activeSelf()) << figure->gameObject().name();
        }
        if (projectile != nullptr) {
            for (const auto& copy : game::SCR_Pool::GetObjectList(projectile))
                EXPECT_FALSE(copy && copy->activeSelf()) << "a projectile still flies";
        }
        // Stops at the first bad frame, so one fault isn't reported up to 120 times.
        ASSERT_FALSE(HasFailure());
        Step();
    }
    // Exact comparison is intended: the values were copied right after the fall, and even one
    // small blow would change them.
    EXPECT_EQ(heroSide->currentHP, heroHP);
    EXPECT_EQ(boss->currentHP, bossHP);
}

// The level-10 boss (index 5) beats the bare-fisted and the bow, and falls to the heavy laser.
INSTANTIATE_TEST_SUITE_P(Sides, EndTest,
                         ::testing::Values(FightCase{"Level10Era0", 10, 0},
                                           FightCase{"Level10Era4WithCompanions", 10, 4, true},
                                           FightCase{"Level10Era10", 10, 10}),
                         engine::testing::kCaseName);

}  // namespace
}  // namespace content
