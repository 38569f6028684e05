#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_network.h"

namespace platform {

// An ad network that does only what a test tells it: it records the game's calls, keeps the handlers
// the game set, and a test fires them by hand.
class InMemoryAdNetwork : public AdNetwork {
public:
    void SetSdkKey(std::string_view key) override;
    void Initialize(std::function<void()> onStarted) override;
    bool IsInitialized() const override { return initialized; }

    void SetInterstitialHandlers(FullScreenAdHandlers handlers) override {
        interstitial = std::move(handlers);
    }
    void LoadInterstitial(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) const override;
    void ShowInterstitial(const std::string& unit) override;

    void SetRewardedHandlers(FullScreenAdHandlers handlers) override { rewarded = std::move(handlers); }
    void LoadRewardedAd(const std::string& unit) override;
    bool IsRewardedAdReady(const std::string& unit) const override;
    void ShowRewardedAd(const std::string& unit) override;

    void SetBannerHandlers(BannerAdHandlers handlers) override { banner = std::move(handlers); }
    void CreateBanner(const std::string& unit, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& unit, std::string_view key,
                                 std::string_view value) override;
    void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) override;
    void SetBannerWidth(const std::string& unit, float pixels) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;

    // Reports the network started, as the real one does some time after Initialize.
    void Start();
    // How many recorded calls start with `prefix` ("LoadInterstitial", "ShowBanner:unit", ...).
    int Count(std::string_view prefix) const;

    // Every call as "Name" or "Name:unit" (with ":key=value" or ":pixels" where the call has them).
    std::vector<std::string> calls;
    std::string sdkKey;
    bool initialized = false;
    std::function<void()> onStarted;
    // Which unit holds a ready ad; showing one uses it up.
    std::string readyInterstitial;
    std::string readyRewarded;
    FullScreenAdHandlers interstitial;
    FullScreenAdHandlers rewarded;
    BannerAdHandlers banner;
};

}  // namespace platform
