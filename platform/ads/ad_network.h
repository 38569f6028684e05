#pragma once

#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

namespace platform {

// What the network tells about one ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    // This impression's revenue in US dollars.
    double revenue = 0.0;
};

struct AdError {
    int code = 0;
    std::string message;
};

// Handlers of a full-screen (interstitial) or rewarded unit; `onAdReceivedReward` only fires for rewarded
// ones. Unset handlers are skipped. Every handler runs on the main thread from the service loop's pump.
struct FullScreenAdHandlers {
    std::function<void(const std::string& unit, const AdInfo&)> onAdLoaded;
    std::function<void(const std::string& unit, const AdError&)> onAdLoadFailed;
    std::function<void(const std::string& unit, const AdInfo&)> onAdDisplayed;
    std::function<void(const std::string& unit, const AdError&, const AdInfo&)> onAdDisplayFailed;
    std::function<void(const std::string& unit, const AdInfo&)> onAdClicked;
    std::function<void(const std::string& unit, const AdInfo&)> onAdHidden;
    std::function<void(const std::string& unit, const AdInfo&)> onAdReceivedReward;
    std::function<void(const std::string& unit, const AdInfo&)> onAdRevenuePaid;
};

struct BannerAdHandlers {
    std::function<void(const std::string& unit, const AdInfo&)> onAdLoaded;
    std::function<void(const std::string& unit, const AdError&)> onAdLoadFailed;
    std::function<void(const std::string& unit, const AdInfo&)> onAdRevenuePaid;
};

enum class BannerPosition { kTopCenter, kBottomCenter };

// The ad mediation network: the operations the game needs of it, no more.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void SetSdkKey(std::string_view key) = 0;
    // Starts the network; `onStarted` runs once, on the main thread, when it is up.
    virtual void Initialize(std::function<void()> onStarted) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void SetInterstitialHandlers(FullScreenAdHandlers handlers) = 0;
    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) const = 0;
    virtual void ShowInterstitial(const std::string& unit) = 0;

    virtual void SetRewardedHandlers(FullScreenAdHandlers handlers) = 0;
    virtual void LoadRewardedAd(const std::string& unit) = 0;
    virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
    virtual void ShowRewardedAd(const std::string& unit) = 0;

    virtual void SetBannerHandlers(BannerAdHandlers handlers) = 0;
    // Creating a banner anew replaces the unit's earlier one and starts its load.
    virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& unit, std::string_view key,
                                         std::string_view value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) = 0;
    virtual void SetBannerWidth(const std::string& unit, float pixels) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
};

}  // namespace platform
