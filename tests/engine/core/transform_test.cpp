/*
 * Pins down the conventions of Transform: the axes, Euler angles in degrees, world poses through
 * parents, reparenting, sibling order and LookAt. Each test builds a small hierarchy, changes it
 * through setters and reads the results straight back without running a frame, so changes must
 * take effect at once. Vectors are compared through ExpectNear because rotations bring rounding.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "common/engine_fixture.h"

namespace engine::testing {
namespace {

// Compares each component with a tolerance of 1e-4 and prints both vectors on failure, so the
// message shows which axis is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

using TransformTest = EngineTest;

TEST_F(TransformTest, EulerAnglesRoundTripInDegreesFrom0To360) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {350, 10, 200}, {0, 270, 0}, {-10, -20, -30}};
    GameObject& object = GameObject::Create("Spinner");
    for (const glm::vec3& degrees : cases) {
        object.transform().SetLocalEulerAngles(degrees);
        const glm::vec3 read = object.transform().localEulerAngles();
        // The angles read need not be the ones written, since several triples describe the same
        // rotation. What must hold is that writing back what was read gives the same reading
        // again.
        object.transform().SetLocalEulerAngles(read);
        ExpectNear(object.transform().localEulerAngles(), read);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(read[axis], 0.0f);
            EXPECT_LT(read[axis], 360.0f);
        }
    }
    object.transform().SetLocalEulerAngles({-10, -20, -30});
    // Negative angles come back with 360 added, so -10 reads as 350.
    ExpectNear(object.transform().localEulerAngles(), {350, 340, 330});
}

// Unrotated, forward is +z, right is +x and up is +y. A yaw of 90 takes forward to where right
// was, and right to -z.
TEST_F(TransformTest, YawTurnsForwardTowardsRight) {
    GameObject& object = GameObject::Create("Turner");
    object.transform().SetEulerAngles({0, 90, 0});
    ExpectNear(object.transform().forward(), {1, 0, 0});
    ExpectNear(object.transform().right(), {0, 0, -1});
    ExpectNear(object.transform().up(), {0, 1, 0});
}

TEST_F(TransformTest, WorldPoseThroughParentAndReparenting) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("Child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved
    // by the parent's position to (12, 0, 0).
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is turned but neither scaled nor moved, so its length stays 1 despite the
    // parent's scale of 2.
    ExpectNear(parent.transform().TransformDirection({0, 0, 1}), {1, 0, 0});

    // With true the world pose is kept: the local values take over what the parent contributed.
    child.transform().SetParent(nullptr, true);
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    ExpectNear(child.transform().eulerAngles(), {0, 90, 0});

    // With false the local values are kept and the world pose changes. The child had no parent, so
    // its local position is still (12, 0, 0).
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().localPosition(), {12, 0, 0});
    ExpectNear(child.transform().localScale(), {2, 2, 2});
}

// World rotation and scale are cached with the matrix: a read must never keep a value from before a change
// of an ancestor.
TEST_F(TransformTest, CachedWorldRotationAndScaleFollowAnAncestorsLaterChange) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    GameObject& grandchild = GameObject::Create("Grandchild", &child.transform());
    grandchild.transform().SetLocalPosition({0, 0, 1});
    // These reads fill the caches; without them the later checks could not catch a stale value.
    ExpectNear(grandchild.transform().forward(), {0, 0, 1});
    ExpectNear(grandchild.transform().lossyScale(), {1, 1, 1});

    // The two changes are made at different depths above the grandchild, and neither touches the
    // grandchild itself.
    parent.transform().SetEulerAngles({0, 90, 0});
    child.transform().SetLocalScale({1, 3, 1});
    ExpectNear(grandchild.transform().forward(), {1, 0, 0});
    ExpectNear(grandchild.transform().lossyScale(), {1, 3, 1});
    ExpectNear(grandchild.transform().position(), {1, 0, 0});

    GameObject& other = GameObject::Create("Other");
    other.transform().SetEulerAngles({0, 180, 0});
    other.transform().SetLocalScale({2, 2, 2});
    // Changing the parent must refresh the caches as well. The yaw of 180 turns forward to -z, and
    // the scales multiply: 2 times (1, 3, 1) is (2, 6, 2).
    child.transform().SetParent(&other.transform(), false);
    ExpectNear(grandchild.transform().forward(), {0, 0, -1});
    ExpectNear(grandchild.transform().lossyScale(), {2, 6, 2});
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& a = GameObject::Create("A", &parent.transform());
    GameObject& b = GameObject::Create("B", &parent.transform());
    GameObject& c = GameObject::Create("C", &parent.transform());
    // The order goes from A, B, C to C, A, B, and then to C, B, A once A is moved last.
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(parent.transform().GetChild(0), &c.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1u);
    a.transform().SetAsLastSibling();
    EXPECT_EQ(parent.transform().GetChild(1), &b.transform());
    EXPECT_EQ(parent.transform().GetChild(2), &a.transform());
    // An index past the last child gives null.
    EXPECT_EQ(parent.transform().GetChild(3), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentSwitchesTheObjectOff) {
    struct Watch : Component {
        int disables = 0;
        void OnDisable() override { ++disables; }
    };
    GameObject& off = GameObject::Create("Off");
    off.SetActive(false);
    GameObject& object = GameObject::Create("Mover");
    auto& watch = object.AddComponent<Watch>();
    object.transform().SetParent(&off.transform());
    // OnDisable comes from within SetParent, once, with no frame run in between.
    EXPECT_EQ(watch.disables, 1);
    EXPECT_FALSE(object.activeInHierarchy());
    object.transform().SetParent(&object.transform());
    EXPECT_EQ(object.transform().parent(), &off.transform()) << "refused: an object cannot parent itself";
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    GameObject& object = GameObject::Create("Looker");
    object.transform().SetPosition({1, 0, 1});
    // The argument is a point in the world, not a direction: from (1, 0, 1) to (1, 0, 5) is
    // straight along +z.
    object.transform().LookAt({1, 0, 5});
    ExpectNear(object.transform().forward(), {0, 0, 1});
    object.transform().LookAt({-3, 0, 1});
    ExpectNear(object.transform().forward(), {-1, 0, 0});
}

}  // namespace
}  // namespace engine::testing
