/*
 * Records calls as text in `calls` and leaves outcomes to the test. Nothing here fires an ad
 * handler: a load or show only appends its entry, and the test sets `readyInterstitial` or
 * `readyRewarded` and invokes the stored handlers itself. `Start` is the one method that calls
 * back into the game, and `Count` reads the record by prefix.
 */
#include "platform/ads/in_memory_ad_network.h"

#include <fmt/format.h>

namespace platform {

void InMemoryAdNetwork::SetSdkKey(std::string_view key) {
    // The key is kept in `sdkKey`, while the recorded entry holds the name alone.
    sdkKey = key;
    calls.emplace_back("SetSdkKey");
}

void InMemoryAdNetwork::Initialize(std::function<void()> started) {
    onStarted = std::move(started);
    calls.emplace_back("Initialize");
}

void InMemoryAdNetwork::Start() {
    // Set before the callback, so that game code run from it already sees `IsInitialized()` as
    // true. The callback is kept, so a second `Start` fires it again.
    initialized = true;
    if (onStarted) onStarted();
}

void InMemoryAdNetwork::LoadInterstitial(const std::string& unit) {
    calls.push_back("LoadInterstitial:" + unit);
}

bool InMemoryAdNetwork::IsInterstitialReady(const std::string& unit) const {
    // An empty ready string means that no ad is held, so an empty unit must not match it.
    return !unit.empty() && readyInterstitial == unit;
}

void InMemoryAdNetwork::ShowInterstitial(const std::string& unit) {
    calls.push_back("ShowInterstitial:" + unit);
    // Showing some other unit is recorded but leaves the ready ad in place.
    if (readyInterstitial == unit) readyInterstitial.clear();
}

void InMemoryAdNetwork::LoadRewardedAd(const std::string& unit) {
    calls.push_back("LoadRewardedAd:" + unit);
}

bool InMemoryAdNetwork::IsRewardedAdReady(const std::string& unit) const {
    return !unit.empty() && readyRewarded == unit;
}

void InMemoryAdNetwork::ShowRewardedAd(const std::string& unit) {
    calls.push_back("ShowRewardedAd:" + unit);
    if (readyRewarded == unit) readyRewarded.clear();
}

void InMemoryAdNetwork::CreateBanner(const std::string& unit, BannerPosition position) {
    calls.push_back(fmt::format("CreateBanner:{}:{}", unit,
                                position == BannerPosition::kBottomCenter ? "bottom" : "top"));
}

void InMemoryAdNetwork::SetBannerExtraParameter(const std::string& unit, std::string_view key,
                                                std::string_view value) {
    calls.push_back(fmt::format("SetBannerExtraParameter:{}:{}={}", unit, key, value));
}

void InMemoryAdNetwork::SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) {
    calls.push_back(
        fmt::format("SetBannerBackgroundColor:{}:{},{},{},{}", unit, color.r, color.g, color.b, color.a));
}

void InMemoryAdNetwork::SetBannerWidth(const std::string& unit, float pixels) {
    calls.push_back(fmt::format("SetBannerWidth:{}:{}", unit, pixels));
}

void InMemoryAdNetwork::ShowBanner(const std::string& unit) {
    calls.push_back("ShowBanner:" + unit);
}

void InMemoryAdNetwork::HideBanner(const std::string& unit) {
    calls.push_back("HideBanner:" + unit);
}

int InMemoryAdNetwork::Count(std::string_view prefix) const {
    int count = 0;
    for (const std::string& call : calls) {
        // A plain prefix match: "ShowBanner:a" also counts "ShowBanner:ab", and "ShowBanner"
        // counts the calls for any unit.
        if (std::string_view(call).starts_with(prefix)) ++count;
    }
    return count;
}

}  // namespace platform
