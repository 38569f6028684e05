#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The operator's identifiers for the ad network. Secrets: never logged or shown.
struct AdUnitIds {
    // 86 characters: letters, digits, "-" and "_".
    std::string sdkKey;
    // Each 16 lowercase hexadecimal digits.
    std::string interstitial;
    std::string interstitialStartAds;
    std::string rewarded;
    std::string banner;
};

// How the simulated network behaves, per unit kind where it matters.
struct AdUnitBehaviour {
    // Chance in 0..1 that a load finds an ad.
    double fillRate = 1.0;
    double loadLatencySeconds = 1.0;
    // Chance in 0..1 that a ready ad fails to show.
    double showFailureRate = 0.0;
    double revenueMin = 0.001;
    double revenueMax = 0.02;
};

struct AdSettings {
    AdUnitIds ids;
    AdUnitBehaviour interstitial;
    AdUnitBehaviour rewarded;
    AdUnitBehaviour banner;
    // Seconds a full-screen or rewarded ad plays before it can be closed (and, rewarded, before it pays).
    double watchSeconds = 5.0;
    // Chance in 0..1 that the player closes a rewarded ad before its watch time has run (no reward).
    double rewardedEarlyCloseRate = 0.0;
    // Chance in 0..1 that a rewarded ad reports its reward twice, as a faulty network may (headless only).
    double rewardedDoubleRewardRate = 0.0;
    // Seconds after start-up that the network reports it is started.
    double startSeconds = 0.5;
};

// Reads `file` (ads.json) when it exists; identifiers come from the file or from the environment
// (EPOCH_ADS_SDK_KEY, EPOCH_ADS_INTERSTITIAL_UNIT, EPOCH_ADS_START_UNIT, EPOCH_ADS_REWARDED_UNIT,
// EPOCH_ADS_BANNER_UNIT; the environment wins). A missing file gives the defaults above; a member that
// is not usable (wrong type, out of range, an identifier of the wrong form) is logged once, naming the
// file and the member but never an identifier's value, and keeps its default.
AdSettings LoadAdSettings(const std::filesystem::path& file);

}  // namespace platform
