/*
 * Checks which renderers a material change reaches, by drawing a frame and reading the colours
 * from the instances the null backend kept. The renderers start on one shared material; calling
 * material() gives a renderer its own copy, and setting the shared one again undoes that. A colour
 * change can be read back only after a Step has drawn it.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"

namespace engine::testing {
namespace {

const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Two renderers side by side sharing one material, seen by one camera.
class RenderMaterialTest : public EngineTest {
protected:
    RenderMaterialTest() {
        GameObject::Create("Camera").AddComponent<Camera>().transform().SetPosition({0.0f, 0.0f, -10.0f});
        shared = std::make_shared<Material>(kRed, "Paint");
        left = &Add("Left", -1.0f);
        right = &Add("Right", 1.0f);
    }

    MeshRenderer& Add(const char* name, float x) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition({x, 0.0f, 0.0f});
        return object.AddComponent<MeshRenderer>(primitives::Box(), shared);
    }

    // The colour each drawn object got, by its x position.
    glm::vec4 DrawnColorAt(float x) {
        // The cast is unchecked, so this holds only while the render system runs on a NullBackend.
        const auto& backend = static_cast<NullBackend&>(renderer.backend());
        for (const InstanceData& instance : backend.lastInstances()) {
            // Column 3 of the model matrix is the translation. Exact comparison works because the
            // tests place objects at whole numbers: -1, 1 and 3.
            if (instance.model[3].x == x) return instance.color;
        }
        ADD_FAILURE() << "nothing drawn at x = " << x;
        return {};
    }

    // Members are built before the constructor body runs, so the render system exists before the
    // first renderer is added.
    RenderSystem renderer{engine};
    std::shared_ptr<Material> shared;
    MeshRenderer* left = nullptr;
    MeshRenderer* right = nullptr;
};

TEST_F(RenderMaterialTest, ChangingTheSharedMaterialChangesEveryRendererUsingIt) {
    shared->color = kBlue;
    Step();
    EXPECT_EQ(DrawnColorAt(-1.0f), kBlue);
    EXPECT_EQ(DrawnColorAt(1.0f), kBlue);
}

TEST_F(RenderMaterialTest, OwnMaterialIsACopyMadeOnceThatChangesOneRendererOnly) {
    Material& own = left->material();
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(&left->material(), &own) << "made once";
    EXPECT_EQ(left->sharedMaterial().get(), &own);
    EXPECT_EQ(own.name, "Paint (Instance)");
    own.color = kBlue;
    Step();
    EXPECT_EQ(DrawnColorAt(-1.0f), kBlue);
    EXPECT_EQ(DrawnColorAt(1.0f), kRed);
    EXPECT_EQ(shared->color, kRed);

    // The renderer lets go of its copy here, so `own` must not be used from now on.
    left->SetSharedMaterial(shared);
    EXPECT_FALSE(left->hasOwnMaterial());
    Step();
    EXPECT_EQ(DrawnColorAt(-1.0f), kRed);
}

TEST_F(RenderMaterialTest, CopiesDrawLikeTheOriginalButMakeTheirOwnMaterialApart) {
    left->material().color = kBlue;
    MeshRenderer& copy = Instantiate(*left);
    copy.transform().SetPosition({3.0f, 0.0f, 0.0f});
    EXPECT_EQ(renderer.rendererCount(), 3u) << "the copy registers for itself";
    // The copy points to the same material as left but does not count it as its own, so the
    // material() call below clones again instead of recolouring left.
    EXPECT_EQ(copy.sharedMaterial(), left->sharedMaterial());
    EXPECT_FALSE(copy.hasOwnMaterial());

    copy.material().color = kRed;
    Step();
    EXPECT_EQ(DrawnColorAt(-1.0f), kBlue);
    EXPECT_EQ(DrawnColorAt(3.0f), kRed);

    // Destroy takes effect during the Step; right and the copy remain.
    Destroy(left->gameObject());
    Step();
    EXPECT_EQ(renderer.rendererCount(), 2u);
}

}  // namespace
}  // namespace engine::testing
