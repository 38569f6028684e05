// ads.json in the data folder: the simulated ad network's behaviour and the operator's identifiers.

#include "platform/ads/ad_settings.h"

#include <cstdlib>
#include <string_view>

#include "fuzz/support.h"

namespace {

bool IsChance(double value) {
    return value >= 0.0 && value <= 1.0;
}

// What the network relies on, whatever the file held.
void Check(const platform::AdUnitBehaviour& unit) {
    if (!IsChance(unit.fillRate) || !IsChance(unit.showFailureRate)) fuzz::Fail("a rate outside 0..1");
    if (!(unit.loadLatencySeconds >= 0.0)) fuzz::Fail("a negative or NaN load latency");
    if (!(unit.revenueMin >= 0.0 && unit.revenueMin <= unit.revenueMax)) fuzz::Fail("revenue range broken");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The environment would win over the file and make runs depend on the caller's shell.
    for (const char* name : {"EPOCH_ADS_SDK_KEY", "EPOCH_ADS_INTERSTITIAL_UNIT", "EPOCH_ADS_START_UNIT",
                             "EPOCH_ADS_REWARDED_UNIT", "EPOCH_ADS_BANNER_UNIT"}) {
        unsetenv(name);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const platform::AdSettings settings =
        platform::LoadAdSettings(fuzz::WriteTempFile("ads.json", fuzz::Text(data, size)));
    Check(settings.interstitial);
    Check(settings.rewarded);
    Check(settings.banner);
    if (!(settings.watchSeconds >= 0.0 && settings.startSeconds >= 0.0)) fuzz::Fail("a negative time");
    if (!IsChance(settings.rewardedEarlyCloseRate)) fuzz::Fail("early close rate outside 0..1");
    if (settings.ids.sdkKey.size() != 86) fuzz::Fail("an SDK key of the wrong form was taken");
    for (const std::string* unit : {&settings.ids.interstitial, &settings.ids.interstitialStartAds,
                                    &settings.ids.rewarded, &settings.ids.banner}) {
        if (unit->size() != 16) fuzz::Fail("a unit identifier of the wrong form was taken");
    }
    return 0;
}
