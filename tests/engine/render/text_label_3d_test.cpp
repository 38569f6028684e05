/*
 * Checks how a text label lays out its glyphs and what it sends to be drawn. The layout tests read
 * localBounds() straight after a setter without a Step(), so the bounds have to be up to date at
 * once. The drawing tests run frames and look at the null back-end's batches and instances and at
 * the upload counts. Glyph coordinates refer to the font's atlas, which other text can make grow,
 * so a label must notice that even when its own text stays the same.
 */
#include "engine/render/text_label_3d.h"

#include <gtest/gtest.h>

#include "common/engine_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"

namespace engine::testing {
namespace {

class RenderTextLabelTest : public EngineTest {
protected:
    RenderTextLabelTest() {
        GameObject& cameraObject = GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &cameraObject.AddComponent<Camera>();
        label = &GameObject::Create("Label").AddComponent<TextLabel3D>("Score", 1.0f);
    }

    // Valid because the render system above is built without a back-end of its own choice; the
    // cast does not check it.
    NullBackend& backend() { return static_cast<NullBackend&>(renderer.backend()); }

    RenderSystem renderer{engine};
    Camera* camera = nullptr;
    TextLabel3D* label = nullptr;
};

TEST_F(RenderTextLabelTest, LinesAlignAboutTheOriginAndTheBlockIsCentredOnIt) {
    struct Case {
        LabelAlignment alignment;
        float expectedMinX;  // in widths of the text, from the origin
    };
    // Centred text starts half its width left of the origin, hence -0.5; right-aligned text ends
    // at the origin, hence -1.
    for (const Case c : {Case{LabelAlignment::Left, 0.0f}, Case{LabelAlignment::Center, -0.5f},
                         Case{LabelAlignment::Right, -1.0f}}) {
        label->SetAlignment(c.alignment);
        const Bounds bounds = label->localBounds();
        const float width = bounds.size().x;
        ASSERT_GT(width, 1.0f) << "five letters at one unit per line";
        // Glyph bearings leave a little space at the ends.
        EXPECT_NEAR(bounds.min().x / width, c.expectedMinX, 0.1f);
        EXPECT_NEAR(bounds.center.y, 0.0f, 0.25f);
    }
    const float oneLine = label->localBounds().size().y;
    // A second line would pull the centre down by about half a line if the block were not moved up
    // to make room.
    label->SetText("Score\n120");
    EXPECT_GT(label->localBounds().size().y, oneLine + 0.8f) << "a second line one size lower";
    EXPECT_NEAR(label->localBounds().center.y, 0.0f, 0.25f);
}

TEST_F(RenderTextLabelTest, AWidthLimitShrinksLongTextsAndLeavesShortOnesAlone) {
    label->SetMaxWidth(2.0f);
    label->SetText("x3");
    const float shortHeight = label->localBounds().size().y;
    EXPECT_LT(label->localBounds().size().x, 2.0f);
    // Seven characters at size 1 are wider than the limit of 2, so the whole text is scaled down
    // until its width meets the limit.
    label->SetText("+100000");
    const Bounds bounds = label->localBounds();
    EXPECT_NEAR(bounds.size().x, 2.0f, 1e-3f) << "drawn smaller to fit";
    EXPECT_LT(bounds.size().y, shortHeight) << "in proportion";

    TextLabel3D copy(*label);
    EXPECT_EQ(copy.maxWidth(), 2.0f) << "copies of a template keep the limit";
}

TEST_F(RenderTextLabelTest, DrawsBlendedWithTheFontAtlasAndCanFaceTheCamera) {
    label->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    Step();
    ASSERT_EQ(backend().lastBatches().size(), 1u);
    // A reference into the back-end's list, used up before the next Step().
    const DrawBatch& batch = backend().lastBatches()[0];
    EXPECT_EQ(batch.texture, &label->font()->atlas());
    EXPECT_EQ(batch.pass, RenderPass::Transparent);
    EXPECT_EQ(backend().lastInstances()[0].color, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));

    // Facing the camera means lying square to its view direction, not aiming at its position. The
    // label is about 26.6 degrees to the side and the camera turns by 25, so aiming at the
    // position would miss the tolerance below.
    label->transform().SetPosition({5.0f, 0.0f, 0.0f});
    label->SetFaceCamera(true);
    camera->transform().SetEulerAngles({0.0f, 25.0f, 0.0f});
    Step();
    const glm::mat4& model = backend().lastInstances()[0].model;
    const glm::vec3 facing = glm::normalize(glm::vec3(model * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)));
    EXPECT_NEAR(glm::dot(facing, -camera->transform().forward()), 1.0f, 1e-5f);

    // A text without glyphs costs no draw call.
    label->SetText("");
    Step();
    EXPECT_EQ(renderer.stats().drawCalls, 0u);
}

TEST_F(RenderTextLabelTest, GlyphsAreLaidOutAgainWhenTheFontAtlasGrows) {
    const auto font = Font::Default(17);  // a size no other test uses, so its atlas starts small
    label->SetFont(font);
    // The first frame lays out and uploads the label; the second must send nothing, which gives
    // the later count a clean start.
    Step();
    Step();
    ASSERT_EQ(renderer.stats().meshUploads, 0u);

    // Other text adding glyphs until the atlas doubles moves every glyph's coordinates.
    const int height = font->atlas().height;
    // Stops as soon as the height changes. The upper limit ends the loop if the atlas never grows,
    // and the assertion below then fails.
    for (char32_t c = 0x100; font->atlas().height == height && c < 0x2000; ++c) font->GetGlyph(c);
    ASSERT_GT(font->atlas().height, height);
    Step();
    // The label's text was not touched, so this upload comes from the new coordinates alone: in an
    // atlas twice as high, a glyph edge at 0.5 moves to 0.25.
    EXPECT_EQ(renderer.stats().meshUploads, 1u);
}

}  // namespace
}  // namespace engine::testing
