/*
 * Draws a small scene with a real GL back-end and no window, then checks single pixels of the
 * images that come out. SetUp() makes the context, the back-end, the render system and the scene
 * in that order, and skips the test where the machine offers no GL. The tests get their pictures
 * from RenderToImage(), Capture() or a PNG file and sample them through PixelAt(). Points from
 * WorldToScreenPoint() can index an image directly because both count rows upwards from the
 * bottom.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "common/engine_fixture.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/text_label_3d.h"
#include "engine/window/offscreen_context.h"

namespace engine::testing {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 240;
// In 8-bit channels this is 0.4 * 255 = 102, 0.7 * 255 = 178.5 and 255; the sky checks allow 2
// either way for rounding.
const glm::vec4 kSky{0.4f, 0.7f, 1.0f, 1.0f};

// Channels are int rather than uint8_t so that a failed check prints numbers, not characters.
struct Rgba {
    int r, g, b, a;
};

// Takes a point in pixels with y counted up from the bottom row, drops the fractions and clamps to
// the image, so a point projected past the edge reads the border pixel. The image must not be
// empty, or the clamp range would be upside down. In a 160 x 240 image the point (80, 238) starts
// at byte (238 * 160 + 80) * 4 = 152640.
Rgba PixelAt(const Texture& image, glm::vec2 at) {
    const int x = std::clamp(static_cast<int>(at.x), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(at.y), 0, image.height - 1);
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Paints one solid square at the top-left corner of the screen.
class CornerOverlay : public Overlay2D {
public:
    // Overlay y also grows upwards, so the top edge is screenSize.y and the square reaches 20
    // units down from it.
    void Paint(DrawList2D& list, glm::vec2 screenSize) override {
        list.AddQuad(nullptr, {0.0f, screenSize.y - 20.0f}, {20.0f, screenSize.y}, {0, 0}, {1, 1},
                     {1, 1, 0, 1});
    }
};

// A small reference scene drawn by the real GL back-end with no display: a sky-coloured clear, a red
// box lit from behind the camera, a floating ball with a blob shadow, a white label and an overlay.
class RenderOffscreenTest : public EngineTest {
protected:
    void SetUp() override {
        // Has to come before the context is created, because SDL picks its video driver when the
        // video subsystem starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        context_ = OffscreenContext::Create(kWidth, kHeight);
        // A skip returns from SetUp() and gtest then leaves out the test body, so the tests use
        // renderer_ and camera_ without checking them.
        if (!context_) GTEST_SKIP() << "no off-screen GL context on this machine: " << context_.error;
        auto backend = context_->CreateRenderBackend();
        if (!backend) GTEST_SKIP() << "no GL back-end on this machine (see the log)";
        renderer_.emplace(engine, std::move(backend));

        GameObject& cameraObject = GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0.0f, 1.0f, -6.0f});
        camera_ = &cameraObject.AddComponent<Camera>();
        camera_->clearColor = kSky;

        GameObject& sun = GameObject::Create("Sun");
        // glm::quat takes w first, so this is the identity rotation.
        sun.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));  // shines along +z, from behind us
        sun.AddComponent<Light>().intensity = 1.0f;

        GameObject& ground = GameObject::Create("Ground");
        ground.AddComponent<MeshRenderer>(primitives::Plane({20.0f, 20.0f}),
                                          std::make_shared<Material>(glm::vec4(0.3f, 0.8f, 0.3f, 1.0f)));

        GameObject& box = GameObject::Create("Box");
        // Half the box's height of 1.5, so it stands on the ground plane at y = 0.
        box.transform().SetPosition({0.0f, 0.75f, 0.0f});
        box.AddComponent<MeshRenderer>(primitives::Box({1.5f, 1.5f, 1.5f}),
                                       std::make_shared<Material>(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)));

        GameObject& ball = GameObject::Create("Ball");
        ball.transform().SetPosition(kBall);
        auto& ballRenderer = ball.AddComponent<MeshRenderer>(
            primitives::Sphere(0.5f), std::make_shared<Material>(glm::vec4(0.2f, 0.2f, 1.0f, 1.0f)));
        // The ball's lowest point is 1.2 - 0.5 = 0.7 above the ground, which leaves its shadow
        // clear of the ball itself.
        ballRenderer.castShadow = true;

        GameObject& label = GameObject::Create("Label");
        label.transform().SetPosition(kLabel);
        label_ = &label.AddComponent<TextLabel3D>("HI", 0.8f);
    }

    static constexpr glm::vec3 kBall{-1.4f, 1.2f, 0.0f};
    static constexpr glm::vec3 kLabel{0.0f, 2.4f, 0.0f};

    // Declared before renderer_ because members are destroyed in reverse: the render system must
    // go while the GL context still exists.
    OpenResult<OffscreenContext> context_;
    std::optional<RenderSystem> renderer_;
    Camera* camera_ = nullptr;
    TextLabel3D* label_ = nullptr;
};

TEST_F(RenderOffscreenTest, ReferenceSceneShowsSkyBoxShadowAndLabel) {
    Step();
    const auto image = renderer_->RenderToImage(*camera_);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);

    // Two rows below the top edge, since row 0 is the bottom one.
    const Rgba sky = PixelAt(*image, {kWidth / 2.0f, kHeight - 2.0f});
    EXPECT_NEAR(sky.r, 102, 2);
    EXPECT_NEAR(sky.g, 178, 2);
    EXPECT_NEAR(sky.b, 255, 2);
    EXPECT_EQ(sky.a, 255);

    // The face towards the camera is the one lit head-on: with the wrong winding or normals only the
    // far, unlit face would show and read dark red.
    const Rgba box = PixelAt(*image, glm::vec2(camera_->WorldToScreenPoint({0.0f, 0.75f, -0.75f})));
    // The sampled point is the middle of the near face: the box is 1.5 deep about z = 0, so that
    // face lies at z = -0.75.
    EXPECT_GT(box.r, 200);
    EXPECT_LT(box.g, 40);
    EXPECT_LT(box.b, 40);

    // Under the ball the ground is darker than the same ground off to the side.
    const Rgba shadow = PixelAt(*image, glm::vec2(camera_->WorldToScreenPoint({kBall.x, 0.0f, kBall.z})));
    // Same plane, material and light, 1.5 units nearer the camera, so the shadow is what tells the
    // two samples apart.
    const Rgba ground =
        PixelAt(*image, glm::vec2(camera_->WorldToScreenPoint({kBall.x, 0.0f, kBall.z - 1.5f})));
    EXPECT_LT(shadow.g, ground.g - 25) << "shadow " << shadow.g << " vs ground " << ground.g;

    // The label's glyphs are white; the sky around them is not.
    const Bounds bounds = label_->localBounds();
    // The label is moved but neither turned nor scaled, so adding its position to the local
    // corners gives world corners.
    const glm::vec3 low = camera_->WorldToScreenPoint(kLabel + bounds.min());
    const glm::vec3 high = camera_->WorldToScreenPoint(kLabel + bounds.max());
    int white = 0;
    for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); ++y) {
        for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x) {
            const Rgba p = PixelAt(*image, {x, y});
            // The sky's red is about 102, so asking for more than 230 in all three channels leaves
            // it out of the count.
            white += p.r > 230 && p.g > 230 && p.b > 230 ? 1 : 0;
        }
    }
    const float area = (high.x - low.x) * (high.y - low.y);
    // Strokes fill just part of their rectangle, so a tenth is enough: an area of 40 x 20 pixels
    // needs more than 80 white ones.
    EXPECT_GT(white, area * 0.1f) << "label area " << area;
}

TEST_F(RenderOffscreenTest, CaptureAddsOverlaysAndScales) {
    CornerOverlay overlay;
    renderer_->AddOverlay(overlay);
    Step();
    const auto view = renderer_->RenderToImage(*camera_);
    const auto frame = renderer_->Capture(0.5f);
    // Taken out before the assertions, which return early on failure while the overlay is a local
    // of this test.
    renderer_->RemoveOverlay(overlay);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, kWidth / 2);
    EXPECT_EQ(frame->height, kHeight / 2);
    // Three rows below the top of the 80 x 120 image, well inside the square even if the scale
    // halves it to 10 pixels.
    const Rgba corner = PixelAt(*frame, {2.0f, frame->height - 3.0f});
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 0);
    // Blue separates the two cases: the yellow overlay has none, the sky has full blue.
    const Rgba withoutOverlay = PixelAt(*view, {2.0f, kHeight - 3.0f});
    EXPECT_NEAR(withoutOverlay.b, 255, 2) << "a camera's image has no overlays";
}

TEST_F(RenderOffscreenTest, ScreenshotOfFrameNIsWrittenAsPng) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "render_offscreen_frame.png";
    // A file left by an earlier run could otherwise be loaded in place of the one written now.
    std::filesystem::remove(file);
    ASSERT_TRUE(CaptureFrameToPng(engine, *renderer_, 3, file));
    // There is no Step() in this test: the capture call itself runs the engine up to the frame
    // asked for.
    EXPECT_EQ(engine.clock().frameCount, 3u);
    const auto loaded = LoadPng(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width, kWidth);
    EXPECT_EQ(loaded->height, kHeight);
    const Rgba sky = PixelAt(*loaded, {kWidth / 2.0f, kHeight - 2.0f});
    EXPECT_NEAR(sky.b, 255, 2) << "the top row of the file is the top of the picture";
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine::testing
