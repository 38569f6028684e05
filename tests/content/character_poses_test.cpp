/*
 * Checks how the poser moves the parts of characters and enemies as their animators change state.
 * Tests build a model, note local poses before the first step, advance the engine and compare the
 * parts with what they noted. The covered ground runs from the running stride and the blows,
 * through skin changes and copied models, to knocked-down bodies that the poser must leave alone.
 * Order matters throughout: a rest pose read after the first step would already be a posed one.
 */
#include "content/character_poses.h"

#include <gtest/gtest.h>

#include <string>

#include "common/log_capture.h"
#include "content/characters.h"
#include "content/templates.h"
#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/character_controller.h"
#include "game/combat/combat_fixture.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/fighter_controller.h"
#include "game/core/event_dispatcher.h"

namespace game::testing {
namespace {

struct LocalPose {
    glm::vec3 position;
    glm::quat rotation;
};

LocalPose PoseOf(const engine::Transform& part) {
    return {part.localPosition(), part.localRotation()};
}

// There is no tolerance: the tests use this to show that a part was put back exactly or not
// touched at all. Two quaternions of opposite sign count as different, although they describe the
// same turn.
bool SamePose(const LocalPose& a, const LocalPose& b) {
    return glm::all(glm::equal(a.position, b.position)) && glm::all(glm::equal(a.rotation, b.rotation));
}

engine::Transform& Part(engine::Transform& root, const std::string& path) {
    engine::Transform* found = root.Find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
}

// A hero body from the content's builder with its poser, as BuildCharacterModel's caller adds it.
class CharacterPosesTest : public CombatTest {
protected:
    CharacterPosesTest() { Hero(); }

    // The owner gets its FighterController before the model is built beneath it, and the poser
    // comes last, on the finished model. The returned transform is the model's, not the owner's.
    engine::Transform& Character() {
        engine::GameObject& owner = engine::GameObject::Create("Fighter");
        owner.AddComponent<FighterController>();
        CharacterController& character = content::BuildCharacterModel(owner.transform());
        content::AddCharacterPoser(character.gameObject());
        return character.transform();
    }

    engine::Transform& Enemy() {
        // The template is built on first use and kept by the fixture, so further enemies in a test
        // are copies of the same one.
        if (!enemyTemplate_) enemyTemplate_ = content::BuildPlatformEnemyTemplate();
        engine::Transform& enemy = engine::Instantiate(*enemyTemplate_).transform();
        // Keeps the enemy 30 units away from a character built at the origin in the same test.
        enemy.SetPosition({0.0f, 0.0f, 30.0f});
        return enemy;
    }

    // The hero carries the index and the event announces it, so the index must be set first. The
    // new skin shows in the poses after further steps.
    void ShowIndex(int charID) {
        Hero().currentCharID = charID;
        EventDispatcher::Instance()->PostEvent(EventID::OnLoadSkin);
    }

private:
    std::unique_ptr<engine::GameObject> enemyTemplate_;
};

TEST_F(CharacterPosesTest, RunSwingsArmsAndWeaponsTogetherAboutTheShoulder) {
    engine::Transform& character = Character();
    engine::Transform& arm = Part(character, "Skin 0/ArmR");
    engine::Transform& holder = Part(character, "WeaponsRight");
    // Read before the first step, while the arm still stands as it was built.
    const LocalPose armRest = PoseOf(arm);
    // Opened before the poser first runs, so that a complaint about a missing pose at any point of
    // the stride is caught by the last check.
    engine::testing::LogCapture capture;
    Step();
    ASSERT_TRUE(character.GetComponent<engine::Animator>()->IsInState("run"));

    // A quarter and three quarters into the 0.6 s stride: the arm swings forward, then back.
    StepSeconds(0.15f);
    const LocalPose forward = PoseOf(arm);
    const glm::vec3 holderForward = holder.localPosition();
    StepSeconds(0.3f);
    const LocalPose back = PoseOf(arm);
    EXPECT_FALSE(SamePose(forward, armRest));
    // The product leaves only the turn from the back pose to the forward one, so the 40 degrees
    // are the whole swing between them and not the distance from rest.
    EXPECT_GT(glm::degrees(glm::angle(forward.rotation * glm::inverse(back.rotation))), 40.0f);
    EXPECT_GT(holderForward.z, holder.localPosition().z + 0.1f) << "the hand's weapon swings with the arm";
    // Turning about the shoulder keeps the top of the arm in place while its lower end travels.
    const glm::vec3 shoulder = armRest.position + glm::vec3(0.0f, 0.22f, 0.0f);
    // The shoulder lies 0.22 above the arm's centre in the arm's own frame, so the offset is
    // turned with the pose before it is added. A poser that only rotated the arm about its centre
    // would move this point and fail.
    auto top = [&](const LocalPose& pose) {
        return pose.position + pose.rotation * glm::vec3(0.0f, 0.22f, 0.0f);
    };
    EXPECT_LT(glm::distance(top(forward), shoulder), 0.05f);
    EXPECT_LT(glm::distance(top(back), shoulder), 0.05f);
    EXPECT_EQ(capture.Text().find("CharacterPoser"), std::string::npos) << capture.Text();
}

// The blows land where the clips fire their events: the weapon is then well forward of its rest place.
TEST_F(CharacterPosesTest, BlowsReachForwardAtTheirEvent) {
    struct Case {
        const char* state;
        int charID;
        float blowSeconds;
    };
    // `blowSeconds` is the moment of the blow counted from the start of the state. Each case uses
    // a character of its own, so no pose carries over from the case before.
    for (const Case& blow : {Case{"hit_run", 1, 0.2f}, Case{"run_spear", 3, 0.2f},
                             Case{"boss_melee", 2, 0.26f}, Case{"boss_spear", 3, 0.3f}}) {
        SCOPED_TRACE(blow.state);
        engine::Transform& character = Character();
        Step();
        ShowIndex(blow.charID);
        engine::Transform& holder = Part(character, "WeaponsRight");
        // Taken one step into the run, so this is where the holder is just before the blow, not
        // its built pose.
        const glm::vec3 rest = holder.localPosition();
        character.GetComponent<engine::Animator>()->Play(blow.state);
        StepSeconds(0.04f);
        const float windUp = holder.localPosition().z;
        // The wind-up reading has already used 0.04 s. For a blow at 0.26 s another 0.22 s are
        // played, which lands on the event itself.
        StepSeconds(blow.blowSeconds - 0.04f);
        EXPECT_GT(holder.localPosition().z, rest.z + 0.15f);
        EXPECT_GT(holder.localPosition().z, windUp + 0.15f);
    }
}

// How far the box of `shape`'s mesh reaches into a sphere: the sphere's radius less the distance from its
// centre to the nearest point of the box, in the shape's own frame (unscaled shapes only).
float Overlap(const engine::Transform& shape, const glm::vec3& centre, float radius) {
    const engine::Bounds& box = shape.gameObject().GetComponent<engine::MeshRenderer>()->mesh->bounds();
    const glm::vec3 local = shape.InverseTransformPoint(centre);
    // Clamping the centre to the box gives the box's nearest point. A centre inside the box is its
    // own nearest point, so the distance is 0 and the result is the full radius.
    const glm::vec3 nearest = glm::clamp(local, box.min(), box.max());
    // Positive means the shape enters the sphere, negative is the gap left. With a radius of 0.25
    // and the nearest point 0.30 away the result is -0.05, a clear miss.
    return radius - glm::distance(local, nearest);
}

// Swung overhead or aimed at the opponent, no era's hand weapon goes through its own head.
TEST_F(CharacterPosesTest, FightBlowsKeepTheWeaponsOutOfTheHead) {
    engine::Transform& character = Character();
    Step();
    for (int index = 0; index < content::kCharacterCount; ++index) {
        ShowIndex(index);
        const std::string_view state = CharacterController::FightAttackStateFor(index);
        SCOPED_TRACE(std::to_string(index) + " " + std::string(state));
        auto& animator = *character.GetComponent<engine::Animator>();
        animator.Play(state);
        engine::Transform& head = Part(character, "Skin " + std::to_string(index) + "/Head");
        // The head is treated as a sphere, so half its width along one axis serves as the radius.
        // This holds only while the head is unscaled.
        const float radius = head.gameObject().GetComponent<engine::MeshRenderer>()->mesh->bounds().extents.x;
        const std::string weapon = "Weapon " + std::to_string(index);
        // An era with no shapes in either hand never raises this value and so passes.
        float worst = -1.0f;
        std::string where;
        // The blow is sampled in 60 small steps, because a weapon could pass through the head in
        // mid-swing and be clear of it again at the end.
        for (int frame = 0; frame < 60; ++frame) {
            StepSeconds(0.8f / 60.0f);
            for (const char* hand : {"WeaponsRight/", "WeaponsLeft/"}) {
                engine::Transform& held = Part(character, hand + weapon);
                for (size_t i = 0; i < held.childCount(); ++i) {
                    const engine::Transform& shape = *held.GetChild(i);
                    const float overlap = Overlap(shape, head.position(), radius);
                    // Only the deepest entry is kept, with its place and frame, so each era gives
                    // a single report that points at the worst moment.
                    if (overlap > worst) {
                        worst = overlap;
                        where = hand + shape.gameObject().name() + " at frame " + std::to_string(frame);
                    }
                }
            }
        }
        EXPECT_LT(worst, 0.0f) << where;
    }
}

TEST_F(CharacterPosesTest, EnemyJabsWithItsRightHandTowardsTheHero) {
    engine::Transform& enemy = Enemy();
    engine::Transform& hand = Part(enemy, "Body/Hand R");
    const glm::vec3 rest = hand.position();
    Step();
    StepSeconds(0.4f);
    EXPECT_GT(glm::distance(hand.position(), rest), 0.005f) << "idling moves the hands";

    enemy.GetComponent<engine::Animator>()->Play("punch");
    StepSeconds(0.3f);
    // The dot product measures the travel along the enemy's own facing, so the check holds
    // whichever way it is turned; a purely sideways move would give 0.
    EXPECT_GT(glm::dot(hand.position() - rest, enemy.forward()), 0.3f);
    EXPECT_GT(hand.position().y, rest.y + 0.2f);
}

// Knocked-down enemies and a defeated boss are ragdolls: whatever moves their parts then, the poser does not
// put them back.
TEST_F(CharacterPosesTest, SwitchedOffAnimatorLeavesThePartsToThePhysics) {
    engine::Transform& enemy = Enemy();
    engine::Transform& character = Character();
    Step();
    StepSeconds(0.3f);
    // The two bodies are released differently: the enemy through its knockout, the character by
    // switching its animator off directly.
    enemy.GetComponent<EnemyController>()->Knockout(false);
    character.GetComponent<engine::Animator>()->SetEnabled(false);
    const glm::vec3 torso = Part(enemy, "Body/Torso").position();
    engine::Transform* moved[] = {
        &Part(enemy, "Body"),       &Part(enemy, "Body/Hand R"),     &Part(enemy, "Outfit 0"),
        &Part(character, "Skin 0"), &Part(character, "Skin 0/ArmL"), &Part(character, "WeaponsRight")};
    std::vector<LocalPose> thrown;
    // The parts are shoved to places no pose would give them, so a single write by the poser would
    // show. The pose is read back after setting, which lets the later exact comparison work on the
    // stored rotation and not on the Euler angles.
    for (engine::Transform* part : moved) {
        part->SetLocalPosition(part->localPosition() + glm::vec3(0.3f, -0.2f, 0.1f));
        part->SetLocalEulerAngles({70.0f, 20.0f, -40.0f});
        thrown.push_back(PoseOf(*part));
    }

    StepSeconds(0.5f);
    for (size_t i = 0; i < thrown.size(); ++i)
        EXPECT_TRUE(SamePose(PoseOf(*moved[i]), thrown[i])) << moved[i]->gameObject().name();
    // Shows that the simulation really ran meanwhile; otherwise untouched parts would prove
    // nothing.
    EXPECT_GT(glm::distance(Part(enemy, "Body/Torso").position(), torso), 0.5f) << "the ragdoll flies";
}

// Only the torso and head are ragdoll bodies: the hands, boots and the outfit worn go with them as they fly.
TEST_F(CharacterPosesTest, KnockedDownEnemyKeepsItsHandsFeetAndOutfit) {
    engine::Transform& enemy = Enemy();
    Step();
    engine::Transform& torso = Part(enemy, "Body/Torso");
    engine::Transform& head = Part(enemy, "Body/Head");
    struct Carried {
        engine::Transform* part;
        engine::Transform* carrier;
        glm::vec3 offset;
    };
    std::vector<Carried> carried;
    // The parts are looked up before the knockout and kept as pointers, so the later checks don't
    // rely on these paths. One outfit is split between two carriers: its wrap goes with the torso,
    // its bone with the head.
    for (const char* path : {"Body/Hand R/Mitt", "Body/Hand L/Arm", "Body/Foot R/Boot", "Outfit 0/Wrap"})
        carried.push_back({&Part(enemy, path), &torso, glm::vec3(0.0f)});
    carried.push_back({&Part(enemy, "Outfit 0/Bone"), &head, glm::vec3(0.0f)});
    // Offsets are stored in the carrier's own frame, where flight and tumbling cancel out. A mitt
    // 0.3 to the side of the torso still reads 0.3 to its side after the torso has flown off and
    // turned over, unless it was left behind.
    for (Carried& each : carried) each.offset = each.carrier->InverseTransformPoint(each.part->position());
    const glm::vec3 start = torso.position();

    enemy.GetComponent<EnemyController>()->Knockout(false);
    StepSeconds(0.5f);
    // An assert, because with a torso that never moved the offsets below would hold trivially.
    ASSERT_GT(glm::distance(torso.position(), start), 0.5f) << "the ragdoll flies";
    for (const Carried& each : carried) {
        EXPECT_LT(glm::distance(each.carrier->InverseTransformPoint(each.part->position()), each.offset),
                  0.02f)
            << each.part->gameObject().name();
    }
}

TEST_F(CharacterPosesTest, SkinChangePosesTheNewSkinAndRestsTheOld) {
    engine::Transform& character = Character();
    // The empty entry stands for the skin's root itself, which must come back to rest along with
    // its limbs.
    const std::string parts[] = {"", "/Legs", "/ArmR", "/ArmL"};
    auto skinPart = [&](int index, const std::string& part) -> engine::Transform& {
        const std::string skin = "Skin " + std::to_string(index);
        return part.empty() ? Part(character, skin) : Part(character, skin + part);
    };
    std::vector<LocalPose> oldRest;
    for (const std::string& part : parts) oldRest.push_back(PoseOf(skinPart(0, part)));
    const LocalPose newRest = PoseOf(skinPart(2, "/ArmL"));
    Step();
    StepSeconds(0.2f);
    // Entry 2 is the right arm. It must be out of its rest pose at the moment of the change, or
    // finding it at rest afterwards would say nothing.
    ASSERT_FALSE(SamePose(PoseOf(skinPart(0, "/ArmR")), oldRest[2]));

    ShowIndex(2);
    StepSeconds(0.2f);
    for (size_t i = 0; i < oldRest.size(); ++i)
        EXPECT_TRUE(SamePose(PoseOf(skinPart(0, parts[i])), oldRest[i])) << parts[i];
    // The new skin's arm was noted while the old skin was still worn, so a difference now means
    // that the poser has moved on to the new skin.
    EXPECT_FALSE(SamePose(PoseOf(skinPart(2, "/ArmL")), newRest));
}

// The companions are copies of the hero's live, posed model: they must keep the rest pose of the build.
TEST_F(CharacterPosesTest, CopyOfAPosedModelKeepsTheBuiltRestPose) {
    engine::Transform& character = Character();
    const LocalPose rest = PoseOf(Part(character, "Skin 0/ArmR"));
    Step();
    StepSeconds(0.15f);
    // The copy has to be taken in mid-stride. Only then does a copy that mistakes the live pose
    // for its rest pose end up different from `rest`.
    ASSERT_FALSE(SamePose(PoseOf(Part(character, "Skin 0/ArmR")), rest));

    engine::Transform& copy = engine::Instantiate(character.gameObject(), character.parent()).transform();
    // Lets the copy run once with its first skin still shown, so that the change of skin below is
    // one its own poser sees.
    Step();
    // Showing another skin on the copy puts its first skin back to rest.
    Part(copy, "Skin 0").gameObject().SetActive(false);
    Part(copy, "Skin 4").gameObject().SetActive(true);
    Step();
    EXPECT_TRUE(SamePose(PoseOf(Part(copy, "Skin 0/ArmR")), rest));
}

TEST_F(CharacterPosesTest, StateWithoutPoseIsLoggedAndRests) {
    engine::Transform& character = Character();
    // The controller holds just this one state, so the animator is in it without a call to Play.
    auto controller = std::make_shared<engine::AnimatorController>("Odd");
    controller->AddState({"cartwheel", 1.0f, true});
    character.GetComponent<engine::Animator>()->SetController(controller);
    // No step has run yet, so this is the built pose, and the arm must still be in it after 0.3 s
    // in the unknown state.
    const LocalPose rest = PoseOf(Part(character, "Skin 0/ArmR"));
    engine::testing::LogCapture capture;
    StepSeconds(0.3f);
    // The message has to name both the object and the state, so that a missing pose can be traced
    // from the log alone.
    EXPECT_NE(capture.Text().find("CharacterPoser on 'Character': no pose for state 'cartwheel'"),
              std::string::npos)
        << capture.Text();
    EXPECT_TRUE(SamePose(PoseOf(Part(character, "Skin 0/ArmR")), rest));
}

}  // namespace
}  // namespace game::testing
