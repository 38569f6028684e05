#pragma once

#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "platform/ads/ad_network.h"

namespace engine {
class GameObject;
}

namespace platform {

// The banner strip's height in units of the 1080 x 1920 reference canvas (the game's own canvases use
// the same reference and match the width), so the game can keep that band at the banner's edge free.
inline constexpr float kBannerHeightReference = 150.0f;
// The reference canvas the overlay lays itself out on.
inline constexpr float kAdReferenceWidth = 1080.0f;
inline constexpr float kAdReferenceHeight = 1920.0f;

// The made-up advert an impression shows.
struct AdCreative {
    std::string title;
    std::string tagline;
    glm::vec4 top{0.0f};
    glm::vec4 bottom{0.0f};
};

// What a full-screen or rewarded ad shows right now.
struct FullScreenAdView {
    bool rewarded = false;
    AdCreative creative;
    // Whole seconds until the ad can be closed (interstitial) or pays (rewarded).
    int secondsLeft = 0;
    // Interstitial: the close button is up. Rewarded ads can always be closed (early: no reward).
    bool closable = false;
    bool rewardEarned = false;
};

struct BannerAdView {
    BannerPosition position = BannerPosition::kBottomCenter;
    glm::vec4 background{1.0f};
    // Screen pixels; 0 spans the screen.
    float widthPixels = 0.0f;
    std::string headline;
    // The game's extra parameters; "text" replaces the headline.
    std::map<std::string, std::string, std::less<>> extra;
};

enum class AdTap { kClose, kBody };

// Shows the simulated network's ads. The network decides what and when; the presenter only draws and
// collects the player's taps, which the network reads at its next pump so that every handler call stays
// inside the pump. Banner keys are opaque: they are never drawn or logged.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // Shows the full-screen ad or brings the shown one up to date.
    virtual void ShowFullScreen(const FullScreenAdView& view) = 0;
    virtual void HideFullScreen() = 0;
    virtual void ShowBanner(const std::string& key, const BannerAdView& view) = 0;
    virtual void HideBanner(const std::string& key) = 0;
    // The taps on the full-screen ad since the last call, oldest first.
    virtual std::vector<AdTap> TakeTaps() = 0;
};

// Draws the ads with the engine's interface widgets on a canvas above everything else, in the
// persistent scene, built on first use (and again if the engine tore it down). While a full-screen ad
// shows it stops every press, so nothing under it reacts.
class AdOverlay final : public AdPresenter {
public:
    // Above any canvas the game makes.
    static constexpr int kSortingOrder = 30000;

    AdOverlay();
    ~AdOverlay() override;
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    void ShowFullScreen(const FullScreenAdView& view) override;
    void HideFullScreen() override;
    void ShowBanner(const std::string& key, const BannerAdView& view) override;
    void HideBanner(const std::string& key) override;
    std::vector<AdTap> TakeTaps() override;

    bool fullScreenShown() const;

private:
    struct FullScreenWidgets;
    struct BannerWidgets;

    engine::GameObject* Root();
    FullScreenWidgets& FullScreen();

    engine::Ref<engine::GameObject> root_;
    std::unique_ptr<FullScreenWidgets> fullScreen_;
    std::map<std::string, std::unique_ptr<BannerWidgets>, std::less<>> banners_;
    // Shared with the buttons' listeners, which may outlive this object inside a closing engine.
    std::shared_ptr<std::vector<AdTap>> taps_ = std::make_shared<std::vector<AdTap>>();
};

}  // namespace platform
