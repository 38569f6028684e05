/*
 * Checks the transform helpers on live objects: angles, single-coordinate writes, layers, child
 * lists and the return of children to an object pool. Each test builds its own small hierarchy
 * under the engine fixture, calls the helpers, and compares the result with what the transforms or
 * the pool then report. The pool test also steps one frame after adding the pool component, before
 * it registers a template.
 */
#include "game/lib/transform_extend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/engine_fixture.h"
#include "engine/core/transform.h"
#include "game/lib/object_pool.h"

namespace game::testing {
namespace {

class TransformExtendTest : public engine::testing::EngineTest {};

TEST_F(TransformExtendTest, LocalRotationReadsANegativeTiltButTheTwoDimensionalAngleDoesNot) {
    engine::Transform& tilted = engine::GameObject::Create("Tilted").transform();
    TransformExtend::SetLocalRotation(tilted, {0.0f, 0.0f, -30.0f});

    EXPECT_NEAR(TransformExtend::GetLocalRotation(tilted).z, -30.0f, 1e-3f);
    // The same tilt reads as -30 through GetLocalRotation but as -30 + 360 = 330 through the
    // two-dimensional and the world getters, so values from the two kinds can't be compared
    // directly.
    EXPECT_NEAR(TransformExtend::GetLocalRotation2D(tilted), 330.0f, 1e-3f);
    EXPECT_NEAR(TransformExtend::GetRotation(tilted).z, 330.0f, 1e-3f);

    // A two-dimensional turn keeps the other two angles.
    TransformExtend::SetLocalRotation(tilted, {10.0f, 20.0f, 0.0f});
    TransformExtend::SetLocalRotation2D(tilted, 45.0f);
    const glm::vec3 angles = TransformExtend::GetLocalRotation(tilted);
    EXPECT_NEAR(angles.x, 10.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 20.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 45.0f, 1e-3f);
}

TEST_F(TransformExtendTest, OneCoordinateChangesKeepTheOtherTwoInTheirOwnSpace) {
    engine::Transform& parent = engine::GameObject::Create("Parent").transform();
    parent.SetPosition({10.0f, 0.0f, 0.0f});
    engine::Transform& child = engine::GameObject::Create("Child", &parent).transform();
    TransformExtend::SetLocalPosition(child, 1.0f, 2.0f, 3.0f);

    // SetX writes the world coordinate: with the parent at x = 10, world 4 becomes local 4 - 10 =
    // -6.
    TransformExtend::SetX(child, 4.0f);
    EXPECT_EQ(child.position(), glm::vec3(4.0f, 2.0f, 3.0f));
    EXPECT_EQ(child.localPosition(), glm::vec3(-6.0f, 2.0f, 3.0f));

    TransformExtend::AddLocalZ(child, 1.5f);
    TransformExtend::SetScale(child, 2.0f);
    TransformExtend::SetScaleY(child, 3.0f);
    EXPECT_EQ(child.localPosition(), glm::vec3(-6.0f, 2.0f, 4.5f));
    EXPECT_EQ(child.localScale(), glm::vec3(2.0f, 3.0f, 2.0f));
}

TEST_F(TransformExtendTest, LayerReachesEveryDescendantAndChildrenListInOrder) {
    engine::Transform& root = engine::GameObject::Create("Root").transform();
    engine::Transform& a = engine::GameObject::Create("A", &root).transform();
    engine::Transform& b = engine::GameObject::Create("B", &root).transform();
    engine::Transform& grandchild = engine::GameObject::Create("A1", &a).transform();

    TransformExtend::SetLayer(root, 5);
    for (const engine::Transform* each : {&root, &a, &b, &grandchild})
        EXPECT_EQ(each->gameObject().layer(), 5);
    // The grandchild got the layer but is absent here, because the list holds direct children.
    EXPECT_EQ(TransformExtend::GetChilds(root), (std::vector<engine::Transform*>{&a, &b}));
}

TEST_F(TransformExtendTest, ClearingChildrenHandsThemAllToThePoolLastFirst) {
    engine::GameObject::Create("PoolHost").AddComponent<ObjectPool>();
    Step();
    std::unique_ptr<engine::GameObject> coin = engine::GameObject::CreateTemplate("Coin");
    ObjectPool::CreatePool(*coin, 0);
    for (const bool byTransform : {false, true}) {
        SCOPED_TRACE(byTransform ? "RecycleChild" : "ClearChild");
        engine::Transform& track = engine::GameObject::Create("Track").transform();
        std::vector<engine::GameObject*> spawned;
        for (int i = 0; i < 3; ++i) spawned.push_back(&ObjectPool::Spawn(*coin, &track));

        EXPECT_EQ(&(byTransform ? TransformExtend::RecycleChild(track) : TransformExtend::ClearChild(track)),
                  &track);
        EXPECT_EQ(track.childCount(), 0u);
        EXPECT_EQ(ObjectPool::CountSpawned(*coin), 0);
        // Reuse exposes the clearing order: the next object handed out must be the third child,
        // not the first.
        EXPECT_EQ(&ObjectPool::Spawn(*coin), spawned.back());
        // The object spawned for that check is still out, and the second pass expects CountSpawned
        // to reach 0 again.
        ObjectPool::RecycleAll(*coin);
    }
}

}  // namespace
}  // namespace game::testing
