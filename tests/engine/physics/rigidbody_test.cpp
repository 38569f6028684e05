/*
 * Drives rigid bodies through fixed steps and compares their motion with hand calculations or with
 * the place where they must end up. Most tests build a small scene of balls and boxes, call Step
 * and read the velocity and position back. Tests that loop over cases destroy their objects after
 * each one, because all the cases share one physics world. Time and layer settings are changed
 * through static calls and also carry over from case to case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

constexpr float kG = 9.81f;

using PhysicsRigidbodyTest = PhysicsTest;

// Without a body the ball is only a collider, so each caller adds the Rigidbody itself. The
// position is in world space even under a parent: the spine made at (2, 10, 0) below hips at y =
// 10 is later expected at just that place.
GameObject& Ball(const char* name, const glm::vec3& position, Transform* parent = nullptr) {
    GameObject& ball = GameObject::Create(name, parent);
    ball.transform().SetPosition(position);
    ball.AddComponent<SphereCollider>(0.25f);
    return ball;
}

TEST_F(PhysicsRigidbodyTest, GravityIntegratesWithTheFixedStepInForce) {
    struct Case {
        float timeScale;
        float fixedStep;
    };
    // The game sets the fixed step to the time scale times 0.02.
    for (const Case c : {Case{1.0f, 0.02f}, Case{0.3f, 0.006f}, Case{2.0f, 0.04f}, Case{1.0f, kStep}}) {
        SCOPED_TRACE(::testing::Message() << "step " << c.fixedStep);
        Time::SetTimeScale(c.timeScale);
        Time::SetFixedDeltaTime(c.fixedStep);
        GameObject& ball = Ball("Ball", {0, 100, 0});
        Rigidbody& body = ball.AddComponent<Rigidbody>();
        // Time is read from the engine's clock, so the test does not depend on how many fixed
        // steps one Step runs. With h = 0.02 and n = 25 the speed is 9.81 * 0.5 = 4.905 and the
        // drop 9.81 * 0.0004 * 325 = 1.275. Exact integration would give 1.226, far outside the
        // tolerance.
        const double start = engine.clock().fixedTime;
        while (engine.clock().fixedTime - start < 0.5) Step();
        // Semi-implicit Euler: after n steps of h, v = -g n h and the drop is g h^2 n (n + 1) / 2.
        const double n = std::round((engine.clock().fixedTime - start) / c.fixedStep);
        const double h = c.fixedStep;
        EXPECT_NEAR(body.velocity().y, -kG * n * h, 1e-3);
        EXPECT_NEAR(ball.transform().position().y, 100.0 - kG * h * h * n * (n + 1) / 2, 2e-3);
        DestroyImmediate(ball);
    }
}

TEST_F(PhysicsRigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float immediate;  // x velocity right after the call
        float afterStep;  // and after one fixed step
    };
    const float mass = 2.0f;
    const float push = 4.0f;
    // With mass 2 and push 4, an impulse gives 4 / 2 = 2 at once and a velocity change gives 4
    // whatever the mass. Force and acceleration show nothing until a step has applied them for
    // kStep, the first divided by the mass, the second not.
    const Case cases[] = {
        {ForceMode::Impulse, push / mass, push / mass},
        {ForceMode::VelocityChange, push, push},
        {ForceMode::Force, 0.0f, push / mass * kStep},
        {ForceMode::Acceleration, 0.0f, push * kStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& ball = Ball("Ball", {0, 0, 0});
        Rigidbody& body = ball.AddComponent<Rigidbody>();
        body.SetMass(mass);
        body.SetUseGravity(false);
        body.AddForce({push, 0, 0}, c.mode);
        EXPECT_NEAR(body.velocity().x, c.immediate, 1e-5f);
        Step();
        EXPECT_NEAR(body.velocity().x, c.afterStep, 1e-5f);
        // The step moves the body by its new velocity; using the old one would leave the last two
        // cases at 0 here.
        EXPECT_NEAR(ball.transform().position().x, c.afterStep * kStep, 1e-5f);
        Step();
        EXPECT_NEAR(body.velocity().x, c.afterStep, 1e-5f) << "forces last one step";
        DestroyImmediate(ball);
    }
}

TEST_F(PhysicsRigidbodyTest, KnockedBodyFliesFallsAndComesToRestOnTheGround) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& crate = Box("Crate", {0, 0.5f, 0}, glm::vec3(1.0f));
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    // The ground's top is at y = 0, so the unit crate rests with its centre at 0.5. Rising 1.27
    // from there puts the peak near 1.77, and the bound of 1.5 leaves room for sampling once per
    // step.
    body.AddForce({2, 5, 0}, ForceMode::Impulse);
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, crate.transform().position().y);
    }
    EXPECT_GT(highest, 1.5f) << "rose about v^2 / 2g = 1.27 above its start";
    Step(180);
    const glm::vec3 rest = crate.transform().position();
    EXPECT_NEAR(rest.y, 0.5f, 0.02f) << "lies on the ground";
    EXPECT_GT(rest.x, 1.0f) << "carried forward by the knock";
    EXPECT_LT(glm::length(body.velocity()), 0.05f);

    // Moving the transform of a resting body teleports it, and it falls again.
    crate.transform().SetPosition({0, 3, 0});
    Step(90);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate.transform().position().x, 0.0f, 0.05f);
}

// A knocked-down body lying still stops costing the step well before Bullet's own two seconds.
TEST_F(PhysicsRigidbodyTest, ABodyLyingStillSleepsWithinASecond) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& crate = Box("Crate", {0, 0.52f, 0}, glm::vec3(1.0f));
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    Step(10);
    EXPECT_FALSE(body.IsSleeping()) << "still settling";
    Step(50);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsRigidbodyTest, LayersThatStopCollidingLetARestingBodyFallThrough) {
    constexpr int kDead = 9;
    constexpr int kFloor = 10;
    struct Case {
        const char* name;
        // A plain function pointer can hold these lambdas because they capture nothing; kDead and
        // kFloor are constexpr, so they can be used inside without a capture.
        void (*change)(GameObject& crate, GameObject& ground);
    };
    const Case cases[] = {
        {"the body changes layer", [](GameObject& crate, GameObject&) { crate.SetLayer(kDead); }},
        {"the ground changes layer", [](GameObject&, GameObject& ground) { ground.SetLayer(kDead); }},
        {"the layers stop colliding",
         [](GameObject&, GameObject&) { Physics::IgnoreLayerCollision(kFloor, kFloor); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layer table is kept between cases, and the third case leaves kFloor ignoring itself,
        // so both pairs are set afresh before anything is built.
        Physics::IgnoreLayerCollision(kDead, kFloor);
        Physics::IgnoreLayerCollision(kFloor, kFloor, false);
        GameObject& ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        GameObject& crate = Box("Crate", {0, 0.5f, 0}, glm::vec3(1.0f));
        Rigidbody& body = crate.AddComponent<Rigidbody>();
        ground.SetLayer(kFloor);
        crate.SetLayer(kFloor);
        Step(180);
        ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
        ASSERT_TRUE(body.IsSleeping()) << "a sleeping body must still wake up when its support goes";
        c.change(crate, ground);
        Step(30);
        EXPECT_LT(crate.transform().position().y, -0.5f);
        DestroyImmediate(crate);
        DestroyImmediate(ground);
    }
}

TEST_F(PhysicsRigidbodyTest, KinematicFollowsItsTransformUntilSwitchedToDynamic) {
    GameObject& enemy = Ball("Enemy", {0, 5, 0});
    Rigidbody& body = enemy.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    Step(10);
    EXPECT_EQ(enemy.transform().position(), glm::vec3(0, 5, 0)) << "gravity does not move a kinematic body";
    body.AddForce({0, 100, 0}, ForceMode::Impulse);
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f)) << "nor do forces";

    // Walks on by its transform; a dynamic ball in its path is pushed aside.
    GameObject& pin = Ball("Pin", {1, 5, 0});
    Rigidbody& pinBody = pin.AddComponent<Rigidbody>();
    pinBody.SetUseGravity(false);
    // Both radii are 0.25, so contact begins near x = 0.5, about the tenth step. With the enemy
    // ending at 1, the pin's centre must be near 1.5 or beyond; 1.4 allows some overlap.
    for (int i = 1; i <= 20; ++i) {
        enemy.transform().SetPosition({0.05f * static_cast<float>(i), 5, 0});
        Step();
    }
    EXPECT_NEAR(enemy.transform().position().x, 1.0f, 1e-6f);
    EXPECT_GT(pin.transform().position().x, 1.4f);

    // Knocked down: dynamic from where it stands, at rest, then the hit's impulse.
    DestroyImmediate(pin);
    body.SetIsKinematic(false);
    // No velocity from the walk along x may carry over, or the later check that x stays at 1 would
    // fail.
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
    body.AddForce({0, 0, 3}, ForceMode::Impulse);
    EXPECT_NEAR(body.velocity().z, 3.0f, 1e-5f);
    Step(30);
    EXPECT_NEAR(enemy.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(enemy.transform().position().z, 3.0f * 30 * kStep, 1e-3f);
    EXPECT_LT(enemy.transform().position().y, 5.0f - 1.0f);
}

TEST_F(PhysicsRigidbodyTest, NestedBodiesOfARagdollEachKeepTheirOwnMotion) {
    // A bone below a bone, each with a body; the child's body is made first on purpose.
    GameObject& hips = Ball("Hips", {0, 10, 0});
    GameObject& spine = Ball("Spine", {2, 10, 0}, &hips.transform());
    // If the spine's new pose were written before that of the hips, the falling parent would drag
    // it along. Making the child's body first shows that creation order does not decide this.
    Rigidbody& spineBody = spine.AddComponent<Rigidbody>();
    Rigidbody& hipsBody = hips.AddComponent<Rigidbody>();
    spineBody.SetUseGravity(false);
    hipsBody.AddForce({0, 0, 1}, ForceMode::VelocityChange);
    Step(30);
    const float t = 30 * kStep;
    EXPECT_NEAR(hips.transform().position().z, t, 1e-3f);
    EXPECT_LT(hips.transform().position().y, 9.0f);
    EXPECT_NEAR(glm::length(spine.transform().position() - glm::vec3(2, 10, 0)), 0.0f, 1e-3f)
        << "the spine stays put even though its parent falls";
}

// Both copies start kinematic with mass 4. Only the first is switched, so the impulse of 8 gives
// it 8 / 4 = 2, while the second must stay kinematic and in place.
TEST_F(PhysicsRigidbodyTest, CopiesShareSettingsButNotMotion) {
    auto enemyTemplate = GameObject::CreateTemplate("Enemy");
    enemyTemplate->AddComponent<SphereCollider>(0.25f);
    Rigidbody& settings = enemyTemplate->AddComponent<Rigidbody>();
    settings.SetIsKinematic(true);
    settings.SetMass(4.0f);
    GameObject& first = Instantiate(*enemyTemplate, glm::vec3(0, 5, 0), glm::quat(1, 0, 0, 0));
    GameObject& second = Instantiate(*enemyTemplate, glm::vec3(5, 5, 0), glm::quat(1, 0, 0, 0));
    Rigidbody& knocked = *first.GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(knocked.mass(), 4.0f);
    knocked.SetIsKinematic(false);
    knocked.AddForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(knocked.velocity().x, 2.0f, 1e-5f);
    Step(10);
    EXPECT_LT(first.transform().position().y, 5.0f);
    EXPECT_EQ(second.transform().position(), glm::vec3(5, 5, 0));
    EXPECT_TRUE(second.GetComponent<Rigidbody>()->isKinematic());
}

}  // namespace
}  // namespace engine::testing
