/*
 * Plays the meter scene through simulated pointer input, checking that one tap freezes the needle
 * and shows the section's name and that the next tap starts the sweep again.
 */
#include "content/meter_scene.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "common/engine_fixture.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/text_label_3d.h"
#include "engine/tween/tween_system.h"

namespace content {
namespace {

class MeterSceneTest : public engine::testing::EngineTest {
protected:
    MeterSceneTest() {
        RegisterMeterScene(engine);
        engine.LoadScene(kMeterSceneIndex);
    }

    // Press and release get a frame each, so a tap moves the scene on by two frames.
    void Tap() {
        const glm::vec2 point{270.0f, 480.0f};
        engine::Input::Feed().PointerDown(point);
        Step();
        engine::Input::Feed().PointerUp(point);
        Step();
    }

    std::string Reading() const {
        return engine::GameObject::Find("Reading")->GetComponent<engine::TextLabel3D>()->text();
    }

    // Members are built before the constructor body runs, so both systems exist by the time the
    // scene is loaded.
    engine::TweenSystem tweens{engine};
    engine::PhysicsWorld physics{engine};
};

TEST_F(MeterSceneTest, ATapReadsTheSectionUnderTheNeedleAndTheNextSetsItSweepingAgain) {
    // Halfway through the first sweep the needle stands straight up, over the middle section.
    Step(35);
    Tap();
    EXPECT_EQ(Reading(), "Yellow");
    const engine::Transform& pivot = engine::GameObject::Find("Pivot")->transform();
    // Taken after the tap's frames, so the ten that follow must leave the angle alone.
    const float stopped = pivot.localEulerAngles().z;
    Step(10);
    EXPECT_FLOAT_EQ(pivot.localEulerAngles().z, stopped);
    Tap();
    EXPECT_EQ(Reading(), "Tap to read");
    Step(10);
    EXPECT_NE(pivot.localEulerAngles().z, stopped);
}

}  // namespace
}  // namespace content
