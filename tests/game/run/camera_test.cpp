/*
 * Checks that a score label stays on its object's screen point and that a camera follows or turns
 * towards its target. Each test builds a small scene, sets the component's fields before the first
 * Step, and compares transforms after a known number of frames.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "common/engine_fixture.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "game/run/camera_follow.h"
#include "game/run/clamp_score.h"

namespace game {
namespace {

class CameraTest : public engine::testing::EngineTest {
protected:
    // Gives fixed updates the same step length as the kStep used in the expected values.
    CameraTest() { engine.clock().fixedDeltaTime = kStep; }

    engine::TweenSystem tweens{engine};
};

TEST_F(CameraTest, ClampScoreKeepsTheLabelOverItsObjectInsideAScaledParent) {
    engine::GameObject& eye = engine::GameObject::Create("MainCamera");
    const auto& camera = eye.AddComponent<engine::Camera>();
    // A parent that moves and doubles its children, so the screen point has to be taken into its space.
    engine::GameObject& panel = engine::GameObject::Create("Panel");
    panel.AddComponent<engine::RectTransform>().SetAnchoredPosition({30.0f, -20.0f});
    panel.transform().SetLocalScale(glm::vec3(2.0f));
    engine::GameObject& holder = engine::GameObject::Create("ScoreHolder", &panel.transform());
    const auto& rect = holder.AddComponent<engine::RectTransform>();

    engine::GameObject& head = engine::GameObject::Create("Head");
    head.transform().SetPosition({1.0f, 0.5f, 10.0f});
    head.AddComponent<ClampScore>().goScore = &holder;
    Step();
    // The expected point comes from the camera itself, so the test doesn't depend on a certain
    // screen size or projection.
    glm::vec2 expected(camera.WorldToScreenPoint(head.transform().position()));
    EXPECT_NEAR(rect.ScreenPosition().x, expected.x, 1e-2f);
    EXPECT_NEAR(rect.ScreenPosition().y, expected.y, 1e-2f);

    // A second position at another depth shows that the label keeps following and was not just
    // placed once.
    head.transform().SetPosition({-1.0f, 2.0f, 8.0f});
    Step();
    expected = glm::vec2(camera.WorldToScreenPoint(head.transform().position()));
    EXPECT_NEAR(rect.ScreenPosition().x, expected.x, 1e-2f);
    EXPECT_NEAR(rect.ScreenPosition().y, expected.y, 1e-2f);
}

TEST_F(CameraTest, FollowKeepsTheOffsetTakenAtStartWithSmoothing) {
    engine::GameObject& target = engine::GameObject::Create("Hero");
    engine::GameObject& eye = engine::GameObject::Create("Camera");
    eye.transform().SetPosition({0.0f, 5.0f, -10.0f});
    auto& follow = eye.AddComponent<CameraFollow>();
    // Set before the first Step because the offset, camera minus target, is taken at the start:
    // (0, 5, -10) here.
    follow.target = &target.transform();
    Step();
    EXPECT_EQ(follow.offset, glm::vec3(0.0f, 5.0f, -10.0f));

    target.transform().SetPosition({0.0f, 0.0f, 10.0f});
    Step();
    // The wanted z is now 0, 10 units away; one frame covers 5/60 of that, about 0.83, and ends
    // near -9.17.
    EXPECT_NEAR(eye.transform().position().z, -10.0f + 10.0f * 5.0f * kStep, 1e-4f) << "a 5/60 share a frame";
    // Each frame leaves 55/60 of the gap, so after 180 more it is far below the tolerance.
    Step(180);
    EXPECT_NEAR(glm::distance(eye.transform().position(), glm::vec3(0.0f, 5.0f, 0.0f)), 0.0f, 1e-3f);
}

TEST_F(CameraTest, LookingCameraTurnsTowardsTheTargetAndStaysPut) {
    engine::GameObject& target = engine::GameObject::Create("Boss");
    target.transform().SetPosition({10.0f, 0.0f, 0.0f});
    engine::GameObject& eye = engine::GameObject::Create("FightCamera");
    auto& follow = eye.AddComponent<CameraFollow>();
    follow.target = &target.transform();
    follow.isLook = true;
    Step(30);
    // With isLook set the position must stay exactly at the origin, although the target is 10
    // units away.
    EXPECT_EQ(eye.transform().position(), glm::vec3(0.0f));
    // The dot product of two unit vectors is 1 when they point the same way.
    EXPECT_NEAR(glm::dot(eye.transform().forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace game
