/*
 * Checks the colour helpers: tags and hex text, replacing the alpha of a plain colour, and
 * changing or animating the colour of a renderer. The renderer tests start with two renderers on
 * one material, so looking at the second one tells whether a change went to the shared material or
 * to a copy made for the first.
 */
#include "game/lib/color_extend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/lib/gradient_texture.h"

namespace game::testing {
namespace {

const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);

TEST(ColorExtendTest, ColourTagsWrapTheTextInOneOpaqueColour) {
    EXPECT_EQ(ColorExtend::ConvertStringColor("Win", kRed), "<color=#FF0000FF>Win</color>");
    // The tag is opaque whatever the colour's own alpha.
    EXPECT_EQ(ColorExtend::ConvertStringColor("x", {0.0f, 0.0f, 1.0f, 0.2f}), "<color=#0000FFFF>x</color>");

    engine::testing::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN has no hex form, so a fixed fallback tag is used and a message is logged instead of
    // failing.
    EXPECT_EQ(ColorExtend::ConvertStringColor("Win", {nan, 0.0f, 0.0f, 1.0f}), "<color=#BE0A00>Win</color>");
    EXPECT_NE(log.Text().find("RGBConverter: "), std::string::npos);
}

TEST(ColorExtendTest, HexRoundsAndClampsEachChannel) {
    struct Case {
        glm::vec4 color;
        int alpha;
        const char* expected;
    };
    // 0.5 * 255 is 127.5 and rounds to 128, hex 80; 0.25 * 255 is 63.75 and gives 64, hex 40.
    // Values beyond the range end at 00 or FF. The last two digits come from the alpha argument,
    // not from the colour.
    const Case cases[] = {
        {{0.5f, 0.25f, 1.0f, 1.0f}, 128, "8040FF80"},
        {{2.0f, -1.0f, 0.0f, 0.0f}, 300, "FF0000FF"},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0, "FFFFFF00"},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorExtend::ConverterColor(c.color, c.alpha), c.expected);
}

TEST(ColorExtendTest, AlphaOverloadsTreatNegativeAsOpaque) {
    const glm::vec4 grey(0.2f, 0.4f, 0.6f, 0.5f);
    struct Case {
        glm::vec4 result;
        float alpha;
    };
    // The int overload counts from 0 to 255 and the float one from 0 to 1, so the type of the
    // literal decides how it is read: 128 becomes about 0.502.
    const Case cases[] = {
        {ColorExtend::SetAlpha(grey, -1), 1.0f},
        {ColorExtend::SetAlpha(grey, -1.0f), 1.0f},
        {ColorExtend::SetAlpha(grey, 128), 128.0f / 255.0f},
        {ColorExtend::SetAlpha(grey, 0), 0.0f},
        {ColorExtend::SetAlpha(grey, 0.25f), 0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.result.a, c.alpha);
        EXPECT_EQ(glm::vec3(c.result), glm::vec3(grey));
    }
}

// Two cubes drawing with one material.
class ColorExtendRendererTest : public engine::testing::EngineTest {
protected:
    ColorExtendRendererTest() {
        auto shared = std::make_shared<engine::Material>(glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
        first = &engine::GameObject::Create("First").AddComponent<engine::MeshRenderer>(nullptr, shared);
        second = &engine::GameObject::Create("Second").AddComponent<engine::MeshRenderer>(nullptr, shared);
    }

    engine::TweenSystem tweens{engine};
    engine::MeshRenderer* first = nullptr;
    engine::MeshRenderer* second = nullptr;
};

TEST_F(ColorExtendRendererTest, ColourGoesToTheSharedMaterialButAlphaToAnOwnCopy) {
    EXPECT_EQ(ColorExtend::SetColor(*first, kRed), kRed);
    EXPECT_EQ(second->sharedMaterial()->color, kRed);

    EXPECT_EQ(ColorExtend::SetAlpha(*first, 0.5f), glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
    // The first renderer now reports its own copy here, while the second keeps the red with full
    // alpha.
    EXPECT_EQ(first->sharedMaterial()->color.a, 0.5f);
    EXPECT_EQ(second->sharedMaterial()->color, kRed);
}

TEST_F(ColorExtendRendererTest, DOColorRunsAlongTheGradientOnItsOwnMaterial) {
    Gradient blackToWhite{{{0.0f, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)}, {1.0f, glm::vec4(1.0f)}}};
    const glm::vec4 before = second->sharedMaterial()->color;

    // The gradient's first colour is applied and returned at once, before a frame has run.
    EXPECT_EQ(ColorExtend::DOColor(*first, blackToWhite, 1.0f, 0.0f, 1.0f),
              glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    Step(30);
    const float midway = first->sharedMaterial()->color.r;
    // The bounds are wide on purpose, so the check needs only a colour between the ends and not an
    // exact frame time.
    EXPECT_GT(midway, 0.1f);
    EXPECT_LT(midway, 0.9f);
    Step(40);
    EXPECT_EQ(first->sharedMaterial()->color, glm::vec4(1.0f));
    EXPECT_EQ(second->sharedMaterial()->color, before);
}

}  // namespace
}  // namespace game::testing
