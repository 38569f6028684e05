/*
 * Checks that SetChildPos moves a list of transforms onto a shape's markers by index, and leaves
 * entries beyond the last marker alone.
 */
#include "game/lib/shape_transform.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/engine_fixture.h"

namespace game::testing {
namespace {

class ShapeTransformTest : public engine::testing::EngineTest {};

TEST_F(ShapeTransformTest, LinesUpOnlyAsManyTransformsAsThereAreMarkers) {
    engine::GameObject& shapeObject = engine::GameObject::Create("Shape");
    ShapeTransform& shape = shapeObject.AddComponent<ShapeTransform>();
    // The markers stand at x = 1, 2 and 3, so a follower's x tells which marker it was given.
    for (int i = 0; i < 3; ++i) {
        engine::Transform& marker =
            engine::GameObject::Create("Marker", &shapeObject.transform()).transform();
        marker.SetLocalPosition({static_cast<float>(i + 1), 0.0f, 0.0f});
        shape.posList.emplace_back(marker);
    }
    std::vector<engine::Transform*> followers;
    for (int i = 0; i < 5; ++i) {
        engine::Transform& follower = engine::GameObject::Create("Follower").transform();
        follower.SetLocalPosition({0.0f, 9.0f, 0.0f});
        followers.push_back(&follower);
    }
    // The empty entry still uses up its marker: index 0 goes to x = 1, index 2 to x = 3, and
    // nobody takes x = 2.
    followers.insert(followers.begin() + 1, nullptr);  // a missing entry is passed over, not dereferenced

    EXPECT_EQ(&shape.SetChildPos(followers), &shape);
    EXPECT_EQ(shape.totalPos(), 3);
    EXPECT_EQ(followers[0]->localPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(followers[2]->localPosition(), glm::vec3(3.0f, 0.0f, 0.0f));
    // From index 3 on there is no marker left, so these followers keep their starting height of 9.
    for (size_t i = 3; i < followers.size(); ++i)
        EXPECT_EQ(followers[i]->localPosition(), glm::vec3(0.0f, 9.0f, 0.0f));
}

}  // namespace
}  // namespace game::testing
