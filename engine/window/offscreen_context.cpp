/*
 * Opens a hidden GL surface of a fixed size and makes Screen report that size until the context is
 * destroyed.
 */
#include "engine/window/offscreen_context.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

#include "engine/core/screen.h"
#include "engine/render/render_backend.h"
#include "engine/window/gl_surface.h"

namespace engine {

OpenResult<OffscreenContext> OffscreenContext::Create(int width, int height) {
    OpenResult<OffscreenContext> result;
    if (width <= 0 || height <= 0) {
        result.error = "an off-screen context needs a positive size, not " + std::to_string(width) + " x " +
                       std::to_string(height);
        spdlog::error("OffscreenContext: {}", result.error);
        return result;
    }
    // The driver is picked when SDL video starts; a window already open keeps its own.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A GL context needs a window even when nothing is shown, hence the hidden one. On failure the
    // reason is already in result.error.
    auto surface = GlSurface::Create("offscreen", {width, height}, SDL_WINDOW_HIDDEN, result.error);
    if (!surface) return result;
    result.value.reset(new OffscreenContext(std::move(surface), {width, height}));
    return result;
}

OffscreenContext::OffscreenContext(std::unique_ptr<GlSurface> surface, glm::ivec2 size)
    : surface_(std::move(surface)), size_(size), previousScreen_(Screen::width(), Screen::height()) {
    // previousScreen_ was read in the initialiser list, before this overwrites the size. Contexts
    // whose lifetimes overlap must therefore end in reverse order, or a stale size is restored.
    Screen::SetSize(size.x, size.y);
}

OffscreenContext::~OffscreenContext() {
    Screen::SetSize(previousScreen_.x, previousScreen_.y);
}

std::unique_ptr<RenderBackend> OffscreenContext::CreateRenderBackend() const {
    return surface_->CreateRenderBackend();
}

}  // namespace engine
