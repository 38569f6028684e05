#pragma once

#include <cstdint>
#include <glm/ext/vector_int2.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class RenderBackend;

// An SDL window holding an OpenGL 3.3 core context (OpenGL ES 3.0 as the second choice), current on the
// calling thread. What Window and OffscreenContext share; not for game code.
class GlSurface {
public:
    // nullptr and `error` set (and logged) when there is no display or no such GL.
    static std::unique_ptr<GlSurface> Create(const char* title, glm::ivec2 size, uint32_t windowFlags,
                                             std::string& error);
    ~GlSurface();
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    SDL_Window* window() const { return window_; }
    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    void Swap();
    // A GL back-end bound to this context: it stops touching GL once the surface is gone.
    std::unique_ptr<RenderBackend> CreateRenderBackend() const;

private:
    GlSurface(SDL_Window* window, void* context);

    SDL_Window* window_;
    void* context_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace engine
