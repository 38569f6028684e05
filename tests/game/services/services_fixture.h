#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/service_twins.h"
#include "engine/core/game_object.h"
#include "engine/storage/prefs.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/services/ads_manager.h"
#include "game/services/player_prefs.h"
#include "game/services/remote_config_control.h"
#include "game/services/tracker_controller.h"

namespace game::testing {

// The start-up objects of the app on in-memory services: saved record, tables, remote settings, the
// analytics front and the ad manager, with a preference store of the test's own.
class ServicesTest : public engine::testing::EngineTest {
protected:
    static constexpr const char* kInterstitial = "00000000000000a1";
    static constexpr const char* kRewarded = "00000000000000b2";
    static constexpr const char* kBanner = "00000000000000c3";

    void SetUp() override {
        prefs = engine::Prefs::Open(":memory:");
        PlayerPrefs::SetStore(prefs.get());
    }
    void TearDown() override {
        engine.Shutdown();
        PlayerPrefs::SetStore(nullptr);
    }

    // Creates the start-up objects and runs the first frames: readiness, fetch and the network's start.
    void StartApp() {
        database = &engine::GameObject::Create("Database").AddComponent<Database>();
        data = &engine::GameObject::Create("DataManager").AddComponent<DataManager>();
        tracker = &engine::GameObject::Create("TrackerController").AddComponent<TrackerController>();
        remote = &engine::GameObject::Create("RemoteConfigControl").AddComponent<RemoteConfigControl>();
        ads = &engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        ads->InterstitialAdUnitId = kInterstitial;
        ads->RewardedAdUnitId = kRewarded;
        ads->BannerAdUnitId = kBanner;
        Step(3);
        services.ads.Start();
    }

    // Runs frames until `done` or the limit; returns the seconds of the scaled clock that passed.
    template <class Done>
    double StepUntil(Done done, int limitFrames = 60 * 200) {
        const double start = engine.clock().time;
        for (int i = 0; i < limitFrames && !done(); ++i) Step();
        return engine.clock().time - start;
    }

    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

    // A full-screen ad loaded and ready at the main unit.
    void LoadInterstitial() { services.ads.readyInterstitial = kInterstitial; }
    void CloseInterstitial() { services.ads.interstitial.onAdHidden(kInterstitial, {}); }

    std::unique_ptr<engine::Prefs> prefs;
    ServiceTwins services{engine};
    Database* database = nullptr;
    DataManager* data = nullptr;
    TrackerController* tracker = nullptr;
    RemoteConfigControl* remote = nullptr;
    AdsManager* ads = nullptr;
};

}  // namespace game::testing
