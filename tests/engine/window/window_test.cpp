/*
 * Drives a window from SDL's event queue to the engine. PumpEvents turns queued events into
 * pointer input, pauses, size changes, full-screen switches or a quit request, and the tests read
 * the outcome from Input, Screen, the engine or the window itself. Pointer state is read after a
 * pump and a step, in that order, while pause and quit show right after the pump. The video driver
 * variable and the quit signal belong to the whole process, so they are set up before each window
 * opens.
 */
#include "engine/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "common/engine_fixture.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/window/quit_signal.h"

namespace engine::testing {
namespace {

// A real window on SDL's off-screen driver, driven by events pushed into SDL's queue as the platform
// would deliver them.
class WindowTest : public EngineTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A request left over from an earlier test would otherwise end the pumping at once.
        QuitSignal::Clear();
        opened = Window::Open();
        // Skipping here also skips the test body, so no test runs with a null window. TearDown
        // still runs.
        if (!opened) GTEST_SKIP() << "no off-screen window on this machine: " << opened.error;
        window = opened.value.get();
    }

    void TearDown() override { QuitSignal::Clear(); }

    static void PushWindowEvent(uint8_t kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        SDL_PushEvent(&event);
    }
    static void PushMouseButton(uint32_t type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, whereas mouse positions
    // are in window units.
    static void PushFinger(uint32_t type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }
    // Pumps the window's events and runs the frame that reads them.
    void PumpAndStep() {
        window->PumpEvents();
        Step();
    }

    // Owns the window; the pointer below only borrows it.
    OpenResult<Window> opened;
    Window* window = nullptr;
};

TEST_F(WindowTest, OpensPortraitAndPublishesItsDrawableSize) {
    EXPECT_EQ(window->size(), glm::ivec2(540, 960));
    EXPECT_EQ(glm::ivec2(Screen::size()), window->drawableSize());
    EXPECT_NE(window->CreateRenderBackend(), nullptr);

    // The change of size arrives as an event, so Screen is compared only after a pump.
    SDL_SetWindowSize(window->sdlWindow(), 600, 800);
    window->PumpEvents();
    EXPECT_EQ(glm::ivec2(Screen::size()), window->drawableSize());
    EXPECT_EQ(Screen::width(), 600);
}

TEST_F(WindowTest, MouseAndFirstTouchDriveThePointerWithTheOriginBottomLeft) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    PumpAndStep();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y from the top and the pointer is put at the pixel's centre: x = 10 + 0.5 and y =
    // 960 - 20 - 0.5 = 939.5.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(10.5f, 939.5f));
    PushMouseButton(SDL_MOUSEBUTTONUP, 10, 20);
    PumpAndStep();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is not the pointer
    PumpAndStep();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Fractions scale to the whole window with y flipped and no half pixel added: 0.5 * 540 = 270
    // and (1 - 0.25) * 960 = 720.
    EXPECT_EQ(Input::MousePosition(), glm::vec2(270.0f, 720.0f));
    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    PumpAndStep();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "lifting the other finger ends nothing";
    EXPECT_EQ(Input::MousePosition(), glm::vec2(270.0f, 480.0f));
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    PumpAndStep();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowTest, MinimisingOrLosingFocusPausesTheEngineAndCancelsAPress) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
    PumpAndStep();
    ASSERT_TRUE(Input::GetMouseButton(0));

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PumpAndStep();
    EXPECT_TRUE(engine.paused());
    // The button was never released, so the press ends as cancelled and not as a normal lift.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->PumpEvents();
    EXPECT_FALSE(engine.paused());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window->PumpEvents();
    EXPECT_TRUE(engine.paused());
    // Focus and minimising are separate reasons to pause. Regaining focus clears only the first,
    // so the engine runs again only once the window is restored too.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->PumpEvents();
    EXPECT_TRUE(engine.paused()) << "still minimised";
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->PumpEvents();
    EXPECT_FALSE(engine.paused());
}

TEST_F(WindowTest, ClosingOrATerminateSignalRequestsQuit) {
    EXPECT_TRUE(window->PumpEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(WindowTest, TerminateSignalIsCaughtAndEndsTheLoop) {
    int frames = 0;
    window->RunLoop([&](float delta) {
        EXPECT_GE(delta, 0.0f);
        // The handler has run by the time raise returns, and this call still returns true, so it
        // is the loop that stops. The limit of ten ends the test even if the signal goes
        // unnoticed.
        if (++frames == 2) std::raise(SIGTERM);
        return frames < 10;
    });
    EXPECT_EQ(frames, 2) << "the loop ends at the next pump, not by killing the process";
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(WindowTest, F11TogglesFullScreen) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    window->PumpEvents();
    EXPECT_TRUE(window->fullscreen());
    // The event is unchanged and its repeat field is still zero, so it counts as a second press
    // without a key release in between.
    SDL_PushEvent(&key);
    window->PumpEvents();
    EXPECT_FALSE(window->fullscreen());
}

TEST(WindowOpenTest, WithoutOpenGlOpeningFailsWithAReason) {
    // SDL's dummy driver offers no OpenGL, so opening has to fail and say why.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const OpenResult<Window> result = Window::Open();
    // Put back at once, since the variable would outlive this test.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("OpenGL"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace engine::testing
