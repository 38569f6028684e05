/*
 * Drives the ad overlay through the simulated network, with one game button filling the screen
 * beneath it. Presses and ad callbacks go into one shared list of events, so a test can read both
 * who received a tap and in what order. The tests load or create an ad, step past its latency and
 * look up the overlay's objects by name; one follows an interstitial until the player closes it,
 * the other measures the banner strip in screen pixels.
 */
#include "platform/ads/ad_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/core/service_loop.h"
#include "platform/device/in_memory_device.h"

namespace platform {
namespace {

const std::string kKey(86, 'k');
const std::string kUnit = "0123456789abcdef";

// The headless runtime with the overlay as the network's presenter and a game button filling the
// screen under it.
class AdOverlayTest : public ::testing::Test {
protected:
    AdOverlayTest() {
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        // Frames stepped by the test drive the network through the loop, so its latencies elapse
        // without real waiting.
        loop.Add(network);
        FullScreenAdHandlers handlers;
        handlers.onAdClicked = [this](const std::string&, const AdInfo&) { events.push_back("clicked"); };
        handlers.onAdHidden = [this](const std::string&, const AdInfo&) { events.push_back("hidden"); };
        network.SetInterstitialHandlers(handlers);
        network.SetSdkKey(kKey);
        network.Initialize(nullptr);

        engine::GameObject& canvas = engine::GameObject::Create("GameCanvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
        engine::GameObject& play = engine::GameObject::Create("Play", &canvas.transform());
        play.AddComponent<engine::RectTransform>().StretchToParent();
        play.AddComponent<engine::Image>();
        play.AddComponent<engine::Button>().onClick().AddListener([this] { events.push_back("game"); });
        // Half a second, well past the 0.1 s start time, so the network is up before a test uses
        // it.
        Step(30);
    }
    ~AdOverlayTest() override {
        // Taken out of the loop first, since the network is declared later and so destroyed
        // earlier than the loop that refers to it.
        loop.Remove(network);
        engine::Input::Reset();
    }

    // At 60 frames a second the 0.5 s latency is 30 frames, covered by the tests' 40, and the 3 s
    // watch time is 180.
    static AdSettings Settings() {
        AdSettings settings;
        settings.startSeconds = 0.1;
        settings.watchSeconds = 3.0;
        settings.interstitial.loadLatencySeconds = 0.5;
        settings.banner.loadLatencySeconds = 0.5;
        return settings;
    }

    void Step(int frames = 1) { runtime.engine.RunFrames(frames, 1.0f / 60.0f); }
    void Tap(glm::vec2 at) {
        engine::Input::Feed().PointerDown(at);
        Step();
        engine::Input::Feed().PointerUp(at);
        Step();
    }
    static glm::vec2 ScreenOf(const char* name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        // A missing object fails the expectation yet gives a point off the screen instead of a
        // null dereference.
        return object ? object->GetComponent<engine::RectTransform>()->ScreenPosition() : glm::vec2(-1.0f);
    }

    engine::Runtime runtime{true};
    ServiceLoop loop{runtime.engine, true};
    AdOverlay overlay;
    InMemoryDevice device;
    SimulatedAdNetwork network{Settings(), device, 1, &overlay};
    std::vector<std::string> events;
};

TEST_F(AdOverlayTest, AShownAdTakesEveryPressAndClosesOnlyAfterItsTime) {
    const glm::vec2 middle{270.0f, 480.0f};
    Tap(middle);
    ASSERT_EQ(events, std::vector<std::string>{"game"});
    events.clear();

    network.LoadInterstitial(kUnit);
    Step(40);
    ASSERT_TRUE(network.IsInterstitialReady(kUnit));
    network.ShowInterstitial(kUnit);
    Step();
    ASSERT_TRUE(overlay.fullScreenShown());
    EXPECT_EQ(engine::GameObject::Find("Close"), nullptr) << "no way out before the count-down ends";
    const glm::vec2 corner = ScreenOf("Countdown");

    // Taps on the ad reach the ad, never the game under it; the corner only counts down.
    Tap(middle);
    Tap(corner);
    // Seven of the 180 frames have passed after this step, so the tap in the corner counted as
    // another click on the ad.
    Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "clicked"}));
    EXPECT_TRUE(network.IsShowingAd());

    Step(3 * 60);
    ASSERT_NE(engine::GameObject::Find("Close"), nullptr);
    // The close button takes the countdown's exact place, so the same point that gave a click now
    // closes the ad.
    EXPECT_EQ(ScreenOf("Close"), corner);
    EXPECT_TRUE(network.IsShowingAd()) << "it waits for the player's tap";
    Tap(corner);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "clicked", "hidden"}));
    EXPECT_FALSE(overlay.fullScreenShown());

    events.clear();
    Tap(middle);
    EXPECT_EQ(events, std::vector<std::string>{"game"});
}

TEST_F(AdOverlayTest, TheBannerStripSitsAtTheBottomWithItsReservedHeight) {
    network.CreateBanner(kUnit, BannerPosition::kBottomCenter);
    network.SetBannerBackgroundColor(kUnit, {0.9f, 0.2f, 0.2f, 1.0f});
    network.ShowBanner(kUnit);
    Step(40);
    engine::GameObject* strip = engine::GameObject::Find("AdBanner");
    ASSERT_NE(strip, nullptr);
    const auto corners = strip->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // 540 px wide on a 1080-wide reference: half a reference unit a pixel.
    EXPECT_FLOAT_EQ(corners[0].y, 0.0f);
    EXPECT_FLOAT_EQ(corners[1].y, kBannerHeightReference * 0.5f);
    EXPECT_FLOAT_EQ(corners[0].x, 0.0f);
    EXPECT_FLOAT_EQ(corners[3].x, 540.0f);
    EXPECT_EQ(strip->GetComponent<engine::Image>()->color(), glm::vec4(0.9f, 0.2f, 0.2f, 1.0f));

    network.SetBannerWidth(kUnit, 320.0f);
    Step();
    const auto narrow = strip->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // The width is given in screen pixels and stays centred: 320 of 540 puts the edges at 110 and
    // 430.
    EXPECT_FLOAT_EQ(narrow[3].x - narrow[0].x, 320.0f);
    EXPECT_FLOAT_EQ((narrow[3].x + narrow[0].x) / 2.0f, 270.0f);

    network.HideBanner(kUnit);
    Step();
    // Hiding removes the object from the scene, so strip must not be used past this point.
    EXPECT_EQ(engine::GameObject::Find("AdBanner"), nullptr);
}

}  // namespace
}  // namespace platform
