/*
 * Checks what the render system hands to its back-end. The null back-end keeps the last batches,
 * instances and view, so a test builds objects, runs a frame with Step() and reads backend() and
 * renderer.stats(). A batch names a range of the shared instance list by firstInstance and
 * instanceCount, which is how a test gets from a pass to an object's matrix and colour. Overlays
 * and sources add their own drawing next to the renderer components, and the last test covers
 * components that live before and after the render system.
 */
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/primitives.h"
#include "engine/render/render_queue.h"
#include "engine/render/render_source.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/upload_cache.h"

namespace engine::testing {
namespace {

// A camera at (0, 1, -10) looking along +z, and the render system with its null back-end.
class RenderSystemTest : public EngineTest {
protected:
    // The render system is a member with an initialiser, so it already exists when this body
    // creates the camera.
    RenderSystemTest() {
        GameObject& cameraObject = GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0.0f, 1.0f, -10.0f});
        camera = &cameraObject.AddComponent<Camera>();
    }

    // The cast is unchecked: it holds because a RenderSystem built without a back-end argument
    // uses the null one. Giving the fixture another back-end would break it.
    NullBackend& backend() { return static_cast<NullBackend&>(renderer.backend()); }

    // Makes a new object on each call and shares the mesh and material passed in, so the caller
    // decides what can be batched together.
    MeshRenderer& AddObject(const MeshPtr& mesh, std::shared_ptr<Material> material, glm::vec3 position) {
        GameObject& object = GameObject::Create("Object");
        object.transform().SetPosition(position);
        return object.AddComponent<MeshRenderer>(mesh, std::move(material));
    }

    // The pointers lead into the back-end's own list, so use them before the next Step() replaces
    // it.
    std::vector<const DrawBatch*> BatchesOf(RenderPass pass) {
        std::vector<const DrawBatch*> found;
        for (const DrawBatch& batch : backend().lastBatches()) {
            if (batch.pass == pass) found.push_back(&batch);
        }
        return found;
    }

    RenderSystem renderer{engine};
    Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, HundredsOfObjectsCostOneDrawCallPerMeshAndTexture) {
    const MeshPtr meshes[] = {primitives::Box(), primitives::Sphere(), primitives::Capsule()};
    auto texture = std::make_shared<Texture>(4, 4, "Stripes");
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 4; ++i)
        materials.push_back(std::make_shared<Material>(glm::vec4(0.2f * i, 0.5f, 1.0f, 1.0f)));
    auto textured = std::make_shared<Material>(glm::vec4(1.0f));
    textured->mainTexture = texture;
    materials.push_back(textured);

    // 3 and 5 share no factor, so the 300 objects cover all 15 pairs of mesh and material, 20
    // objects each. One batch per pair would cost 15 draw calls; grouping by mesh and texture
    // costs 3 * 2 = 6.
    for (int i = 0; i < 300; ++i) {
        // x runs from -2.0 to 1.6 and z from 0 to 29, all ahead of the camera: the count of 300
        // below holds if culling drops none.
        const glm::vec3 position(static_cast<float>(i % 10) * 0.4f - 2.0f, 0.0f, static_cast<float>(i / 10));
        AddObject(meshes[i % 3], materials[i % 5], position);
    }
    Step();

    // Per mesh: the four plain colours share one batch (colour travels per object), the textured one another.
    EXPECT_EQ(renderer.stats().drawCalls, 6u);
    EXPECT_EQ(renderer.stats().instances, 300u);
    // The plain materials have the reds 0, 0.2, 0.4 and 0.6 and the textured one has 1, which
    // makes five different values.
    std::set<float> reds;
    for (const InstanceData& instance : backend().lastInstances()) reds.insert(instance.color.r);
    EXPECT_EQ(reds.size(), 5u) << "each material's colour reaches its objects";
}

TEST_F(RenderSystemTest, ShapesOfManySizesShareOneBatchAndDrawAtTheirOwnSize) {
    const auto material = std::make_shared<Material>(glm::vec4(1.0f));
    const glm::vec3 sizes[] = {{1.0f, 2.0f, 3.0f}, {0.5f, 0.5f, 0.5f}, {2.0f, 0.1f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        AddObject(primitives::Box(sizes[i]), material, {static_cast<float>(i), 0.0f, 0.0f});
        AddObject(primitives::Sphere(0.2f + 0.3f * static_cast<float>(i)), material, {0.0f, 2.0f, 0.0f});
    }
    Step();

    ASSERT_EQ(renderer.stats().drawCalls, 2u) << "one batch of boxes, one of spheres";
    std::set<float> widths;
    for (const InstanceData& instance : backend().lastInstances()) {
        // The first column of the model matrix is where the x axis ends up, so its length is the
        // stretch along x: the width for a box, the radius for a sphere.
        const float width = glm::length(glm::vec3(instance.model[0]));
        // Rounding to hundredths keeps float noise from adding extra entries to the set and lets
        // it be compared exactly below.
        widths.insert(std::round(width * 100.0f) / 100.0f);
        // The normal matrix undoes the stretch, so lighting sees the stretched shape's normals.
        EXPECT_NEAR(glm::dot(glm::vec3(instance.model[0]), glm::vec3(instance.normalMatrix[0])), 1.0f, 1e-4f);
    }
    // Six instances but five values, because the 0.5 wide box and the sphere of radius 0.5 fall
    // together.
    EXPECT_EQ(widths, (std::set<float>{0.2f, 0.5f, 0.8f, 1.0f, 2.0f})) << "box widths and sphere radii";
}

TEST_F(RenderSystemTest, OnlyEnabledVisibleRenderersOnActiveObjectsOnCameraLayersAreDrawn) {
    const auto box = primitives::Box();
    const auto material = std::make_shared<Material>();
    AddObject(box, material, {0.0f, 0.0f, 0.0f});
    MeshRenderer& disabled = AddObject(box, material, {1.0f, 0.0f, 0.0f});
    MeshRenderer& inactive = AddObject(box, material, {2.0f, 0.0f, 0.0f});
    // The camera stands at z = -10 and looks along +z, so z = -20 is behind it.
    MeshRenderer& behind = AddObject(box, material, {0.0f, 0.0f, -20.0f});
    MeshRenderer& otherLayer = AddObject(box, material, {-1.0f, 0.0f, 0.0f});
    disabled.SetEnabled(false);
    inactive.gameObject().SetActive(false);
    otherLayer.gameObject().SetLayer(5);
    // Layer n is bit n of the mask, so this shows every layer except 5.
    camera->cullingMask = ~(1u << 5);
    Step();
    EXPECT_EQ(renderer.stats().instances, 1u);

    // Each of the four is now put right. Seeing all five drawn shows that the earlier count came
    // from these four causes and not from something else about the objects.
    disabled.SetEnabled(true);
    inactive.gameObject().SetActive(true);
    behind.transform().SetPosition({0.0f, 0.0f, 20.0f});
    camera->cullingMask = ~0u;
    Step();
    EXPECT_EQ(renderer.stats().instances, 5u);
}

TEST_F(RenderSystemTest, BlendedObjectsDrawAfterOpaqueOnesFromBackToFront) {
    auto glass = std::make_shared<Material>(glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    glass->transparent = true;
    const auto quad = primitives::Quad();
    // Added neither near to far nor far to near: the distances along the view are 12, 18 and 15,
    // so the order 8, 5, 2 can come from sorting alone.
    for (float z : {2.0f, 8.0f, 5.0f}) AddObject(quad, glass, {0.0f, 1.0f, z});
    // The opaque box is added last, yet its batch has to come first.
    AddObject(primitives::Box(), std::make_shared<Material>(), {0.0f, 0.0f, 0.0f});
    Step();

    const auto& batches = backend().lastBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].pass, RenderPass::Opaque);
    EXPECT_EQ(batches[1].pass, RenderPass::Transparent);
    EXPECT_EQ(batches[1].blend, BlendMode::Alpha);
    std::vector<float> order;
    for (uint32_t i = 0; i < batches[1].instanceCount; ++i) {
        // Column 3 of the matrix holds the position, and firstInstance skips the instances of the
        // opaque batch.
        order.push_back(backend().lastInstances()[batches[1].firstInstance + i].model[3].z);
    }
    EXPECT_EQ(order, (std::vector<float>{8.0f, 5.0f, 2.0f}));
}

TEST_F(RenderSystemTest, ShadowCastersShareOneBatchAndFadeWithHeight) {
    const auto ball = primitives::Sphere(0.5f);
    const auto material = std::make_shared<Material>();
    const float fade = renderer.settings().shadowFadeHeight;
    // The heights of the ball's lowest point: on the ground for full strength, halfway up for half
    // strength, above the fade height and under the ground for no shadow.
    for (float bottom : {0.0f, fade * 0.5f, fade + 1.0f, -3.0f}) {
        // The centre lies one radius of 0.5 above the lowest point.
        AddObject(ball, material, {0.0f, bottom + 0.5f, 0.0f}).castShadow = true;
    }
    AddObject(ball, material, {2.0f, 0.5f, 0.0f});  // casts none
    Step();

    const auto shadows = BatchesOf(RenderPass::Shadow);
    ASSERT_EQ(shadows.size(), 1u);
    ASSERT_EQ(shadows[0]->instanceCount, 2u) << "none for the caster too high or under the ground";
    std::vector<float> alphas;
    for (uint32_t i = 0; i < 2; ++i)
        alphas.push_back(backend().lastInstances()[shadows[0]->firstInstance + i].color.a);
    // Sorted because the order of shadows inside the batch does not matter here; the weaker one
    // comes first.
    std::sort(alphas.begin(), alphas.end());
    EXPECT_NEAR(alphas[1], renderer.settings().shadowStrength, 1e-5f);
    // The fade is linear: at half the fade height, half the strength is left.
    EXPECT_NEAR(alphas[0], renderer.settings().shadowStrength * 0.5f, 1e-5f);
}

TEST_F(RenderSystemTest, DataIsUploadedOnceAndAgainWhenItsVersionMoves) {
    auto texture = std::make_shared<Texture>(2, 2, "Tiles");
    auto material = std::make_shared<Material>();
    material->mainTexture = texture;
    // A copy, because primitives::Box() hands out a shared mesh and MarkChanged() below would
    // touch every user of it.
    auto mesh = std::make_shared<Mesh>(*primitives::Box());
    AddObject(mesh, material, {0.0f, 0.0f, 0.0f});
    // Two users of one mesh and one texture still make a single upload of each.
    AddObject(mesh, material, {1.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(renderer.stats().textureUploads, 1u);
    EXPECT_EQ(renderer.stats().meshUploads, 1u);
    // The upload counts are per frame, so a frame that sends nothing reads 0.
    Step();
    EXPECT_EQ(renderer.stats().textureUploads, 0u);
    EXPECT_EQ(renderer.stats().meshUploads, 0u);
    texture->MarkChanged();
    mesh->MarkChanged();
    Step();
    EXPECT_EQ(renderer.stats().textureUploads, 1u);
    EXPECT_EQ(renderer.stats().meshUploads, 1u);
}

// Data unused for a while is let go (its record is kept for the next data) and sent again when it comes
// back; the record reused for new data starts clean.
TEST_F(RenderSystemTest, DataUnusedForAWhileIsSentAgainWhenItComesBack) {
    auto material = std::make_shared<Material>();
    // Each copy is a mesh with its own id, so the second one made below cannot be taken for this
    // one.
    MeshRenderer& first = AddObject(std::make_shared<Mesh>(*primitives::Box()), material, {0.0f, 0.0f, 0.0f});
    Step();
    first.gameObject().SetActive(false);
    // Two frames more than the limit, so the test does not hang on the exact frame of the release.
    // The int just serves to name the constant.
    Step(static_cast<int>(UploadCache<int>::kUnusedFramesBeforeRelease) + 2);
    AddObject(std::make_shared<Mesh>(*primitives::Box()), material, {1.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(renderer.stats().meshUploads, 1u) << "the new mesh";
    first.gameObject().SetActive(true);
    Step();
    EXPECT_EQ(renderer.stats().meshUploads, 1u) << "the mesh that came back";
    // With both meshes in use neither is sent again, so they do not push each other out of a
    // shared record.
    Step();
    EXPECT_EQ(renderer.stats().meshUploads, 0u);
}

// Writes its name into a shared log when painted, and can remove another overlay while painting.
class RecordingOverlay : public Overlay2D {
public:
    // Keeps a pointer to the log, which must outlive the overlay.
    RecordingOverlay(std::vector<std::string>* log, std::string name, int order)
        : log_(log), name_(std::move(name)), order_(order) {}
    int sortingOrder() const override { return order_; }
    void Paint(DrawList2D& list, glm::vec2) override {
        log_->push_back(name_);
        list.AddQuad(nullptr, {0, 0}, {1, 1}, {0, 0}, {1, 1}, glm::vec4(1.0f));
        // Comes after the log entry, so an overlay is recorded even when it changes the list
        // during its own turn.
        if (removeWhilePainting) RenderSystem::Current()->RemoveOverlay(*removeWhilePainting);
    }
    // Null means nothing is removed. The overlay is not owned.
    Overlay2D* removeWhilePainting = nullptr;

private:
    std::vector<std::string>* log_;
    std::string name_;
    int order_;
};

TEST_F(RenderSystemTest, OverlaysPaintBySortingOrderThenInTheOrderAdded) {
    RecordingOverlay a(&log, "a", 5), b(&log, "b", -1), c(&log, "c", 5), d(&log, "d", 0);
    for (RecordingOverlay* overlay : {&a, &b, &c, &d}) renderer.AddOverlay(*overlay);
    Step();
    // The orders are -1, 0, 5 and 5; a and c tie, and a was added first.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_EQ(renderer.stats().overlayDrawCalls, 4u);

    log.clear();
    // c sorts after d, so it is still waiting for its turn when d removes it.
    d.removeWhilePainting = &c;
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "a"})) << "removed during the pass: not painted";
    renderer.RemoveOverlay(a);
    log.clear();
    // d still points at c, so this pass removes an overlay that is already gone, which must have
    // no effect.
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d"}));
}

// Adds one billboard per view, as a particle system would.
class BillboardSource : public RenderSource {
public:
    void Collect(RenderQueue& queue) override {
        queue.AddBillboard(nullptr, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, glm::vec4(1.0f),
                           BlendMode::Additive);
    }
};

TEST_F(RenderSystemTest, SourcesAddBillboardsThatFaceTheCamera) {
    // Without this turn a quad that simply faced -z in the world would pass. At 10 degrees its
    // product would be about 0.985, far outside the tolerance.
    camera->transform().SetEulerAngles({0.0f, 10.0f, 0.0f});
    BillboardSource source;
    renderer.AddSource(source);
    Step();
    // Taken out before the assertions, which may return early while the source is a local.
    renderer.RemoveSource(source);
    ASSERT_EQ(backend().lastBatches().size(), 1u);
    EXPECT_EQ(backend().lastBatches()[0].blend, BlendMode::Additive);
    // The vector multiplied below has w = 0, so the position in the matrix drops out and the
    // direction remains.
    const glm::mat4& model = backend().lastInstances()[0].model;
    // The quad faces -z in its own space; turned to the camera that is towards the camera.
    const glm::vec3 facing = glm::normalize(glm::vec3(model * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)));
    const glm::vec3 forward = camera->transform().forward();
    EXPECT_NEAR(glm::dot(facing, -forward), 1.0f, 1e-5f);
    // One more frame shows that a removed source is no longer asked for billboards.
    Step();
    EXPECT_EQ(renderer.stats().instances, 0u);
}

TEST_F(RenderSystemTest, SpritesDrawTheirPictureAtItsSizeInTheWorld) {
    GameObject& sign = GameObject::Create("Sign");
    auto& sprite = sign.AddComponent<SpriteRenderer>();
    // With no size set, the picture's pixels decide: 200 x 100 comes out 2 x 1 units.
    sprite.sprite = std::make_shared<Texture>(200, 100, "Sign");
    Step();
    ASSERT_EQ(backend().lastBatches().size(), 1u);
    EXPECT_EQ(backend().lastBatches()[0].texture, sprite.sprite.get());
    EXPECT_EQ(backend().lastBatches()[0].pass, RenderPass::Transparent);
    const glm::mat4& model = backend().lastInstances()[0].model;
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(model[0])), 2.0f) << "200 pixels at 100 per unit";
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(model[1])), 1.0f);

    // A size set by hand replaces the one worked out from the pixels.
    sprite.size = {6.0f, 3.0f};
    sprite.transparent = false;
    Step();
    EXPECT_EQ(backend().lastBatches()[0].pass, RenderPass::Opaque);
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(backend().lastInstances()[0].model[0])), 6.0f);
}

TEST_F(RenderSystemTest, CamerasDrawLowestDepthFirstAndWithoutAnyTheScreenIsCleared) {
    GameObject& overlayCamera = GameObject::Create("Top");
    auto& top = overlayCamera.AddComponent<Camera>();
    top.depth = 2.0f;
    // DepthOnly keeps the picture of the camera below, so the red clear colour set next must not
    // be used.
    top.clearFlags = CameraClearFlags::DepthOnly;
    top.clearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Step();
    EXPECT_EQ(renderer.stats().views, 2u);
    EXPECT_FALSE(backend().lastView().clearColor) << "the higher camera draws last, over the first";

    // With no camera enabled there is still one view, and it clears the screen to opaque black.
    top.SetEnabled(false);
    camera->SetEnabled(false);
    Step();
    EXPECT_EQ(renderer.stats().views, 1u);
    EXPECT_TRUE(backend().lastView().clearColor);
    EXPECT_EQ(backend().lastView().clearColorValue, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(RenderSystemTest, ImagesComeAtTheScaledScreenSize) {
    // A quarter of the fixture's 540 x 960 screen is 135 x 240. No Step() comes first, so an image
    // can be asked for before any frame has run.
    const auto image = renderer.RenderToImage(*camera, 0.25f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 135);
    EXPECT_EQ(image->height, 240);
    // A scale of zero or less gives null instead of an empty image.
    EXPECT_EQ(renderer.Capture(0.0f), nullptr);
    EXPECT_EQ(renderer.Capture(-1.0f), nullptr);
}

using RenderWithoutSystemTest = EngineTest;

TEST_F(RenderWithoutSystemTest, RenderersWaitForARenderSystemAndJoinWhenItComes) {
    GameObject& object = GameObject::Create("Early");
    object.AddComponent<MeshRenderer>(primitives::Box(), std::make_shared<Material>());
    GameObject::Create("Camera").AddComponent<Camera>().transform().SetPosition({0.0f, 0.0f, -5.0f});
    Step();  // nothing to draw with: no crash

    // Held in an optional so that its life can begin after the objects were made and end before
    // they are gone.
    std::optional<RenderSystem> renderer;
    renderer.emplace(engine);
    // Counted before any Step(): the constructor itself picks up renderers that already exist.
    EXPECT_EQ(renderer->rendererCount(), 1u);
    Step();
    EXPECT_EQ(renderer->stats().instances, 1u);
    renderer.reset();
    // Switching the object off and on makes its renderer leave and join, which must not reach for
    // the destroyed system.
    object.SetActive(false);  // leaves a render system that is gone
    object.SetActive(true);
    Step();
}

}  // namespace
}  // namespace engine::testing
