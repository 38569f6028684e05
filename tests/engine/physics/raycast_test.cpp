/*
 * Casts rays into a small physics scene and checks which collider is hit, where, and through which
 * object it is reported. The fixture lays a wall, an enemy trigger and a ball along +z, so
 * expected distances follow from their front faces. Further tests cover malformed rays, colliders
 * that move or change between casts, bodies made of several colliders, and scaled shapes. Physics
 * is a static front that needs a PhysicsWorld; the last test casts before one exists and again
 * after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

constexpr int kEnemyLayer = 8;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A lane along +z: a solid wall at z 4..5, an enemy trigger at 7..8 on its own layer, a sphere at z 12.
class PhysicsRaycastTest : public PhysicsTest {
protected:
    // The boxes reach 1 to either side of the axis, as does the ball, so a ray at x = 1.5 misses
    // everything. The ball's surface spans z 11 to 13.
    PhysicsRaycastTest() {
        Box("Wall", {0, 0, 4.5f}, {2, 2, 1}).SetTag("Wall");
        GameObject& enemy = Box("Enemy", {0, 0, 7.5f}, {2, 2, 1}, true);
        enemy.SetTag("Enemy");
        enemy.SetLayer(kEnemyLayer);
        GameObject& ball = GameObject::Create("Ball");
        ball.transform().SetPosition({0, 0, 12});
        ball.AddComponent<SphereCollider>(1.0f);
    }
};

TEST_F(PhysicsRaycastTest, FindsTheNearestColliderOnTheMaskedLayers) {
    struct Case {
        const char* name;
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const uint32_t enemies = 1u << kEnemyLayer;
    const auto Global = QueryTriggerInteraction::UseGlobal;
    // Distances run from the origin to the first surface met: from z 6 the enemy's face at 7 gives
    // 1, and with triggers ignored the ball's at 11 gives 5. A direction of length 3 still reports
    // 4, because distance is in world units and not in multiples of the direction.
    const Case cases[] = {
        {"nearest of three", {0, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, Global, "Wall", 4},
        {"direction need not be unit",
         {0, 0, 0},
         {0, 0, 3},
         100,
         Physics::kDefaultRaycastLayers,
         Global,
         "Wall",
         4},
        {"too short to reach",
         {0, 0, 0},
         {0, 0, 1},
         3.9f,
         Physics::kDefaultRaycastLayers,
         Global,
         nullptr,
         0},
        {"passes beside", {1.5f, 0, 0}, {0, 0, 1}, 100, Physics::kDefaultRaycastLayers, Global, nullptr, 0},
        {"mask skips the wall", {0, 0, 0}, {0, 0, 1}, 100, enemies, Global, "Enemy", 7},
        {"mask without the enemy layer", {0, 0, 0}, {0, 0, 1}, 100, ~enemies, Global, "Wall", 4},
        {"triggers hit by default",
         {0, 0, 6},
         {0, 0, 1},
         100,
         Physics::kDefaultRaycastLayers,
         Global,
         "Enemy",
         1},
        {"triggers ignored on request",
         {0, 0, 6},
         {0, 0, 1},
         100,
         Physics::kDefaultRaycastLayers,
         QueryTriggerInteraction::Ignore,
         "Ball",
         5},
        {"unlimited length",
         {0, 0, 9},
         {0, 0, 1},
         Physics::kInfinity,
         Physics::kDefaultRaycastLayers,
         Global,
         "Ball",
         2},
        {"starting inside a collider skips it",
         {0, 0, 4.5f},
         {0, 0, 1},
         100,
         Physics::kDefaultRaycastLayers,
         Global,
         "Enemy",
         2.5f},
        {"backwards", {0, 0, 20}, {0, 0, -1}, 100, Physics::kDefaultRaycastLayers, Global, "Ball", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        // The overload without a hit result must agree with the full one in every case.
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers), found);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found);
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        ASSERT_TRUE(found);
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        const glm::vec3 unit = glm::normalize(c.direction);
        EXPECT_NEAR(glm::length(hit.point - (c.origin + unit * c.distance)), 0.0f, 1e-3f);
        // A dot product of 1 demands a normal exactly opposite to the ray, which holds because
        // each case strikes its surface head-on.
        EXPECT_NEAR(glm::dot(hit.normal, -unit), 1.0f, 1e-3f) << "faces the ray";
    }
}

TEST_F(PhysicsRaycastTest, ReportsTheColliderObjectAndItsTag) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 6}, {0, 0, 1}, hit, 5.0f));
    EXPECT_TRUE(hit.gameObject()->CompareTag("Enemy"));
    // With no Rigidbody involved, the hit's transform is that of the collider's own object; a body
    // built from children reports its root instead.
    EXPECT_EQ(hit.transform(), &hit.gameObject()->transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(PhysicsRaycastTest, BadInputReturnsNoHitAndNoNaN) {
    struct Case {
        const char* name;
        glm::vec3 origin;
        glm::vec3 direction;
        float maxDistance;
    };
    const Case cases[] = {
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 10},
        {"NaN direction", {0, 0, 0}, {kNaN, 0, 1}, 10},
        {"infinite direction", {0, 0, 0}, {0, 0, Physics::kInfinity}, 10},
        {"NaN origin", {kNaN, 0, 0}, {0, 0, 1}, 10},
        {"negative distance", {0, 0, 0}, {0, 0, 1}, -1},
        {"NaN distance", {0, 0, 0}, {0, 0, 1}, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        hit.distance = 123.0f;  // whatever was there before is cleared
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance));
        EXPECT_EQ(hit.collider, nullptr);
        // A failed cast resets the result instead of leaving the old value, so a caller who reuses
        // a hit does not read stale data.
        EXPECT_EQ(hit.distance, 0.0f);
        EXPECT_FALSE(std::isnan(hit.point.x) || std::isnan(hit.normal.x));
    }
}

// Two kinds of change are told apart here: a moved or scaled transform reaches the physics world
// at the next fixed step, while a new collider size or layer takes effect immediately.
TEST_F(PhysicsRaycastTest, FollowsMovedScaledAndRelayeredColliders) {
    GameObject& wall = *GameObject::Find("Wall");
    wall.transform().SetPosition({0, 0, 2.5f});
    wall.transform().SetLocalScale({1, 1, 3});  // now z 1..4
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "until the next fixed step the wall is where it was";
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
    // The local depth of 0.5 is still scaled by 3, giving 1.5 around the centre at z 2.5.
    wall.GetComponent<BoxCollider>()->SetSize({2, 2, 0.5f});  // a new shape counts at once: z 1.75..3.25
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);

    // A layer change counts at once: killed enemies leave the enemy layer in the same frame.
    GameObject::Find("Enemy")->SetLayer(0);
    // The enemy box has not moved and triggers are hit by default, so the miss comes from the
    // layer change alone.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << kEnemyLayer));
}

// The Rigidbody sits on the parent and the boxes on two children, so a hit must name the child
// that was struck while transform() and rigidbody() lead to the parent.
TEST_F(PhysicsRaycastTest, HitsTheRightColliderOfABodyBuiltFromChildren) {
    GameObject& enemy = GameObject::Create("Brute");
    // Ten units aside, clear of the wall, enemy and ball. The arms end up at x 9 and 11.
    enemy.transform().SetPosition({10, 0, 0});
    enemy.AddComponent<Rigidbody>().SetIsKinematic(true);
    for (const auto& [name, x] : {std::pair{"LeftArm", -1.0f}, std::pair{"RightArm", 1.0f}}) {
        GameObject& arm = GameObject::Create(name, &enemy.transform());
        arm.transform().SetLocalPosition({x, 0, 0});
        arm.AddComponent<BoxCollider>(glm::vec3(0.5f));
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({11, 0, -5}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.gameObject()->name(), "RightArm");
    // The arm is 0.5 deep, so its near face is at z -0.25, 4.75 from the start at -5.
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    EXPECT_EQ(hit.transform(), &enemy.transform()) << "the body's root, where the enemy's logic sits";
    EXPECT_EQ(hit.rigidbody(), enemy.GetComponent<Rigidbody>());

    // Removing one child keeps the other's identity straight.
    DestroyImmediate(*GameObject::Find("LeftArm"));
    ASSERT_TRUE(Physics::Raycast({11, 0, -5}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.gameObject()->name(), "RightArm");
    // The ray through the removed arm's place finds nothing, with no step needed after
    // DestroyImmediate.
    EXPECT_FALSE(Physics::Raycast({9, 0, -5}, {0, 0, 1}, 10));
}

TEST_F(PhysicsRaycastTest, RaysSeeColliderShapesAtTheirScaledSizes) {
    struct Case {
        const char* name;
        void (*add)(GameObject&);
        glm::vec3 scale;
        glm::vec3 origin;
        float distance;
    };
    // Expected distances are 10 minus the scaled extent towards the ray. The sphere's radius is
    // 0.5 x 3 = 1.5, giving 8.5. The capsule's height of 2 includes its caps and doubles to 4, so
    // half of it gives 8; its radius doubles to 1, giving 9. The box's centre moves to z 2 and its
    // half depth becomes 1, so the near face is at 1 and the distance 11.
    const Case cases[] = {
        {"sphere takes the largest axis",
         [](GameObject& o) { o.AddComponent<SphereCollider>(0.5f); },
         {1, 3, 1},
         {0, 0, -10},
         8.5f},
        {"capsule height scales with y",
         [](GameObject& o) { o.AddComponent<CapsuleCollider>(0.5f, 2.0f); },
         {1, 2, 1},
         {0, -10, 0},
         8.0f},
        {"capsule radius scales with x and z",
         [](GameObject& o) { o.AddComponent<CapsuleCollider>(0.5f, 2.0f); },
         {1, 1, 2},
         {0, 0, -10},
         9.0f},
        {"box centre scales too",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>().SetCenter({0, 0, 1});
         },
         {2, 2, 2},
         {0, 0, -10},
         11.0f},
    };
    // High above the lane, so the fixture's own colliders cannot be hit.
    const glm::vec3 place(0, 100, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = GameObject::Create("Shape");
        object.transform().SetPosition(place);
        object.transform().SetLocalScale(c.scale);
        c.add(object);
        const glm::vec3 origin = place + c.origin;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, -c.origin, hit, 100));
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        // Removed at once, since the next shape is placed at the same spot and would otherwise
        // share it with this one.
        DestroyImmediate(object);
        EXPECT_FALSE(Physics::Raycast(origin, -c.origin, 100)) << "a destroyed collider leaves the world";
    }
}

TEST(PhysicsRaycastWithoutWorld, LogsAndFindsNothing) {
    Engine engine;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    GameObject::Create("Orphan").AddComponent<BoxCollider>();  // logs, does nothing
    // The box was enabled before this world existed. The world gathers it on construction, so the
    // ray finds it without a step.
    PhysicsWorld physics(engine);
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit))
        << "a world made later takes in enabled colliders";
}

}  // namespace
}  // namespace engine::testing
