/*
 * Runs the three resize helpers over a table of starting draw modes, with a fresh renderer of size
 * 1 by 2 per row, and checks both the mode and the size left behind. Setting both sides ends in
 * Sliced even from Tiled, while setting one side turns Simple into Tiled and leaves Sliced as it
 * is.
 */
#include "game/lib/sprite_renderer_extend.h"

#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"

namespace game::testing {
namespace {

using Mode = engine::SpriteDrawMode;

TEST(SpriteRendererExtendTest, ResizingPicksADrawModeThatHasASize) {
    enum class Call { Size, SizeX, SizeY };
    struct Case {
        Mode before;
        Call call;
        Mode after;
        glm::vec2 size;
    };
    const Case cases[] = {
        {Mode::Tiled, Call::Size, Mode::Sliced, {5.0f, 6.0f}},
        {Mode::Simple, Call::Size, Mode::Sliced, {5.0f, 6.0f}},
        {Mode::Simple, Call::SizeX, Mode::Tiled, {5.0f, 2.0f}},
        {Mode::Sliced, Call::SizeX, Mode::Sliced, {5.0f, 2.0f}},
        {Mode::Sliced, Call::SizeY, Mode::Sliced, {1.0f, 6.0f}},
        {Mode::Simple, Call::SizeY, Mode::Tiled, {1.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        engine::SpriteRenderer renderer;
        renderer.drawMode = c.before;
        // The start values differ from the new ones, so a one-sided call shows whether the other
        // side survives: SetSizeX with 5 must leave 5 by 2.
        renderer.size = {1.0f, 2.0f};
        switch (c.call) {
            case Call::Size:
                SpriteRendererExtend::SetSize(renderer, 5.0f, 6.0f);
                break;
            case Call::SizeX:
                SpriteRendererExtend::SetSizeX(renderer, 5.0f);
                break;
            case Call::SizeY:
                SpriteRendererExtend::SetSizeY(renderer, 6.0f);
                break;
        }
        SCOPED_TRACE(static_cast<int>(&c - cases));
        EXPECT_EQ(renderer.drawMode, c.after);
        EXPECT_EQ(renderer.size, c.size);
    }
}

}  // namespace
}  // namespace game::testing
