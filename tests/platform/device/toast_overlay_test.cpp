/*
 * Puts a toast above a full-size button in a running engine and checks that it lets the tap
 * through, fades while the game is paused and can be shown again. Time moves only through step, so
 * the fade is counted in frames of a sixtieth of a second.
 */
#include "platform/device/toast_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace platform {
namespace {

TEST(ToastOverlayTest, AToastNeverTakesAPressAndGoesByItselfOnTheRealClock) {
    engine::Screen::SetSize(540, 960);
    // Input is shared by the whole process, so it is reset here and again at the end.
    engine::Input::Reset();
    engine::Runtime runtime(true);
    const auto step = [&](int frames) { runtime.engine.RunFrames(frames, 1.0f / 60.0f); };
    int clicks = 0;
    engine::GameObject& canvas = engine::GameObject::Create("GameCanvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& play = engine::GameObject::Create("Play", &canvas.transform());
    // The button fills the canvas, so wherever the toast sits, a tap on it is also over the
    // button.
    play.AddComponent<engine::RectTransform>().StretchToParent();
    play.AddComponent<engine::Image>();
    play.AddComponent<engine::Button>().onClick().AddListener([&] { ++clicks; });
    step(2);

    ToastOverlay toasts;
    toasts.Show("Copied to the clipboard");
    // A paused game keeps the real clock running, and so the toast's fade.
    runtime.engine.clock().timeScale = 0.0f;
    // Half a second of real time.
    step(30);
    ASSERT_TRUE(toasts.shown());
    engine::GameObject* pill = engine::GameObject::Find("Toast");
    ASSERT_NE(pill, nullptr);
    const glm::vec2 at = pill->GetComponent<engine::RectTransform>()->ScreenPosition();
    EXPECT_EQ(pill->GetComponentInChildren<engine::Text>()->text(), "Copied to the clipboard");
    // Press and release go into separate frames, so the button sees a full click.
    engine::Input::Feed().PointerDown(at);
    step(1);
    engine::Input::Feed().PointerUp(at);
    step(1);
    EXPECT_EQ(clicks, 1) << "the tap went through the toast";

    // Hold time plus both fades, turned into frames. The 32 frames already run since Show come on
    // top as a margin.
    step(static_cast<int>((ToastOverlay::kHoldSeconds + 2.0 * ToastOverlay::kFadeSeconds) * 60.0));
    EXPECT_FALSE(toasts.shown());

    // Shown again after it went, it comes back.
    toasts.Show("Again");
    step(1);
    EXPECT_TRUE(toasts.shown());
    engine::Input::Reset();
}

}  // namespace
}  // namespace platform
