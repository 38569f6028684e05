#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// A ragdoll limb of a standing enemy: a kinematic body that its pose moves a little every step.
class PhysicsRestingKinematicTest : public PhysicsTest {
protected:
    PhysicsRestingKinematicTest() {
        limb.transform().SetPosition({0, 1, 0});
        limb.AddComponent<BoxCollider>(glm::vec3(2.0f, 0.2f, 0.2f));
        body.SetIsKinematic(true);
    }

    // The distance at which a ray along -z from z = 5 meets something, or -1.
    float RayAt(float x, float y) {
        RaycastHit hit;
        return Physics::Raycast({x, y, 5}, {0, 0, -1}, hit, 10.0f) ? hit.distance : -1.0f;
    }

    GameObject& limb = GameObject::Create("Limb");
    Rigidbody& body = limb.AddComponent<Rigidbody>();
};

TEST_F(PhysicsRestingKinematicTest, SwayingLimbRestsYetRaysFindItWhereItIs) {
    struct Case {
        const char* name;
        glm::vec3 stepMove;  // per step
        float stepTurn;      // radians about z, per step
    };
    // Moves below and above the bounds' slack, so that both keeping and refitting them are seen.
    const Case cases[] = {
        {"creep", {0.01f, 0, 0}, 0.0f}, {"slide", {0, 0.08f, 0}, 0.0f}, {"turn", {0, 0, 0}, 0.004f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        limb.transform().SetPosition({0, 1, 0});
        limb.transform().SetRotation(glm::quat(1, 0, 0, 0));
        Step();
        for (int i = 1; i <= 25; ++i) {
            const glm::vec3 position = glm::vec3(0, 1, 0) + static_cast<float>(i) * c.stepMove;
            const glm::quat rotation = glm::angleAxis(static_cast<float>(i) * c.stepTurn, glm::vec3(0, 0, 1));
            limb.transform().SetPosition(position);
            limb.transform().SetRotation(rotation);
            Step();
            ASSERT_EQ(physics.awakeBodyCount(), 0) << "step " << i;
            // Near the tip of the long box, where a turn moves it most.
            const glm::vec3 tip = position + rotation * glm::vec3(0.95f, 0, 0);
            const glm::vec3 above = position + rotation * glm::vec3(0.95f, 0.12f, 0);
            EXPECT_NEAR(RayAt(tip.x, tip.y), 4.9f, 1e-3f) << "step " << i;
            EXPECT_EQ(RayAt(above.x, above.y), -1.0f) << "step " << i;
        }
        const glm::vec3 perSecond = c.stepMove / kStep;
        EXPECT_NEAR(glm::length(body.velocity() - perSecond), 0.0f, 1e-2f) << "derived from its moves";
        EXPECT_NEAR(body.angularVelocity().z, c.stepTurn / kStep, 1e-2f);
    }
}

TEST_F(PhysicsRestingKinematicTest, RestingLimbStillEntersTriggers) {
    Box("Gate", {0, 3, 0}, {4, 0.5f, 1}, true).AddComponent<TriggerLog>(&log, "gate");
    limb.AddComponent<TriggerLog>(&log, "limb");
    for (int i = 1; i <= 20; ++i) {
        limb.transform().SetPosition({0, 1 + 0.1f * static_cast<float>(i), 0});
        Step();
    }
    EXPECT_EQ(physics.awakeBodyCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"limb<-Gate", "gate<-Limb"}));
}

TEST_F(PhysicsRestingKinematicTest, DynamicNeighbourWakesItAndKnockedDownItFalls) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Step(5);
    EXPECT_EQ(physics.awakeBodyCount(), 0) << "static colliders do not wake it";

    // A ball resting on the limb is carried up by it, which takes the limb's velocity, not only
    // penetration recovery.
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0.5f, 1.35f, 0});
    ball.AddComponent<SphereCollider>(0.25f);
    ball.AddComponent<Rigidbody>();
    Step(30);
    EXPECT_EQ(physics.awakeBodyCount(), 2);
    for (int i = 1; i <= 20; ++i) {
        limb.transform().SetPosition({0, 1 + 0.02f * static_cast<float>(i), 0});
        Step();
    }
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->velocity().y, 0.02f / kStep, 0.2f);
    EXPECT_NEAR(ball.transform().position().y, 1.75f, 0.03f);
    DestroyImmediate(ball);

    body.SetIsKinematic(false);
    body.AddForce({0, 0, 1}, ForceMode::Impulse);
    Step(40);
    EXPECT_LT(limb.transform().position().y, 0.3f) << "fell to the ground";
    EXPECT_GT(limb.transform().position().z, 0.2f);
    body.SetIsKinematic(true);
    Step();
    EXPECT_EQ(physics.awakeBodyCount(), 0) << "stood up again, it rests";
}

// The running hero: a kinematic body whose only collider is a trigger. Tumbling bodies around it neither
// wake it nor keep its trigger from seeing them.
TEST_F(PhysicsRestingKinematicTest, AHollowRunnerAmongTumblingBodiesStaysAtRestAndStillSeesThem) {
    DestroyImmediate(limb);
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& runner = GameObject::Create("Runner");
    runner.AddComponent<Rigidbody>().SetIsKinematic(true);
    runner.AddComponent<CapsuleCollider>(0.3f, 1.4f).SetIsTrigger(true);
    runner.AddComponent<TriggerLog>(&log, "runner");
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0, 1.0f, 0.3f});  // lands where the runner sets off
    ball.AddComponent<SphereCollider>(0.25f);
    ball.AddComponent<Rigidbody>();
    for (int i = 1; i <= 40; ++i) {
        runner.transform().SetPosition({0, 0.2f, 0.1f * static_cast<float>(i)});
        Step();
    }
    EXPECT_EQ(physics.awakeBodyCount(), 1) << "the ball alone";
    EXPECT_EQ(log, (std::vector<std::string>{"runner<-Ground", "runner<-Ball"}));
}

}  // namespace
}  // namespace engine::testing
