/*
 * Checks the mapping between world and screen in both directions, and the choice of the main
 * camera. Expected pixels come from the fixture's fixed view size. The ray test instead projects
 * points with WorldToScreenPoint and feeds the result back through the inverse calls, so it needs
 * no hand-worked numbers for a turned camera.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "common/engine_fixture.h"
#include "engine/core/screen.h"

namespace engine::testing {
namespace {

// A 60-degree camera at (0, 0, -10) on the default 540 x 960 screen: the view is tan(30) * 10 high and
// 540 / 960 of that wide, in half sizes.
class RenderCameraTest : public EngineTest {
protected:
    RenderCameraTest() {
        Screen::SetSize(540, 960);
        GameObject& object = GameObject::Create("Camera");
        object.transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &object.AddComponent<Camera>();
    }

    static constexpr float kHalfHeight = 5.7735027f;
    // About 3.25. The field of view is vertical, so the width follows from the screen's aspect
    // ratio.
    static constexpr float kHalfWidth = kHalfHeight * 540.0f / 960.0f;
    Camera* camera = nullptr;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RenderCameraTest, WorldToScreenPointPutsRightAndUpWhereTheyBelong) {
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    };
    // The z of a screen point is the distance in front of the camera, not a pixel value. At
    // distance 20 the half width doubles to about 6.5, so x = 3.25 lies halfway to the edge: 270 +
    // 270 / 2 = 405.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {270.0f, 480.0f, 10.0f}},
        {{kHalfWidth, 0.0f, 0.0f}, {540.0f, 480.0f, 10.0f}},       // +x at the right edge
        {{0.0f, kHalfHeight, 0.0f}, {270.0f, 960.0f, 10.0f}},      // +y at the top
        {{-kHalfWidth, -kHalfHeight, 0.0f}, {0.0f, 0.0f, 10.0f}},  // origin bottom-left
        {{kHalfWidth, 0.0f, 10.0f}, {405.0f, 480.0f, 20.0f}},      // twice as far, half as far out
    };
    for (const Case& c : cases) ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.01f);
    EXPECT_LT(camera->WorldToScreenPoint({0.0f, 0.0f, -15.0f}).z, 0.0f) << "behind the camera";
}

TEST_F(RenderCameraTest, RaysThroughScreenPointsMeetTheWorldPointsShownThere) {
    const Ray centre = camera->ScreenPointToRay({270.0f, 480.0f});
    ExpectNear(centre.direction, {0.0f, 0.0f, 1.0f}, 1e-5f);
    // Rays start on the near plane, not at the camera itself.
    ExpectNear(centre.origin, {0.0f, 0.0f, -10.0f + camera->nearClipPlane}, 1e-4f);

    camera->transform().SetPosition({3.0f, 4.0f, -8.0f});
    camera->transform().SetEulerAngles({20.0f, -35.0f, 10.0f});
    camera->fieldOfView = 45.0f;
    for (const glm::vec3 world :
         {glm::vec3(0.0f), glm::vec3(-2.0f, 1.0f, 5.0f), glm::vec3(1.0f, -3.0f, 2.0f)}) {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        ASSERT_GT(screen.z, 0.0f);
        const Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
        const glm::vec3 toPoint = world - ray.origin;
        // Takes away the part of toPoint that runs along the ray; what is left is the shortest
        // distance from the point to the ray's line. This holds only for a direction of unit
        // length.
        const float missedBy = glm::length(toPoint - ray.direction * glm::dot(toPoint, ray.direction));
        EXPECT_LT(missedBy, 1e-3f);
        ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f);
    }
}

TEST_F(RenderCameraTest, MainIsTheEnabledCameraWithTheHighestDepth) {
    EXPECT_EQ(Camera::main(), camera);
    GameObject& other = GameObject::Create("Cutscene");
    auto& cutscene = other.AddComponent<Camera>();
    cutscene.depth = 1.0f;
    EXPECT_EQ(Camera::main(), &cutscene);
    cutscene.SetEnabled(false);
    EXPECT_EQ(Camera::main(), camera) << "switching a camera off hands the view back";
    // The other camera is already off, so deactivating this one's object leaves none, and main()
    // gives null.
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
}  // namespace engine::testing
