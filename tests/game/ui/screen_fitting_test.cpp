/*
 * Checks two components that fit the picture to the screen: one sets canvas scalers to follow
 * width or height by aspect ratio, the other scrolls a shared material's texture with the game
 * clock. Screen size and time are driven by hand, and the results are read back from the scalers
 * and the material. The canvas fitter acts when enabled, so its tests set the list of scalers
 * before enabling it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/engine_fixture.h"
#include "common/param_names.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "game/ui/background_loop.h"
#include "game/ui/canvas_scaler_match.h"

namespace game {
namespace {

class ScreenFittingTest : public engine::testing::EngineTest {
protected:
    // The screen size is shared state that outlives a test, so each one puts the usual portrait
    // size back.
    ~ScreenFittingTest() override { engine::Screen::SetSize(540, 960); }
};

struct AspectCase {
    const char* name;
    int width;
    int height;
    float match;
};
using engine::testing::PrintTo;

class CanvasMatchTest : public ScreenFittingTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(CanvasMatchTest, PhonesMatchTheWidthAndTabletsTheHeight) {
    const AspectCase& screen = GetParam();
    engine::Screen::SetSize(screen.width, screen.height);
    engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
    auto& hud = engine::GameObject::Create("Hud").AddComponent<engine::CanvasScaler>();
    auto& popups = engine::GameObject::Create("Popups").AddComponent<engine::CanvasScaler>();
    // Starts from 0.5, which is neither expected answer, so a scaler that was passed over would
    // show.
    hud.SetMatchWidthOrHeight(0.5f);
    popups.SetMatchWidthOrHeight(0.5f);

    engine::GameObject& fitter = engine::GameObject::Create("CanvasScalerMatch");
    // Held inactive while the list is filled, because enabling is the moment the match is worked
    // out. The null entry must be skipped without losing the scaler after it.
    fitter.SetActive(false);
    auto& match = fitter.AddComponent<CanvasScalerMatch>();
    match.arAanvasScaler = {&hud, nullptr, &popups};
    fitter.SetActive(true);

    EXPECT_EQ(hud.matchWidthOrHeight(), screen.match);
    EXPECT_EQ(popups.matchWidthOrHeight(), screen.match);
}

// The ratio is width over height, and 0.65 itself already counts as a tablet: 650 / 1000 gives a
// match of 1.
INSTANTIATE_TEST_SUITE_P(Aspects, CanvasMatchTest,
                         ::testing::Values(AspectCase{"Phone", 1080, 1920, 0.0f},     // 0.5625
                                           AspectCase{"Threshold", 650, 1000, 1.0f},  // exactly 0.65
                                           AspectCase{"Tablet", 1536, 2048, 1.0f}     // 0.75
                                           ),
                         engine::testing::kCaseName);

TEST_F(ScreenFittingTest, CanvasMatchIsTakenAgainOnEveryEnableEvenWithoutACamera) {
    auto& hud = engine::GameObject::Create("Hud").AddComponent<engine::CanvasScaler>();
    engine::Screen::SetSize(1536, 2048);
    auto& match = engine::GameObject::Create("CanvasScalerMatch").AddComponent<CanvasScalerMatch>();
    match.arAanvasScaler = {&hud};
    // The component was enabled while its list was still empty, so it is switched off and on to
    // run again with the scaler in place.
    match.SetEnabled(false);
    match.SetEnabled(true);
    EXPECT_EQ(hud.matchWidthOrHeight(), 1.0f);

    engine::Screen::SetSize(1080, 1920);
    Step();
    EXPECT_EQ(hud.matchWidthOrHeight(), 1.0f) << "only enabling reads the screen";
    match.SetEnabled(false);
    match.SetEnabled(true);
    EXPECT_EQ(hud.matchWidthOrHeight(), 0.0f);
}

class BackgroundLoopTest : public ScreenFittingTest {
protected:
    BackgroundLoop& MakeBackground(const glm::vec2& startOffset) {
        // Set before BackgroundLoop is added, since the component takes this value as
        // organicOffset at that point. The second renderer shares the material to show that
        // scrolling reaches it too.
        material->mainTextureOffset = startOffset;
        engine::GameObject& sky = engine::GameObject::Create("Sky");
        sky.AddComponent<engine::MeshRenderer>(nullptr, material);
        other = &engine::GameObject::Create("OtherSky").AddComponent<engine::MeshRenderer>(nullptr, material);
        return sky.AddComponent<BackgroundLoop>();
    }
    // Adding a half rounds to the nearest frame count; plain truncation could lose a frame to
    // float error.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }

    std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
    engine::MeshRenderer* other = nullptr;
};

TEST_F(BackgroundLoopTest, ScrollsWithTheClockAndEveryUserOfTheMaterialFollows) {
    BackgroundLoop& loop = MakeBackground({0.25f, 0.5f});
    EXPECT_EQ(loop.organicOffset, glm::vec2(0.25f, 0.5f));

    StepSeconds(10.0f);
    // The scroll replaces the starting offset and does not add to it: after 10 s at 0.1 a second,
    // y is 1.0 and not 1.5, and x is 0. It isn't wrapped at 1 either, as the 1.2 below shows.
    EXPECT_FLOAT_EQ(loop.Offset().x, 0.0f);
    EXPECT_NEAR(loop.Offset().y, 1.0f, 1e-4f);
    EXPECT_EQ(material->mainTextureOffset, loop.Offset());
    EXPECT_EQ(other->sharedMaterial()->mainTextureOffset, loop.Offset());

    // Scaled time: held at 0, twice as fast at 2.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(1.0f);
    EXPECT_NEAR(loop.Offset().y, 1.0f, 1e-4f);
    engine::Time::SetTimeScale(2.0f);
    StepSeconds(1.0f);
    EXPECT_NEAR(loop.Offset().y, 1.2f, 1e-4f);
}

TEST_F(BackgroundLoopTest, DisablingPutsTheTextureBackUntilTheClockMovesOn) {
    BackgroundLoop& loop = MakeBackground({0.25f, 0.5f});
    StepSeconds(2.0f);
    const glm::vec2 scrolled = loop.Offset();

    loop.SetEnabled(false);
    EXPECT_EQ(material->mainTextureOffset, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(loop.Offset(), scrolled) << "the last applied offset is kept";
    StepSeconds(1.0f);
    EXPECT_EQ(material->mainTextureOffset, glm::vec2(0.25f, 0.5f));

    loop.SetEnabled(true);
    Step();
    // The clock ran on while the loop was off: 2 s + 1 s gives 0.3, plus one frame. Resuming from
    // the kept offset would give only 0.2 and a frame.
    EXPECT_NEAR(material->mainTextureOffset.y, 0.3f + kStep * 0.1f, 1e-4f) << "from the clock, not summed";
}

TEST_F(BackgroundLoopTest, SpeedsOfZeroOrBelowLeaveTheTextureAlone) {
    BackgroundLoop& loop = MakeBackground({0.25f, 0.5f});
    loop.scrollXSpeed = -1.0f;
    loop.scrollYSpeed = 0.0f;
    StepSeconds(1.0f);
    EXPECT_EQ(material->mainTextureOffset, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(loop.Offset(), glm::vec2(0.0f));
}

TEST_F(BackgroundLoopTest, ChangesTooSmallToSeeAreNotApplied) {
    BackgroundLoop& loop = MakeBackground({0.25f, 0.5f});
    // The change is measured against the last applied offset, here still (0, 0), and not against
    // the material's (0.25, 0.5). So 5e-6 is dropped, while 2e-5 passes and writes both axes.
    loop.SetOffset({0.0f, 5e-6f});
    EXPECT_EQ(material->mainTextureOffset, glm::vec2(0.25f, 0.5f));
    loop.SetOffset({0.0f, 2e-5f});
    EXPECT_EQ(material->mainTextureOffset, glm::vec2(0.0f, 2e-5f));
}

}  // namespace
}  // namespace game
