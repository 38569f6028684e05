/*
 * Runs a needle meter on a tween system and a physics world and checks where the needle points and
 * which section a reading reports. The fixture builds a pivot, a needle and one tagged section;
 * the tests step frames, then read the pivot's angle or ask for the section. With a single section
 * in place, the moment of the reading decides whether one is met.
 */
#include "game/combat/zandor_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace game::testing {
namespace {

constexpr int kBoardLayer = 8;

// A meter whose needle (2 long) sweeps in one second; one section stands straight above the pivot.
class ZandorControllerTest : public engine::testing::EngineTest {
protected:
    ZandorControllerTest() {
        engine::GameObject& meter = engine::GameObject::Create("Meter");
        engine::GameObject& pivot = engine::GameObject::Create("Pivot");
        pivot.transform().SetParent(&meter.transform());
        engine::GameObject& needle = engine::GameObject::Create("Needle");
        needle.transform().SetParent(&pivot.transform());
        needle.transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
        engine::GameObject& section = engine::GameObject::Create("Section");
        section.SetTag("Orange");
        section.SetLayer(kBoardLayer);
        // The box spans y 3.25 to 3.75, beyond the needle at y 2, so a reading has to look outward
        // along the needle to meet it.
        section.transform().SetPosition({0.0f, 3.5f, 0.0f});
        section.AddComponent<engine::BoxCollider>(glm::vec3(1.0f, 0.5f, 0.5f));

        meter_ = &meter.AddComponent<ZandorController>();
        meter_->pointerHolder = &pivot.transform();
        meter_->pointer = &needle.transform();
        meter_->moveDuration = 1.0f;
        // The field takes a bit mask, not a layer index: layer 8 becomes 1 << 8 = 256.
        meter_->zandorBoardLayer = 1u << kBoardLayer;
    }

    // The pivot's angle about z in (-180, 180].
    float Angle() const {
        // The remainder keeps its sign and stays within one turn, so a single correction is
        // enough: 271 becomes -89 and -180 becomes 180.
        const float z = std::fmod(meter_->pointerHolder->localEulerAngles().z, 360.0f);
        return z > 180.0f ? z - 360.0f : (z <= -180.0f ? z + 360.0f : z);
    }

    engine::TweenSystem tweens{engine};
    engine::PhysicsWorld physics{engine};
    ZandorController* meter_ = nullptr;
};

TEST_F(ZandorControllerTest, TheNeedleSweepsFromLeftToRightAndBackThroughStraightUp) {
    const struct {
        int frames;
        float angle;
    } checkpoints[] = {{1, 89.0f}, {30, 0.0f}, {30, -89.0f}, {30, 0.0f}, {30, 89.0f}, {60, -89.0f}};
    // Frame counts add up from one checkpoint to the next. A sweep of about 178 degrees in 60
    // frames averages 3 degrees a frame, so the tolerance of 4 allows for about one frame.
    for (const auto& checkpoint : checkpoints) {
        Step(checkpoint.frames);
        EXPECT_NEAR(Angle(), checkpoint.angle, 4.0f) << "after " << checkpoint.frames << " more frames";
    }
}

TEST_F(ZandorControllerTest, AReadingOverASectionNamesItAndLeavesTheNeedleStill) {
    // Frame 31 is the sweep test's second checkpoint, with the needle almost straight up.
    Step(31);
    EXPECT_EQ(meter_->getPlayerTapColorSection(), ColorSection::Orange);
    const float stoppedAt = Angle();
    Step(30);
    EXPECT_FLOAT_EQ(Angle(), stoppedAt);
}

TEST_F(ZandorControllerTest, AReadingThatMeetsNoSectionIsGreenAndSaysSo) {
    Step(2);
    engine::testing::LogCapture capture;
    // Green is also the answer when nothing is met, so the log line is what tells a miss from a
    // real green section.
    EXPECT_EQ(meter_->getPlayerTapColorSection(), ColorSection::Green);
    EXPECT_NE(capture.Text().find("hit no section"), std::string::npos);
}

TEST_F(ZandorControllerTest, AppearRestartsFromTheLeftEndWithOneChainOfSweeps) {
    Step(20);
    // Twice without a stop in between: each restart ends the running chain first.
    meter_->Appear();
    meter_->Appear();
    EXPECT_NEAR(Angle(), 89.0f, 0.01f);
    Step(15);
    EXPECT_LT(Angle(), 89.0f);
    EXPECT_GT(Angle(), 0.0f);
    // The count of tweens ended shows that the second Appear left no chain of the first running.
    EXPECT_EQ(engine::Tweens::KillAll(*meter_->pointerHolder), 1);
}

}  // namespace
}  // namespace game::testing
