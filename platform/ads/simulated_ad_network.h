#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/service_loop.h"

namespace platform {

class Device;

// An ad network that runs on the machine: it starts, loads, fills and pays on the engine's unscaled
// clock as given to Pump, draws every chance from its own seeded generator, and so replays exactly for a
// given seed, settings and call sequence. Every handler runs inside Pump, never inside the game's call.
//
// With a presenter the ads appear in the window and the player closes them; without one (headless) an
// ad closes itself once its watch time has run, or, for a rewarded ad the player "closes early" (at
// half the watch time, with no reward) with the rewarded early-close rate.
class SimulatedAdNetwork final : public AdNetwork, public PumpedService {
public:
    // Error codes the handlers receive.
    static constexpr int kNoFill = 204;
    static constexpr int kNoNetwork = -1009;
    static constexpr int kNotReady = -24;
    static constexpr int kAlreadyShowing = -23;
    static constexpr int kShowFailed = -1;

    // `device` (reachability) and `presenter` (null headless) must outlive the network.
    SimulatedAdNetwork(AdSettings settings, const Device& device, uint32_t seed,
                       AdPresenter* presenter = nullptr);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void SetSdkKey(std::string_view key) override;
    void Initialize(std::function<void()> onStarted) override;
    bool IsInitialized() const override { return initialized_; }

    void SetInterstitialHandlers(FullScreenAdHandlers handlers) override;
    void LoadInterstitial(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) const override;
    void ShowInterstitial(const std::string& unit) override;

    void SetRewardedHandlers(FullScreenAdHandlers handlers) override;
    void LoadRewardedAd(const std::string& unit) override;
    bool IsRewardedAdReady(const std::string& unit) const override;
    void ShowRewardedAd(const std::string& unit) override;

    void SetBannerHandlers(BannerAdHandlers handlers) override;
    void CreateBanner(const std::string& unit, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& unit, std::string_view key,
                                 std::string_view value) override;
    void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) override;
    void SetBannerWidth(const std::string& unit, float pixels) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;

    void Pump(const PumpContext& context) override;

    // A full-screen or rewarded ad is on screen (from its display until it is hidden).
    bool IsShowingAd() const { return showing_.has_value(); }
    // The unit's banner has loaded and the game asked to show it.
    bool IsBannerShown(const std::string& unit) const;

private:
    enum class Kind { kInterstitial, kRewarded };
    enum class LoadState { kIdle, kLoading, kReady };

    struct FullScreenUnit {
        LoadState state = LoadState::kIdle;
        double loadDue = 0.0;
        uint64_t loadOrder = 0;
        AdInfo info;
    };
    struct ShowRequest {
        Kind kind;
        std::string unit;
        // Readiness as the game saw it when it asked.
        bool wasReady;
    };
    struct Showing {
        Kind kind;
        std::string unit;
        AdInfo info;
        AdCreative creative;
        double since = 0.0;
        bool closesEarly = false;
        bool rewardPaid = false;
    };
    struct Banner {
        BannerPosition position = BannerPosition::kBottomCenter;
        LoadState state = LoadState::kIdle;
        bool loaded = false;
        bool wantShown = false;
        double loadDue = 0.0;
        uint64_t loadOrder = 0;
        BannerAdView view;
        // The presenter needs the view again.
        bool dirty = true;
        bool presented = false;
    };

    // Chances: the raw 32-bit output scaled to [0, 1), the same on every machine.
    double Uniform01();
    bool Chance(double rate) { return Uniform01() < rate; }
    const AdUnitBehaviour& BehaviourOf(Kind kind) const;
    const FullScreenAdHandlers& HandlersOf(Kind kind) const;
    std::map<std::string, FullScreenUnit, std::less<>>& UnitsOf(Kind kind);
    const std::map<std::string, FullScreenUnit, std::less<>>& UnitsOf(Kind kind) const;
    bool IsReady(Kind kind, const std::string& unit) const;
    void Load(Kind kind, const std::string& unit);
    void Show(Kind kind, const std::string& unit);
    Banner* FindBanner(const std::string& unit, const char* operation);

    void ResolveLoads();
    void ResolveFullScreenLoad(Kind kind, const std::string& unit, uint64_t order);
    void ResolveBannerLoad(const std::string& unit, uint64_t order);
    void StartShows();
    void StartShow(const ShowRequest& request);
    void AdvanceShowing();
    void PresentShowing();
    void PresentBanners();
    void Hide();
    AdInfo Fill(const std::string& unit, const AdUnitBehaviour& behaviour);
    void ShiftPendingTimes(double offset);

    AdSettings settings_;
    const Device& device_;
    AdPresenter* presenter_;
    std::mt19937 random_;

    // The game's calls between pumps are timed from the latest pump; before the first one, from it.
    double now_ = 0.0;
    bool clockKnown_ = false;

    bool keySet_ = false;
    bool keyValid_ = false;
    bool initializeRequested_ = false;
    bool initialized_ = false;
    std::optional<double> startDue_;
    std::function<void()> onStarted_;

    FullScreenAdHandlers interstitialHandlers_;
    FullScreenAdHandlers rewardedHandlers_;
    BannerAdHandlers bannerHandlers_;
    std::map<std::string, FullScreenUnit, std::less<>> interstitials_;
    std::map<std::string, FullScreenUnit, std::less<>> rewardeds_;
    std::map<std::string, Banner, std::less<>> banners_;
    uint64_t loadOrder_ = 0;
    std::vector<ShowRequest> showRequests_;
    std::optional<Showing> showing_;
    uint64_t impressions_ = 0;
};

}  // namespace platform
