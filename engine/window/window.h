#pragma once

#include <cstdint>
#include <functional>
#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/window/frame_pacer.h"
#include "engine/window/open_result.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class GlSurface;
class RenderBackend;

struct WindowSettings {
    std::string title = "Epoch Dash";
    int width = 540;  // portrait phone proportions
    int height = 960;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;
};

// The game's window: an OpenGL surface whose drawable size is the Screen's. Each PumpEvents feeds the
// mouse and the first touch into the input feed, pauses the engine while the window is minimised or
// out of focus, and turns closing, Ctrl+C and SIGTERM into Engine::RequestQuit; F11 toggles full screen
// and F3 the statistics overlay (drawn by whoever reads `statsOverlay`).
class Window {
public:
    // An error result (logged), never a crash, without a display or without OpenGL 3.3: the caller then
    // runs headless.
    static OpenResult<Window> Open(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::unique_ptr<RenderBackend> CreateRenderBackend() const;

    // Handles every waiting event; false once quitting was asked for.
    bool PumpEvents();
    // Shows the frame just drawn, then waits as the frame pacer says.
    void Present();
    // Pumps, calls `frame` with the real time since the previous frame, presents; until `frame` returns
    // false or quitting is asked for. While the engine is paused no frames run and it waits for events.
    // In the browser it hands the loop to the page's animation frames and returns at once, so whatever
    // `frame` uses must outlive the call.
    void RunLoop(const std::function<bool(float deltaSeconds)>& frame);

    glm::ivec2 drawableSize() const;
    glm::ivec2 size() const;
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool fullscreen);
    bool vsync() const { return !pacer_.limiting(); }
    bool minimized() const { return minimized_; }
    bool focused() const { return focused_; }
    bool quitRequested() const { return quitRequested_; }
    bool statsOverlay() const { return statsOverlay_; }
    SDL_Window* sdlWindow() const;

private:
    enum class PointerSource : uint8_t { None, Mouse, Touch };

    Window(std::unique_ptr<GlSurface> surface, const WindowSettings& settings, bool vsyncOn,
           double refreshRate);
    void Handle(const SDL_Event& event);
    void RequestQuit();
    void UpdateScreen();
    void UpdatePause();
    glm::vec2 FromWindow(int x, int y) const;
    glm::vec2 FromTouch(float x, float y) const;
#if defined(__EMSCRIPTEN__)
    void BrowserFrame();
    std::function<bool(float)> browserFrame_;
    double browserLast_ = 0.0;
#endif

    std::unique_ptr<GlSurface> surface_;
    FramePacer pacer_;
    glm::ivec2 previousScreen_;
    bool fullscreen_;
    bool minimized_ = false;
    bool focused_ = true;
    bool pausedByWindow_ = false;
    bool quitRequested_ = false;
    bool statsOverlay_ = false;
    PointerSource pointer_ = PointerSource::None;
    int64_t finger_ = 0;
};

}  // namespace engine
