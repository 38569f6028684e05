/*
 * Checks through the render system's statistics that UI canvases get drawn whether they were
 * created before or after it. Each panel is a single image on its own canvas, so it costs one
 * overlay draw call and two triangles. Canvases are then disabled or destroyed and the render
 * system replaced, with a step before the counts are read again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

class UiOverlayTest : public UiTest {
protected:
    GameObject& MakePanel(int sortingOrder) {
        GameObject& canvas = MakeCanvas({0, 0}, sortingOrder);
        MakeWidget(canvas, "Panel", {0, 0}, {100, 100}).AddComponent<Image>();
        return canvas;
    }
};

TEST_F(UiOverlayTest, CanvasesReachTheRenderSystemStartedBeforeOrAfterThem) {
    GameObject& early = MakePanel(0);
    auto render = std::make_unique<RenderSystem>(engine);
    GameObject& late = MakePanel(1);
    Step();
    EXPECT_EQ(render->stats().overlayDrawCalls, 2u);
    EXPECT_EQ(render->stats().triangles, 4u);

    late.GetComponent<Canvas>()->SetEnabled(false);
    Step();
    EXPECT_EQ(render->stats().overlayDrawCalls, 1u);
    DestroyImmediate(early);
    Step();
    EXPECT_EQ(render->stats().overlayDrawCalls, 0u);

    // A render system that goes away and a new one: the canvases follow, nothing dangles.
    late.GetComponent<Canvas>()->SetEnabled(true);
    render.reset();
    // Runs a frame with no render system while the late canvas is enabled.
    Step();
    render = std::make_unique<RenderSystem>(engine);
    Step();
    EXPECT_EQ(render->stats().overlayDrawCalls, 1u);
}

}  // namespace
}  // namespace engine::testing
