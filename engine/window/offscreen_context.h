#pragma once

#include <glm/ext/vector_int2.hpp>
#include <memory>

#include "engine/window/open_result.h"

namespace engine {

class GlSurface;
class RenderBackend;

// A GL context with no display at all, for screenshots and render tests: SDL's off-screen video driver
// over EGL (Mesa's software renderer will do). While it lives, Screen reports its size.
class OffscreenContext {
public:
    // Chooses SDL's off-screen driver unless SDL video is already running. An error result, never a
    // crash, when no such context can be made here.
    static OpenResult<OffscreenContext> Create(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    glm::ivec2 size() const { return size_; }
    // Keep the context alive as long as the back-end is in use.
    std::unique_ptr<RenderBackend> CreateRenderBackend() const;

private:
    OffscreenContext(std::unique_ptr<GlSurface> surface, glm::ivec2 size);

    std::unique_ptr<GlSurface> surface_;
    glm::ivec2 size_;
    glm::ivec2 previousScreen_;
};

}  // namespace engine
