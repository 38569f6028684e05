/*
 * Creates an SDL window with a GL context and ties the lifetime of both to one object. Create
 * starts SDL video, requests desktop GL 3.3 core (ES 3.0 on the web), and retries once with ES 3.0
 * if only the context failed. On success the destructor owes the matching shutdown; on failure
 * Create undoes its own steps.
 */
#include "engine/window/gl_surface.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "engine/render/driver_allocation_scope.h"
#include "engine/render/gl_backend.h"

namespace engine {

namespace {

void RequestContext(int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
}

}  // namespace

std::unique_ptr<GlSurface> GlSurface::Create(const char* title, glm::ivec2 size, uint32_t windowFlags,
                                             std::string& error) {
    // Ctrl+C and SIGTERM are the engine's to handle (QuitSignal), and touches are read as touches only.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    const DriverAllocationScope driverSetUp;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // Expected on a machine without a display, so not logged here: the caller knows what comes next.
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Attributes are global to SDL and are read when a window and context are created, so
    // leftovers from an earlier window are cleared and the new values set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#if defined(__EMSCRIPTEN__)
    RequestContext(SDL_GL_CONTEXT_PROFILE_ES, 3, 0);  // WebGL2
#else
    RequestContext(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
#endif
    const uint32_t flags = windowFlags | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (window != nullptr && context == nullptr) {
        // Some drivers only offer OpenGL ES; the window has to be made again for the other API.
        SDL_DestroyWindow(window);
        RequestContext(SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
        window =
            SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    }
    if (context == nullptr) {
        // The message is built before the clean-up below, because further SDL calls may replace
        // the text SDL_GetError returns.
        error =
            std::string(window == nullptr ? "no window with OpenGL: " : "no OpenGL 3.3 or OpenGL ES 3.0: ") +
            SDL_GetError();
        spdlog::error("Window: {}", error);
        if (window != nullptr) SDL_DestroyWindow(window);
        // SDL counts subsystem starts, so this undoes only the start made above and leaves video
        // running for another open surface.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    return std::unique_ptr<GlSurface>(new GlSurface(window, context));
}

GlSurface::GlSurface(SDL_Window* window, void* context) : window_(window), context_(context) {}

// The token is released first, so a back-end that outlives the surface can tell that GL is gone.
// The context is then deleted before its window, and SDL video is let go last.
GlSurface::~GlSurface() {
    alive_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// In pixels, whereas windowSize is in screen units: on a display scaled by 2, an 800 x 600 window
// can have a 1600 x 1200 drawable.
glm::ivec2 GlSurface::drawableSize() const {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 GlSurface::windowSize() const {
    glm::ivec2 size(0);
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

void GlSurface::Swap() {
    SDL_GL_SwapWindow(window_);
}

std::unique_ptr<RenderBackend> GlSurface::CreateRenderBackend() const {
    // GL calls act on the thread's current context, which may belong to another surface by now.
    SDL_GL_MakeCurrent(window_, context_);
    return CreateGlBackend(alive_);
}

}  // namespace engine
