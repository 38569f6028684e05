/*
 * Runs tweens on a transform's position, rotation and scale and checks where they stand partway
 * and at the end. Step advances 60 frames to the second, so a 0.5 second tween gets 31 steps, one
 * more than its 30, and has ended by then. The parameterised suites share one test body each,
 * which reads its case through GetParam.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "common/param_names.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

using TweenTransformTest = TweenTest;

TEST_F(TweenTransformTest, MovesReachTheirTargetInWorldOrLocalSpace) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    transform.SetParent(&parent.transform(), false);
    transform.SetLocalPosition({0, 1, 0});

    // The parent sits at x 10 with scale 2, so world (12, 4, 0) is local ((12 - 10) / 2, 4 / 2, 0)
    // = (1, 2, 0).
    Tweens::Move(transform, {12, 4, 0}, 0.5f);
    Step(31);
    EXPECT_TRUE(Near(transform.position(), {12, 4, 0}));
    EXPECT_TRUE(Near(transform.localPosition(), {1, 2, 0}));

    // One local axis moves; the others stay free for other tweens or code to drive.
    Tweens::LocalMoveX(transform, 5.0f, 0.5f);
    Tweens::LocalMoveZ(transform, -1.0f, 0.25f);
    Step(10);
    // Writes y by hand while both tweens run and puts x and z back as read. The 9 survives only if
    // neither tween writes the whole vector.
    transform.SetLocalPosition({transform.localPosition().x, 9.0f, transform.localPosition().z});
    Step(21);
    EXPECT_EQ(transform.localPosition(), glm::vec3(5.0f, 9.0f, -1.0f));

    Tweens::Scale(transform, 3.0f, 0.5f);
    Step(31);
    EXPECT_EQ(transform.localScale(), glm::vec3(3.0f));
}

TEST_F(TweenTransformTest, LocalJumpHopsAndLandsExactlyOnTheEnd) {
    Tweens::LocalJump(transform, {4, 1, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    float highest = 0.0f;
    for (int frame = 1; frame <= 30; ++frame) {
        Step();
        highest = std::max(highest, transform.localPosition().y);
    }
    // Halfway is the landing between the two hops: back on the straight line from start to end.
    EXPECT_TRUE(Near(transform.localPosition(), {2, 0.5f, 0}, 1e-3f));
    // A quarter of the way, about the top of the first hop, the straight line has risen 0.25, so a
    // hop of height 2 peaks near 2.25.
    EXPECT_GT(highest, 2.2f);
    EXPECT_LT(highest, 2.4f);
    Step(31);
    EXPECT_EQ(transform.localPosition(), glm::vec3(4, 1, 0));
}

// Yaw 0 faces +z and yaw 90 faces +x. Comparing directions makes 270 and -90 count as the same
// facing.
glm::vec3 ForwardAtYaw(float degrees) {
    const float radians = glm::radians(degrees);
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

using engine::testing::PrintTo;

struct RotateCase {
    const char* name;
    RotateMode mode;
    float endYaw;
    int frames;  // of a 60-frame turn
    float yawThen;
};

class TweenRotateTest : public TweenTransformTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(TweenRotateTest, FastTakesTheShortWayAndBeyond360FollowsTheAngles) {
    const RotateCase c = GetParam();
    Tweens::Rotate(transform, {0, c.endYaw, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
    Step(c.frames);
    EXPECT_TRUE(Near(transform.forward(), ForwardAtYaw(c.yawThen), 1e-3f));
    Step(61 - c.frames);
    EXPECT_TRUE(Near(transform.forward(), ForwardAtYaw(c.endYaw), 1e-4f));
}

// With a linear ease, 30 of 60 frames give half the turn: -90 / 2 = -45 the short way, 270 / 2 =
// 135 the long way. The 720 cases look after 15 frames, where two turns stand at 180; at 30 they
// would be at 360, which looks like no turn at all.
INSTANTIATE_TEST_SUITE_P(
    Modes, TweenRotateTest,
    ::testing::Values(RotateCase{"FastTo270GoesBack", RotateMode::Fast, 270.0f, 30, -45.0f},
                      RotateCase{"Beyond360To270GoesRound", RotateMode::FastBeyond360, 270.0f, 30, 135.0f},
                      RotateCase{"FastTo720StaysPut", RotateMode::Fast, 720.0f, 15, 0.0f},
                      RotateCase{"Beyond360To720TurnsTwice", RotateMode::FastBeyond360, 720.0f, 15, 180.0f}),
    kCaseName);

TEST_F(TweenTransformTest, LocalRotateAndLookAt) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetEulerAngles({0, 90, 0});
    transform.SetParent(&parent.transform(), false);
    Tweens::LocalRotate(transform, {0, 90, 0}, 0.5f);
    Step(31);
    // Parent yaw 90 plus local yaw 90 gives world yaw 180.
    EXPECT_TRUE(Near(transform.forward(), ForwardAtYaw(180.0f)));

    transform.SetPosition({1, 0, 1});
    Tweens::LookAt(transform, {11, 0, 11}, 0.5f);
    Step(31);
    // From (1, 0, 1) to (11, 0, 11) the direction is (10, 0, 10), which is yaw 45 in world space,
    // whatever the parent's turn.
    EXPECT_TRUE(Near(transform.forward(), ForwardAtYaw(45.0f)));
}

struct JuiceCase {
    const char* name;
    std::function<Tween(Transform&)> start;
};

class TweenJuiceTest : public TweenTransformTest, public ::testing::WithParamInterface<JuiceCase> {};

TEST_P(TweenJuiceTest, MovesAwayThenComesBackExactlyToRest) {
    // A pose away from the defaults, so a tween that came back to zero or one instead of the pose
    // it found would fail.
    transform.SetLocalPosition({1, 2, 3});
    transform.SetLocalEulerAngles({0, 30, 0});
    transform.SetLocalScale({1, 2, 1});
    const glm::vec3 position = transform.localPosition();
    const glm::quat rotation = transform.localRotation();
    const glm::vec3 scale = transform.localScale();
    const auto atRest = [&] {
        // A quaternion and its negative are the same rotation, hence the absolute dot product.
        // Position and scale must match exactly.
        return transform.localPosition() == position && transform.localScale() == scale &&
               std::abs(glm::dot(transform.localRotation(), rotation)) > 1.0f - 1e-6f;
    };

    const Tween tween = GetParam().start(transform);
    Step(10);
    EXPECT_FALSE(atRest());
    Step(21);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(atRest());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenJuiceTest,
    ::testing::Values(
        JuiceCase{"PunchPosition",
                  [](Transform& target) {
                      return Tweens::PunchPosition(target, {0, 1, 0}, 0.5f);
                  }},
        JuiceCase{
            "PunchScale",
            [](Transform& target) { return Tweens::PunchScale(target, glm::vec3(0.3f), 0.5f, 5, 0.5f); }},
        JuiceCase{"ShakePosition",
                  [](Transform& target) { return Tweens::ShakePosition(target, 0.5f, glm::vec3(1.0f)); }},
        JuiceCase{"ShakeRotation",
                  [](Transform& target) {
                      return Tweens::ShakeRotation(target, 0.5f, {0, 0, 20}, 10, false);
                  }},
        JuiceCase{"ShakeScale",
                  [](Transform& target) { return Tweens::ShakeScale(target, 0.5f, glm::vec3(0.2f)); }}),
    kCaseName);

}  // namespace
}  // namespace engine::testing
