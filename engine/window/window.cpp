/*
 * Opens an SDL window with an OpenGL surface and runs the frame loop on it, on the desktop or in a
 * browser page. Each turn of the loop first drains SDL's events, which update pointer, focus and
 * quit state, then runs a frame unless the window has paused. Mouse and touch compete for one
 * pointer, so the input feed follows a single press at a time. Sizes flow from the surface into
 * the global Screen, whose earlier size is put back when the window is destroyed.
 */
#include "engine/window/window.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/window/gl_surface.h"
#include "engine/window/quit_signal.h"

namespace engine {

namespace {

#if defined(__EMSCRIPTEN__)
// A page behind another window still shows, and a hidden one gets no animation frames anyway.
constexpr bool kPauseWhenUnfocused = false;
#else
constexpr bool kPauseWhenUnfocused = true;
constexpr int kPausedWaitMilliseconds = 100;
#endif

// A steady clock, so a change of the system time cannot bend a frame's duration. Only the
// difference between two readings means anything.
double Now() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

OpenResult<Window> Window::Open(const WindowSettings& settings) {
    OpenResult<Window> result;
    QuitSignal::Install();
#if !defined(__EMSCRIPTEN__)
    // Without either variable no display server is reachable, and probing for one only makes the display
    // libraries print errors of their own; a driver asked for by name is still tried.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        result.error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return result;
    }
#endif
    uint32_t flags = 0;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    // A width or height below 1 becomes 1, so 0 x 960 asks for 1 x 960. Create is handed
    // result.error, so the null return below adds no message of its own.
    auto surface =
        GlSurface::Create(settings.title.c_str(), {std::max(settings.width, 1), std::max(settings.height, 1)},
                          flags, result.error);
    if (!surface) return result;
    // Without a display SDL may settle on a driver that draws nowhere; a player would see nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // A driver that draws nowhere passes when it was asked for by that very name, as with
    // SDL_VIDEODRIVER=dummy.
    if (invisible && (asked == nullptr || std::strcmp(asked, driver) != 0)) {
        // As expected as having no video device at all; the caller reports it as it sees fit.
        result.error = fmt::format("no display (SDL found only the '{}' video driver)", driver);
        return result;
    }

#if defined(__EMSCRIPTEN__)
    const bool vsyncOn = true;  // the page's animation frames
#else
    // The swap interval belongs to the current GL context, so the surface has to exist first.
    // Vsync counts as on only if it was both wanted and accepted.
    const bool vsyncOn = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    if (settings.vsync && !vsyncOn)
        spdlog::info("Window: no vsync here ({}); limiting to 60 fps", SDL_GetError());
#endif
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(surface->window());
    // 0.0 means an unknown rate; SDL also reports 0 itself when the display does not specify one.
    const double refreshRate =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0.0;
    result.value.reset(new Window(std::move(surface), settings, vsyncOn, refreshRate));
    return result;
}

// previousScreen_ must be read in the initialiser list, before UpdateScreen overwrites the global
// size that the destructor puts back.
Window::Window(std::unique_ptr<GlSurface> surface, const WindowSettings& settings, bool vsyncOn,
               double refreshRate)
    : surface_(std::move(surface)),
      pacer_(vsyncOn, refreshRate),
      previousScreen_(Screen::width(), Screen::height()),
      fullscreen_(settings.fullscreen) {
    UpdateScreen();
    const glm::ivec2 drawable = drawableSize();
    spdlog::info("Window: {} x {} ({} x {} pixels), {}", size().x, size().y, drawable.x, drawable.y,
                 vsyncOn ? "vsync" : "60 fps limiter");
}

Window::~Window() {
    Screen::SetSize(previousScreen_.x, previousScreen_.y);
}

std::unique_ptr<RenderBackend> Window::CreateRenderBackend() const {
    return surface_->CreateRenderBackend();
}

SDL_Window* Window::sdlWindow() const {
    return surface_->window();
}

glm::ivec2 Window::drawableSize() const {
    return surface_->drawableSize();
}

glm::ivec2 Window::size() const {
    return surface_->windowSize();
}

// Nothing clears quitRequested_, so after the first false every later call returns false too.
bool Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
    if (QuitSignal::Raised()) RequestQuit();
    return !quitRequested_;
}

// May run several times for one closing, since a close event and SDL_QUIT can both arrive. The
// flag ends the loop even when no engine exists.
void Window::RequestQuit() {
    quitRequested_ = true;
    if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}

void Window::Handle(const SDL_Event& event) {
    InputFeed& feed = Input::Feed();
    switch (event.type) {
        case SDL_QUIT:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                // SDL sends this event for size changes made by the program as well as by the
                // user.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreen();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    RequestQuit();
                    break;
                default:
                    break;
            }
            // Runs after every window event, because the pause depends on minimised and focus
            // state together.
            UpdatePause();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can repeat a touch as a mouse event under SDL_TOUCH_MOUSEID; without this test
            // one tap could arrive through both paths. A press while another pointer is down is
            // dropped.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                pointer_ == PointerSource::None) {
                pointer_ = PointerSource::Mouse;
                feed.PointerDown(FromWindow(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // After a pause has cancelled the press, pointer_ is None, so the late button-up is
            // ignored and the feed gets no PointerUp after Cancel.
            if (event.button.button == SDL_BUTTON_LEFT && pointer_ == PointerSource::Mouse) {
                pointer_ = PointerSource::None;
                feed.PointerUp(FromWindow(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion is passed on with no button held too, unlike finger motion, but the mouse
            // stays silent during a touch.
            if (event.motion.which != SDL_TOUCH_MOUSEID && pointer_ != PointerSource::Touch) {
                feed.PointerMove(FromWindow(event.motion.x, event.motion.y));
            }
            break;
        case SDL_FINGERDOWN:
            // The first finger owns the pointer until it lifts. A second finger fails this test,
            // and its motion and release fail the id tests below.
            if (pointer_ == PointerSource::None) {
                pointer_ = PointerSource::Touch;
                finger_ = event.tfinger.fingerId;
                feed.PointerDown(FromTouch(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (pointer_ == PointerSource::Touch && event.tfinger.fingerId == finger_) {
                feed.PointerMove(FromTouch(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (pointer_ == PointerSource::Touch && event.tfinger.fingerId == finger_) {
                pointer_ = PointerSource::None;
                feed.PointerUp(FromTouch(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_KEYDOWN:
            // A held key keeps sending key-downs, which would flip these toggles back and forth.
            if (event.key.repeat != 0) break;
            if (event.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
            if (event.key.keysym.sym == SDLK_F3) statsOverlay_ = !statsOverlay_;
            break;
        default:
            break;
    }
}

// Acts only when the combined state changes, so a mere resize never touches the engine's pause. A
// minimised window that regains focus stays paused until it is restored.
void Window::UpdatePause() {
    const bool paused = minimized_ || (!focused_ && kPauseWhenUnfocused);
    if (paused == pausedByWindow_) return;
    // Recorded even without an engine, because the frame loops read this flag themselves.
    pausedByWindow_ = paused;
    // A press in progress cannot finish while the window is away: it ends as cancelled, not as a tap.
    if (paused && pointer_ != PointerSource::None) {
        pointer_ = PointerSource::None;
        Input::Feed().Cancel();
    }
    if (Engine::HasCurrent()) Engine::Current().SetPaused(paused);
}

void Window::UpdateScreen() {
    const glm::ivec2 drawable = drawableSize();
    // With no usable size, Screen keeps the last good one.
    if (drawable.x <= 0 || drawable.y <= 0) return;
    Screen::SetSize(drawable.x, drawable.y);
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(surface_->window());
    // For example, 96 dpi with 1080 drawable pixels across 540 window points gives 96 * 1080 / 540
    // = 192. If the query fails, the dpi stays as it was.
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
        // The display's figure is per window point; drawable pixels may be denser.
        Screen::SetDpi(dpi * static_cast<float>(drawable.x) / static_cast<float>(std::max(size().x, 1)));
    }
}

// fullscreen_ changes only once SDL agrees, so after a failure F11 tries the same direction again.
void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(surface_->window(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        spdlog::warn("Window: cannot {} full screen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    UpdateScreen();
}

glm::vec2 Window::FromWindow(int x, int y) const {
    // Window points to drawable pixels at the pixel's centre, with y turned to grow upwards.
    const glm::vec2 window(size());
    const glm::vec2 drawable(drawableSize());
    // Guards the division below.
    if (window.x <= 0.0f || window.y <= 0.0f) return glm::vec2(0.0f);
    // In a 540 x 960 window with a 1080 x 1920 drawable, the top left point (0, 0) becomes (0.5,
    // 959.5) and then (1, 1919).
    return glm::vec2(static_cast<float>(x) + 0.5f, window.y - static_cast<float>(y) - 0.5f) * drawable /
           window;
}

// SDL gives touches as fractions of the window with y downwards, so (0.25, 0.25) on 1080 x 1920
// becomes (270, 1440).
glm::vec2 Window::FromTouch(float x, float y) const {
    return glm::vec2(x, 1.0f - y) * glm::vec2(drawableSize());
}

#if defined(__EMSCRIPTEN__)
// The browser shows the canvas after each animation frame and paces the frames itself.
void Window::Present() {}

// The callback is copied into a member because this call returns while the page goes on calling
// BrowserFrame; the window must outlive that loop too.
void Window::RunLoop(const std::function<bool(float)>& frame) {
    browserFrame_ = frame;
    browserLast_ = Now();
    emscripten_set_main_loop_arg([](void* self) { static_cast<Window*>(self)->BrowserFrame(); }, this, 0, 0);
}

void Window::BrowserFrame() {
    const double now = Now();
    const bool running = PumpEvents();
    if (pausedByWindow_) {
        // Keeps the paused time out of the next delta.
        browserLast_ = now;
        return;
    }
    // A long gap (the tab was away) counts as one ordinary frame, not as a jump of the run.
    const auto delta = static_cast<float>(std::min(now - browserLast_, 0.1));
    browserLast_ = now;
    // The short circuit keeps a frame from running once quitting was asked for.
    if (!running || !browserFrame_(delta)) emscripten_cancel_main_loop();
}
#else
void Window::Present() {
    surface_->Swap();
    // The clock is read after the swap, so time spent blocked on vsync is already included.
    const double wait = pacer_.AfterSwap(Now());
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void Window::RunLoop(const std::function<bool(float)>& frame) {
    double last = Now();
    while (PumpEvents()) {
        if (pausedByWindow_) {
            // The null event leaves whatever arrives in the queue for PumpEvents. The timeout
            // matters because a quit signal is polled there, and is so noticed after about 100 ms
            // at most.
            SDL_WaitEventTimeout(nullptr, kPausedWaitMilliseconds);
            // Without this, the first delta after a pause would span the whole pause.
            last = Now();
            continue;
        }
        const double now = Now();
        const auto delta = static_cast<float>(now - last);
        last = now;
        // A frame that returns false is not presented.
        if (!frame(delta)) break;
        Present();
    }
}
#endif

}  // namespace engine
